#include "Program.h"

#include <QApplication>

#include "MainWindow.h"

int RunProverka() {
  MainWindow window;
  if (!window.Load()) return 1;
  window.show();
  return QApplication::exec();
}
