/*
 * Answers a help or version request at once, or else starts Qt between two session calls and
 * returns the program's result as the exit code.
 */
#include <QApplication>

#include "CommandLine.h"
#include "GraphicalSession.h"
#include "Program.h"
#include "SystemProcess.h"

namespace {

const char* const kHelp =
    "Использование: proverka [ПАПКА]\n"
    "Тест из десяти вопросов для одного ученика: вопросы из файла vopros.txt в ПАПКЕ (по умолчанию\n"
    "в той, где программа запущена; если в ней нет vopros.txt, программа спрашивает папку), ответы и\n"
    "оценка дописываются в журнал test_rez.txt там же. Ответ — щелчок по варианту или клавиша 1–4.\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n"
    "Файл вопросов проверяется командой proverka-check, редактируется в proverka-edit, журнал\n"
    "читается командой proverka-report.\n";

}  // namespace

int main(int argc, char* argv[]) {
  // Asked for its help or version, it answers and opens no window.
  if (const std::optional<int> answered = AnswerHelpOrVersion(Sys::Arguments(argc, argv), "proverka", kHelp)) return *answered;
  // Has to precede QApplication, whose constructor aborts the process when it cannot reach a
  // display.
  ExpectGraphicalSession();
  QApplication app(argc, argv);
  GraphicalSessionStarted();
  // Qt has already removed its own options, such as -platform; mid(1) drops the program name,
  // leaving an empty list when no folder is given.
  return RunProverka(QCoreApplication::arguments().mid(1));
}
