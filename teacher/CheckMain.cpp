// proverka-check: tells a teacher what in a question file will not work as
// meant, and converts a file written in an ordinary editor into the form the
// program reads.
#include <stdlib.h>

#include <QApplication>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Convert.h"
#include "FileError.h"
#include "FormLayout.h"
#include "LabelStyle.h"
#include "QuestionCheck.h"
#include "RussianPlural.h"
#include "WholeFile.h"

namespace {

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kCannotRead = 2;

const char* const kHelp = R"(Использование:
  proverka-check [ФАЙЛ]              проверить файл вопросов (по умолчанию vopros.txt)
  proverka-check --convert ВХОД ВЫХОД  перекодировать файл вопросов для программы
  proverka-check --help              эта справка

Проверка читает файл так же, как программа, и выводит каждую проблему строкой
«ФАЙЛ:СТРОКА: сообщение», а в конце итог. Она сообщает:
  - файла нет или его нельзя прочитать;
  - число строк не кратно 60, и почему: концы строк только LF (файл из Linux
    или macOS), смешанные концы строк, лишняя пустая строка в конце;
  - номер верного ответа не равен ровно одной цифре от 1 до 4 (пробел,
    ведущий ноль, другой текст): такой вопрос всегда засчитывается неверным;
  - пустой вопрос или вариант ответа;
  - в файле несколько наборов по 60 строк: используется только последний;
  - текст похож на UTF-8, а программа читает Windows-1251;
  - вопрос или вариант, который окно программы обрежет.
Код выхода: 0 — программа покажет файл так, как задумано; 1 — найдены
проблемы; 2 — файл не удалось прочитать.

Перекодирование (--convert) читает ВХОД в UTF-8 (с меткой порядка байтов или
без) или в Windows-1251 с любыми концами строк и записывает ВЫХОД в
Windows-1251 с концами строк CR LF, без пустых строк в конце. Символ, которого
нет в Windows-1251, останавливает перекодирование с номером строки и столбца.
ВЫХОД записывается целиком или не меняется вовсе, поэтому он может совпадать
с ВХОДОМ. Код выхода: 0 — записано; 1 — есть символ, которого нет в
Windows-1251; 2 — файл не удалось прочитать или записать.
)";

// The toolkit's own notices (about the session, fonts and so on) mean nothing to a teacher.
void KeepQuiet(QtMsgType, const QMessageLogContext&, const QString&) {}

const FormLayout::Label& LabelOf(int field) {
  // Field 2 is the question in Label2; fields 3 to 6 are the options in Label3 to Label6.
  const std::string name = "Label" + std::to_string(field);
  for (const auto& layout : FormLayout::kLabels) {
    if (name == layout.objectName) return layout;
  }
  throw std::logic_error("no label for field " + std::to_string(field));
}

int Check(const std::string& fileName) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const FileError& e) {
    std::cout << fileName << ": " << e.what() << "\n";
    return kCannotRead;
  }
  // The same labels as the window's, laid out without a display.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(KeepQuiet);
  int argc = 1;
  char name[] = "proverka-check";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  // The window adds a line break after each caption; an empty last line being cut off shows nothing.
  const auto fits = [](int field, const std::string& text) { return CaptionFits(LabelOf(field), CaptionText(text)); };
  const std::vector<Problem> problems = CheckQuestions(fileName, bytes, fits);
  for (const Problem& p : problems) {
    std::cout << fileName;
    if (p.line > 0) std::cout << ':' << p.line;
    std::cout << ": " << p.message << "\n";
  }
  if (problems.empty()) {
    std::cout << fileName << ": проблем не найдено, программа покажет 10 вопросов так, как они записаны.\n";
    return kClean;
  }
  std::cout << fileName << ": " << CountWithNoun(static_cast<long long>(problems.size()), "проблема", "проблемы", "проблем")
            << ".\n";
  return kProblems;
}

int Convert(const std::string& in, const std::string& out) {
  try {
    ReplaceFile(out, ToQuestionFileBytes(ReadWholeFile(in)));
    std::cout << out << ": записан в Windows-1251 с концами строк CR LF.\n";
    return kClean;
  } catch (const Unencodable& e) {
    std::cout << in << ":" << e.line << ":" << e.column << ": " << e.what() << " " << out << " не изменён.\n";
    return kProblems;
  } catch (const FileError& e) {
    std::cout << e.what() << "\n";
    return kCannotRead;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::cout << kHelp;
    return kClean;
  }
  if (first == "--convert" && argc == 4) return Convert(argv[2], argv[3]);
  if (argc > 2 || first.rfind("--", 0) == 0) {
    std::cerr << kHelp;
    return kCannotRead;
  }
  return Check(argc == 2 ? first : "vopros.txt");
}
