// proverka-edit: the question editor.
#include <QApplication>
#include <QSessionManager>

#include "CommandLine.h"
#include "EndRequest.h"
#include "BoxPlacement.h"
#include "FileDialogs.h"
#include "GraphicalSession.h"
#include "ProgramIcon.h"
#include "LabelStyle.h"
#include "Prompts.h"
#include "QuestionEditor.h"
#include "SystemProcess.h"

namespace {

const char* const kHelp =
    "Использование: proverka-edit [ФАЙЛ]\n"
    "Редактор вопросов: открывает ФАЙЛ (по умолчанию vopros.txt в текущей папке), показывает каждый\n"
    "вопрос так, как его увидит ученик, и сохраняет файл в виде, который читает proverka. В нём же\n"
    "импорт вопросов из банков Moodle, документов и таблиц, экспорт для Moodle, список класса, итоги\n"
    "класса и урок. F1 открывает руководство учителя.\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n";

}  // namespace

int main(int argc, char* argv[]) {
  // Asked for its help or version, it answers and opens no window.
  if (const std::optional<int> answered = AnswerHelpOrVersion(Sys::Arguments(argc, argv), "proverka-edit", kHelp)) {
    return *answered;
  }
  ExpectGraphicalSession();
  QApplication app(argc, argv);
  GraphicalSessionStarted();
  QGuiApplication::setDesktopFileName(QStringLiteral("ru.proverka.Proverka.Editor"));
  UseProgramIcon(QStringLiteral("editor-"));
  CentreEveryBox();
  FitEveryFileDialog();
  UseInstalledDialogFont();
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
