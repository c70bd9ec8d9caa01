// proverka-edit: the question editor.
#include <QApplication>
#include <QSessionManager>

#include "EndRequest.h"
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
  // Told to end, the editor ends at once and keeps unsaved work aside, to be
  // offered at the next open; at the end of a session it may first ask.
  WhenAskedToEnd(&editor, [&editor] {
    editor.KeepUnsavedWork();
    QCoreApplication::exit(0);
  });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &editor, [&editor](QSessionManager& session) {
    editor.KeepUnsavedWork();
    if (session.allowsInteraction() && !editor.MayClose()) session.cancel();
    session.release();
  });
  editor.ShowAtBestSize();
  return QApplication::exec();
}
