#include <QApplication>

#include "Program.h"
#include "Prompts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  Prompts::UseRussianToolkitTexts();
  return RunProverka(QCoreApplication::arguments().mid(1));
}
