/*
 * Gathers the built-in pictures of six sizes into one icon and sets it application-wide.
 */
#include "ProgramIcon.h"

#include <QApplication>

#include "Prompts.h"

QIcon ProgramIcon(const QString& prefix) {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    // An empty prefix gives ":/icons/16.png" for size 16.
    icon.addFile(QStringLiteral(":/icons/%1%2.png").arg(prefix).arg(size), QSize(size, size));
  }
  return icon;
}

void UseProgramIcon(const QString& prefix) {
  if (!Prompts::ToolkitDrawsTheTitle()) QApplication::setWindowIcon(ProgramIcon(prefix));
}
