#include "Program.h"

#include <QApplication>

#include "MainWindow.h"

int RunProverka() {
  // The Wayland app id, and the desktop entry docks look for.
  QGuiApplication::setDesktopFileName(QStringLiteral(PROVERKA_APP_ID));
  MainWindow window;
  if (!window.Load()) return 1;
  window.show();
  return QApplication::exec();
}
