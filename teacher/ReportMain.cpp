// proverka-report: the results journal as a table, one row per test.
#include <iostream>
#include <string>

#include "FileError.h"
#include "JournalReport.h"
#include "WholeFile.h"

int main(int argc, char* argv[]) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h" || argc > 2) {
    (argc > 2 ? std::cerr : std::cout)
        << "Использование: proverka-report [ЖУРНАЛ]\n"
           "Читает журнал результатов (по умолчанию test_rez.txt) и выводит таблицу CSV в UTF-8:\n"
           "строку заголовков, затем по строке на каждый тест — номер запуска программы, номер\n"
           "теста в запуске, имя, десять ответов и оценку. У незаконченного теста оценка пуста.\n"
           "Строки журнала, которые не удалось разобрать, перечисляются в stderr с номерами.\n";
    return argc > 2 ? 2 : 0;
  }
  const std::string journal = argc == 2 ? first : "test_rez.txt";
  try {
    const JournalReading reading = ReadJournal(ReadWholeFile(journal));
    std::cout << ToCsv(reading.tests);
    for (const JournalWarning& w : reading.warnings) std::cerr << journal << ":" << w.line << ": " << w.message << "\n";
    return 0;
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
