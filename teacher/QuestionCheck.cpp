/*
 * Gathers the problems of a question file into a list sorted by line. `Checker` splits the bytes
 * once, and its checks share those lines and append to `problems_`. Whether the file loads steers
 * the rest: a file that does not load gets the check of its line count, one that loads gets the
 * checks of its blocks and records. Encoding and line ends are looked at in both cases.
 */
#include "QuestionCheck.h"

#include <algorithm>
#include <string_view>

#include "BlockReader.h"
#include "Cp1251.h"
#include "FileError.h"
#include "QuestionFile.h"
#include "RussianPlural.h"
#include "Utf8.h"

namespace {

// Ten records of six lines, the 60 that the messages quote.
constexpr long kLinesPerBlock = QuestionTable::kRecords * QuestionTable::kFields;

// The lines come from `SplitLines`; an LF still inside one was not taken as a line end.
bool HasBareLf(std::string_view line) { return line.find('\n') != std::string_view::npos; }

std::string Lines(long n) { return CountWithNoun(n, "строка", "строки", "строк"); }

// Lives for a single `Run`, which moves the list out. It borrows its arguments by reference, so
// they must outlive it.
class Checker {
 public:
  Checker(const std::string& fileName, const std::string& bytes, const FitsInWindow& fits)
      : fileName_(fileName), bytes_(bytes), lines_(SplitLines(bytes)), fits_(fits) {}

  std::vector<Problem> Run() {
    CheckEncoding();
    const bool loads = Loads();
    if (!loads) CheckLineCount();
    CheckLineEnds();
    if (loads && lines_.size() > static_cast<std::size_t>(kLinesPerBlock)) CheckBlocks();
    // Until the file loads its records are shifted, and checking them would only add noise.
    if (loads) CheckRecords(static_cast<long>(lines_.size()) - kLinesPerBlock);
    std::stable_sort(problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return std::move(problems_);
  }

 private:
  void Add(long line, std::string message) { problems_.push_back({line, std::move(message)}); }

  // Reads the file by name, while the other checks use `bytes_`, so both must hold the same
  // content for the results to agree.
  bool Loads() {
    try {
      LoadQuestions(fileName_);
      return true;
    } catch (const FileError&) {
      return false;
    }
  }

  void CheckEncoding() {
    // Plain ASCII is valid UTF-8 too and reads the same in Windows-1251, so without high bytes
    // there is nothing to report.
    const bool hasHighBytes = bytes_.find_first_of(HighBytes()) != std::string::npos;
    if (!hasHighBytes || !Utf8::IsValid(bytes_)) return;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::size_t high = lines_[i].find_first_of(HighBytes());
      if (high != std::string_view::npos) {
        // The first word with letters in it, as the program would show it.
        const std::string_view word = lines_[i].substr(high, lines_[i].find_first_of(" \n", high) - high);
        Add(static_cast<long>(i) + 1,
            "текст похож на UTF-8, а программа читает файл в кодировке Windows-1251 и вместо букв покажет "
            "«" + Cp1251::Decode(word.substr(0, 24)) + "». Перекодируйте файл: proverka-check --convert " +
                fileName_ + " " + fileName_);
        return;
      }
    }
  }

  static const std::string& HighBytes() {
    static const std::string high = [] {
      std::string all;
      // `b` is an int because the loop has to reach 0x100 to stop.
      for (int b = 0x80; b < 0x100; ++b) all += static_cast<char>(b);
      return all;
    }();
    return high;
  }

  void CheckLineCount() {
    const long count = static_cast<long>(lines_.size());
    std::string cause;
    if (bytes_.find('\r') == std::string::npos && HasBareLf(bytes_)) {
      cause = " Строки разделены только символом LF (так сохраняют файлы Linux и macOS), а программе нужны "
              "концы строк CR LF: сохраните файл с концами строк Windows или перекодируйте его с --convert.";
    } else if (count % kLinesPerBlock == 1 && lines_.back().empty()) {
      // 61 lines with an empty last one give 61 % 60 == 1 and land here. With no lines the
      // remainder is 0, so `back()` is not called on an empty list.
      Add(count, "лишняя пустая строка в конце файла: удалите её, иначе программа не прочитает файл.");
      return;
    }
    Add(count, "в файле " + Lines(count) + ", а должно быть 60 (10 вопросов по 6 строк: номер верного ответа, "
               "вопрос и четыре варианта) или кратное 60 число; программа не прочитает файл." + cause);
  }

  void CheckLineEnds() {
    if (bytes_.find('\r') == std::string::npos) return;  // a file of bare LFs is reported as a whole
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      // Only the first bare LF is reported, since saving the file anew cures the rest as well.
      if (HasBareLf(lines_[i])) {
        Add(static_cast<long>(i) + 1,
            "концы строк смешаны: здесь строка кончается одним LF, а программа видит конец строки только "
            "в CR или CR LF, поэтому склеит её со следующей. Сохраните файл с концами строк CR LF.");
        return;
      }
    }
  }

  void CheckBlocks() {
    const long count = static_cast<long>(lines_.size());
    Add(1, "в файле " + Lines(count) + ", то есть " + CountWithNoun(count / kLinesPerBlock, "набор", "набора", "наборов") +
               " по 60; программа покажет только последний (строки " + std::to_string(count - kLinesPerBlock + 1) +
               "–" + std::to_string(count) + "), а строки 1–" + std::to_string(count - kLinesPerBlock) +
               " не использует.");
  }

  // Checks the ten records that the program shows, which start after `offset` lines.
  void CheckRecords(long offset) {
    // Must come before the loop: with no lines `offset` is -60 and the indexes would be negative.
    if (lines_.empty()) return Add(0, "файл пуст: программа покажет пустые вопросы без вариантов ответа.");
    for (long record = 1; record <= QuestionTable::kRecords; ++record) {
      for (int field = 1; field <= QuestionTable::kFields; ++field) {
        const long index = offset + (record - 1) * QuestionTable::kFields + field - 1;
        CheckField(index + 1, record, field, Cp1251::Decode(lines_[static_cast<std::size_t>(index)]));
      }
    }
  }

  // `line` counts through the whole file, `record` only within the block that is shown. An empty
  // text is reported as such and never reaches `fits_`.
  void CheckField(long line, long record, int field, const std::string& text) {
    const std::string question = "вопроса " + std::to_string(record);
    if (field == QuestionTable::kKeyField) return CheckKey(line, record, text);
    const std::string what = field == QuestionTable::kQuestionField
                                 ? "текст " + question
                                 : "вариант ответа " + std::to_string(field - QuestionTable::kQuestionField) + " " + question;
    if (text.empty()) {
      Add(line, "пустая строка: здесь должен быть " + what + ".");
    } else if (!fits_(field, text)) {
      Add(line, what + " не помещается в окне и будет обрезан снизу: сократите его.");
    }
  }

  void CheckKey(long line, long record, const std::string& key) {
    // The whole line is compared, so "1 " and "01" are refused although they contain a valid
    // digit.
    if (key == "1" || key == "2" || key == "3" || key == "4") return;
    Add(line, "номер верного ответа вопроса " + std::to_string(record) + " — «" + key + "»: " + WhyNotAKey(key) +
                  " Нужна ровно одна цифра от 1 до 4, иначе любой ответ на этот вопрос будет засчитан как неверный.");
  }

  static std::string WhyNotAKey(const std::string& key) {
    if (key.empty()) return "строка пуста.";
    const std::size_t first = key.find_first_not_of(" \t");
    const std::size_t last = key.find_last_not_of(" \t");
    // " 3" has `first` and `last` at 1, leaving "3", so the space is blamed. For a line of blanks
    // `first` is npos, and `last` is then not used.
    if (first != std::string::npos && (first > 0 || last + 1 < key.size())) {
      const std::string inner = key.substr(first, last - first + 1);
      if (inner.size() == 1 && inner[0] >= '1' && inner[0] <= '4') return "лишний пробел до или после цифры.";
    }
    const std::size_t digit = key.find_first_not_of('0');
    // "03" has its first other digit at 1 with nothing after it, so the zero is blamed. "7", "0"
    // and "12" get the general answer.
    if (digit != std::string::npos && digit > 0 && key.size() - digit == 1 && key[digit] >= '1' && key[digit] <= '4') {
      return "лишний ноль перед цифрой.";
    }
    return "это не номер варианта.";
  }

  const std::string& fileName_;
  const std::string& bytes_;
  std::vector<std::string_view> lines_;
  const FitsInWindow& fits_;
  std::vector<Problem> problems_;
};

}  // namespace

std::vector<Problem> CheckQuestions(const std::string& fileName, const std::string& bytes, const FitsInWindow& fits) {
  return Checker(fileName, bytes, fits).Run();
}
