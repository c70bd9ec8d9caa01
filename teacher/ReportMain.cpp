// proverka-report: the results journal as a table, one row per test.
#include <iostream>
#include <string>
#include <vector>

#include "FileError.h"
#include "FileStream.h"
#include "JournalReport.h"
#include "SystemProcess.h"

namespace {

// The first warnings are shown in full; the rest are only counted.
constexpr long long kWarningsShown = 20;

const char* const kHelp =
    "Использование: proverka-report [ЖУРНАЛ]\n"
    "Читает журнал результатов (по умолчанию test_rez.txt) и выводит таблицу CSV в UTF-8:\n"
    "строку заголовков, затем по строке на каждый тест — номер запуска программы, номер\n"
    "теста в запуске, имя, десять ответов, оценку и замечание. У незаконченного теста\n"
    "оценка пуста. Если в одной папке несколько учеников проходили тест одновременно,\n"
    "их ответы в журнале перемешаны: у таких тестов есть имя и оценка, а ответы, которые\n"
    "нельзя отнести к тесту, не указаны; об этом говорит замечание. Ячейки, которые\n"
    "таблица приняла бы за формулу (начинаются с =, +, -, @), начинаются с апострофа.\n"
    "Строки журнала, которые не удалось разобрать, перечисляются в stderr с номерами.\n";

int Report(const std::string& journal) {
  StandardOutput out;
  long long warnings = 0;
  JournalReader reader([&out](const JournalTest& test) { out << CsvRow(test); },
                       [&warnings, &journal](const JournalWarning& w) {
                         if (++warnings <= kWarningsShown) std::cerr << journal << ":" << w.line << ": " << w.message << "\n";
                       });
  out << CsvHeader();
  InputFile(journal).Read([&reader](std::string_view chunk) {
    reader.Feed(chunk);
    return true;
  });
  reader.Finish();
  out.Finish();
  if (warnings > kWarningsShown) {
    std::cerr << journal << ": и ещё " << warnings - kWarningsShown << " таких строк.\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const Sys::Utf8Console console;
  const std::vector<std::string> args = Sys::Arguments(argc, argv);
  const std::string first = args.empty() ? "" : args[0];
  if (first == "--help" || first == "-h" || args.size() > 1) {
    (args.size() > 1 ? std::cerr : std::cout) << kHelp;
    return args.size() > 1 ? 2 : 0;
  }
  try {
    return Report(args.empty() ? "test_rez.txt" : first);
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
