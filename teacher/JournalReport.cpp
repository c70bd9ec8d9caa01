/*
 * Turns the bytes of a journal into tests and warnings, and tests into CSV. `Reader` walks the
 * decoded lines with one test open at a time: a header, an answer to question 1, a final result or
 * the end of the input closes it and moves it to the list. Lines that fit no pattern become
 * warnings. `kQuestions` ties the two halves together: it limits the answers of a test and sets
 * the number of CSV columns.
 */
#include "JournalReport.h"

#include <string_view>

#include "BlockReader.h"
#include "Cp1251.h"

namespace {

constexpr int kQuestions = 10;

const std::string kRule = "---------------------------";
const std::string kColumns = "№ вопроса    -   ответ";
const std::string kFinalTitle = "Окончательный результат";

// Good for one `Read`, which moves the collected result out of the object.
class Reader {
 public:
  JournalReading Read(const std::string& bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const long number = static_cast<long>(i) + 1;
      const std::string line = Cp1251::Decode(lines[i]);
      const std::string next = i + 1 < lines.size() ? Cp1251::Decode(lines[i + 1]) : std::string();
      // A header is two lines, and the second is skipped here. A rule without the column line
      // after it falls through to the warning.
      if (line == kRule && next == kColumns) {
        StartRun();
        ++i;
      } else if (line == kFinalTitle) {
        // The following line is consumed only if it parses as a name and grade; otherwise the loop
        // reads it again on its own.
        if (i + 1 < lines.size() && Final(number + 1, next)) {
          ++i;
        } else {
          Warn(number, "за строкой «" + kFinalTitle + "» нет строки с именем и оценкой");
        }
      } else if (!Answer(number, line)) {
        Warn(number, "непонятная строка «" + line + "»");
      }
    }
    CloseUnfinished();
    return std::move(reading_);
  }

 private:
  void Warn(long line, std::string message) { reading_.warnings.push_back({line, std::move(message)}); }

  void StartRun() {
    CloseUnfinished();
    ++run_;
    testInRun_ = 0;
  }

  void CloseUnfinished() {
    // Finished tests come through here too. `current_` is left moved-from, and `Current` assigns
    // it afresh before its next use.
    if (open_) reading_.tests.push_back(std::move(current_));
    open_ = false;
  }

  JournalTest& Current(long line) {
    if (!open_) {
      if (run_ == 0) {
        Warn(line, "ответы до первого заголовка журнала: отнесены к запуску 1");
        // Counting these answers as run 1 makes the first header after them start run 2.
        run_ = 1;
      }
      current_ = JournalTest{run_, ++testInRun_, "", {}, ""};
      open_ = true;
    }
    return current_;
  }

  // " N      K": the question number as a list item, five spaces, the option.
  bool Answer(long line, const std::string& text) {
    // For " 3      2" `digitsEnd` is 2, the number is "3" and the answer starts at index 8, past
    // six spaces.
    const std::size_t digitsEnd = text.find_first_not_of("0123456789", 1);
    if (text.empty() || text[0] != ' ' || digitsEnd == 1 || digitsEnd == std::string::npos ||
        text.compare(digitsEnd, 6, "      ") != 0) {
      return false;
    }
    const std::string number = text.substr(1, digitsEnd - 1);
    // More than four digits become 0, which matches no expected question and keeps `std::stol`
    // within range.
    const long question = number.size() > 4 ? 0 : std::stol(number);
    if (question == 1) CloseUnfinished();
    JournalTest& test = Current(line);
    if (question != static_cast<long>(test.answers.size()) + 1 || question > kQuestions) {
      Warn(line, "ответ на вопрос " + number + " не по порядку: ожидался вопрос " + std::to_string(test.answers.size() + 1));
      // True although the answer is dropped: the line was recognised, and false would add a second
      // warning in `Read`.
      return true;
    }
    test.answers.push_back(text.substr(digitsEnd + 6));
    return true;
  }

  // "NAME G ": the name as typed, then the grade as a list item.
  bool Final(long line, const std::string& text) {
    if (text.size() < 3 || text.back() != ' ') return false;
    // For "Ivan 5 " `space` is 4, the name is "Ivan" and the grade "5". Only the last blank
    // divides them, so a name may hold spaces.
    const std::size_t space = text.find_last_not_of("0123456789", text.size() - 2);
    if (space == std::string::npos || space == text.size() - 2 || text[space] != ' ') return false;
    JournalTest& test = Current(line);
    test.name = text.substr(0, space);
    test.grade = text.substr(space + 1, text.size() - space - 2);
    CloseUnfinished();
    return true;
  }

  JournalReading reading_;
  JournalTest current_;
  bool open_ = false;
  long run_ = 0;
  long testInRun_ = 0;
};

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote inside the field is doubled: a"b becomes "a""b".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

JournalReading ReadJournal(const std::string& bytes) { return Reader().Read(bytes); }

std::string ToCsv(const std::vector<JournalTest>& tests) {
  std::string csv = "запуск,тест,имя";
  for (int q = 1; q <= kQuestions; ++q) csv += ",ответ " + std::to_string(q);
  csv += ",оценка\r\n";
  for (const JournalTest& test : tests) {
    csv += std::to_string(test.run) + "," + std::to_string(test.test) + "," + CsvField(test.name);
    for (int q = 0; q < kQuestions; ++q) {
      csv += ",";
      // A missing answer still gets its comma, so the grade stays in the last of the 14 columns.
      if (q < static_cast<int>(test.answers.size())) csv += CsvField(test.answers[static_cast<std::size_t>(q)]);
    }
    // The grade goes unquoted because `Final` accepts only digits there.
    csv += "," + test.grade + "\r\n";
  }
  return csv;
}
