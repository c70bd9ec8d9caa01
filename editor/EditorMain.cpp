// proverka-edit: the question editor.
#include <QApplication>

#include "GraphicalSession.h"
#include "LabelStyle.h"
#include "Prompts.h"
#include "QuestionEditor.h"

int main(int argc, char* argv[]) {
  ExpectGraphicalSession();
  QApplication app(argc, argv);
  GraphicalSessionStarted();
  QGuiApplication::setDesktopFileName(QStringLiteral("ru.proverka.Proverka.Editor"));
  InstallFontSubstitutes();
  Prompts::UseRussianToolkitTexts();
  const QStringList arguments = QCoreApplication::arguments();
  QuestionEditor editor(arguments.size() > 1 ? arguments.at(1) : QStringLiteral("vopros.txt"));
  editor.show();
  return QApplication::exec();
}
