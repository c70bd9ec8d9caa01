#include "JournalReport.h"

#include <regex>
#include <string_view>

#include "BlockReader.h"
#include "Cp1251.h"

namespace {

constexpr int kQuestions = 10;

const std::string kRule = "---------------------------";
const std::string kColumns = "№ вопроса    -   ответ";
const std::string kFinalTitle = "Окончательный результат";

class Reader {
 public:
  JournalReading Read(const std::string& bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const long number = static_cast<long>(i) + 1;
      const std::string line = Cp1251::Decode(lines[i]);
      const std::string next = i + 1 < lines.size() ? Cp1251::Decode(lines[i + 1]) : std::string();
      if (line == kRule && next == kColumns) {
        StartRun();
        ++i;
      } else if (line == kFinalTitle) {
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
    if (open_) reading_.tests.push_back(std::move(current_));
    open_ = false;
  }

  JournalTest& Current(long line) {
    if (!open_) {
      if (run_ == 0) {
        Warn(line, "ответы до первого заголовка журнала: отнесены к запуску 1");
        run_ = 1;
      }
      current_ = JournalTest{run_, ++testInRun_, "", {}, ""};
      open_ = true;
    }
    return current_;
  }

  bool Answer(long line, const std::string& text) {
    static const std::regex answer(R"( (\d+)      (.*))");
    std::smatch match;
    if (!std::regex_match(text, match, answer)) return false;
    const long question = std::stol(match[1].str().substr(0, 4));
    if (question == 1) CloseUnfinished();
    JournalTest& test = Current(line);
    if (question != static_cast<long>(test.answers.size()) + 1 || question > kQuestions) {
      Warn(line, "ответ на вопрос " + match[1].str() + " не по порядку: ожидался вопрос " +
                     std::to_string(test.answers.size() + 1));
      return true;
    }
    test.answers.push_back(match[2].str());
    return true;
  }

  bool Final(long line, const std::string& text) {
    static const std::regex final(R"((.*) ([0-9]+) )");
    std::smatch match;
    if (!std::regex_match(text, match, final)) return false;
    JournalTest& test = Current(line);
    test.name = match[1].str();
    test.grade = match[2].str();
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
      if (q < static_cast<int>(test.answers.size())) csv += CsvField(test.answers[static_cast<std::size_t>(q)]);
    }
    csv += "," + test.grade + "\r\n";
  }
  return csv;
}
