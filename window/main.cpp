/*
 * Constructs the application between the two session calls, then runs the program without argument
 * zero.
 */
#include <QApplication>

#include "GraphicalSession.h"
#include "Program.h"

int main(int argc, char* argv[]) {
  ExpectGraphicalSession();
  QApplication app(argc, argv);
  GraphicalSessionStarted();
  return RunProverka(QCoreApplication::arguments().mid(1));
}
