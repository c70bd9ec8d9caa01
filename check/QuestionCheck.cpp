/*
 * Finds what is wrong in a question file and words each problem for its teacher, with a line
 * number. A chunk goes three ways: to the encoding guess until that has settled, to the line
 * splitter, whose lines arrive in TakeLine, and to the program's reader, which decides whether the
 * file loads. Feed only gathers counts and flags; Finish turns them into problems, then sorts
 * these by line. Chunks must come in file order, and Finish once after them, since it moves the
 * problems out.
 */
#include "QuestionCheck.h"

#include <algorithm>
#include <cstring>

#include "Cp1251.h"
#include "RussianPlural.h"
#include "Utf8.h"

namespace {

constexpr long long kLinesPerBlock = QuestionTable::kLinesPerBlock;
// In bytes: 24 bytes of UTF-8 hold 12 Cyrillic letters, but misread as Windows-1251 each byte is a
// character of its own, so the message may show 24.
constexpr std::size_t kWordShown = 24;
constexpr std::size_t kKeyShown = 40;

std::string Lines(long long n) { return CountWithNoun(n, "строка", "строки", "строк"); }

// The cast matters where char is signed: 0xC0 would be -64 there and never reach 0x80. With no
// such byte the result is the end of the text.
const char* FirstHighByte(std::string_view text) {
  return std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// The splitter's callback holds `this`, so the object has to stay where it was built while it is
// being fed.
QuestionCheck::QuestionCheck(std::string fileName, FitsInWindow fits)
    : fileName_(std::move(fileName)),
      fits_(std::move(fits)),
      // A line longer than a whole block makes the file no question file, so no more of it is needed.
      lines_(QuestionReader::kMaxBlockBytes, [this](const LineSplitter::Line& line) { TakeLine(line); }) {}

bool QuestionCheck::Feed(std::string_view chunk) {
  anyCr_ = anyCr_ || std::memchr(chunk.data(), '\r', chunk.size()) != nullptr;
  // The guess answers false once it needs no more, and later chunks then pass it by.
  if (!encodingKnown_) encodingKnown_ = !encoding_.Feed(chunk);
  lines_.Feed(chunk);
  return reader_.Feed(chunk);
}

void QuestionCheck::TakeLine(const LineSplitter::Line& line) {
  ++lineCount_;
  // Overwritten by each line, so after the last one it tells CheckLineCount whether the file ends
  // in an empty line.
  lastLineEmpty_ = line.length == 0;
  if (line.hasLf && firstLfLine_ == 0) firstLfLine_ = lineCount_;
  const char* high = FirstHighByte(line.text);
  if (high == line.text.end()) return;
  // Only the first line with a high byte is remembered: one sample is enough to show what the
  // misread text looks like.
  if (anyHighByte_) return;
  anyHighByte_ = true;
  firstHighLine_ = lineCount_;
  // From the high byte to the end of the line, then cut at the first blank or line feed. With
  // neither, find_first_of gives npos and the 24-byte limit decides.
  const std::string_view word(high, static_cast<std::size_t>(line.text.end() - high));
  firstHighWord_ = std::string(word.substr(0, std::min(word.find_first_of(" \n"), kWordShown)));
}

std::vector<Problem> QuestionCheck::Finish() {
  // Comes first because the splitter may still hold a last line without a line end, and the checks
  // below need the full count.
  lines_.Finish();
  // Reading may have stopped early for such a file, so counts and encoding would describe only
  // part of it; this one problem is returned alone.
  if (reader_.TooLarge()) {
    Add(0, "это не файл вопросов: в нём строка или 60 строк подряд длиннее 1 МБ, а десять вопросов с вариантами "
           "занимают несколько килобайт. Программа не прочитает файл.");
    return std::move(problems_);
  }
  encoding_.Finish();
  CheckEncoding();
  const bool loads = reader_.Loads();
  if (!loads) CheckLineCount();
  CheckLineEnds();
  if (loads && lineCount_ > kLinesPerBlock) CheckBlocks();
  // Until the file loads its records are shifted, and checking them would only add noise.
  if (loads) CheckRecords(reader_.Table());
  std::stable_sort(problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return std::move(problems_);
}

void QuestionCheck::Add(long long line, std::string message) { problems_.push_back({line, std::move(message)}); }

void QuestionCheck::CheckEncoding() {
  // Asked before the guess, which saw the converted text and so knows nothing of how the file was
  // saved.
  if (utf16_) {
    return Add(0, "файл сохранён в кодировке UTF-16 (в Блокноте она называется «Юникод»), а программа читает "
                  "Windows-1251 и не прочтёт в нём ни одного вопроса. Перекодируйте файл: proverka-check --convert " +
                      fileName_ + " " + fileName_);
  }
  if (encoding_.Result() == EncodingGuess::Encoding::Utf8WithStrayBytes) {
    for (const StrayByte& b : encoding_.StrayBytes()) {
      Add(b.line, "столбец " + std::to_string(b.column) + ": " + StrayByteMessage(b));
    }
    return Add(0, StrayBytesSummary(encoding_, fileName_));
  }
  if (!anyHighByte_ || encoding_.Result() != EncodingGuess::Encoding::Utf8) return;
  Add(firstHighLine_,
      "текст похож на UTF-8, а программа читает файл в кодировке Windows-1251 и вместо букв покажет «" +
          Cp1251::Decode(firstHighWord_) + "». Перекодируйте файл: proverka-check --convert " + fileName_ + " " +
          fileName_);
}

void QuestionCheck::CheckLineCount() {
  std::string cause;
  // Must be tested before the extra empty line: lines end at CR or CR LF only, so a file of 60
  // lines with bare LFs counts as one line, and 1 % 60 is 1 as well.
  if (!anyCr_ && firstLfLine_ != 0) {
    cause = " Строки разделены только символом LF (так сохраняют файлы Linux и macOS), а программе нужны "
            "концы строк CR LF: сохраните файл с концами строк Windows или перекодируйте его с --convert.";
  } else if (lineCount_ % kLinesPerBlock == 1 && lastLineEmpty_) {
    // With 61 lines and the last one empty, deleting that line is the whole cure, so the general
    // message about the count is left out.
    Add(lineCount_, "лишняя пустая строка в конце файла: удалите её, иначе программа не прочитает файл.");
    return;
  }
  Add(lineCount_, "в файле " + Lines(lineCount_) + ", а должно быть 60 (10 вопросов по 6 строк: номер верного ответа, "
                  "вопрос и четыре варианта) или кратное 60 число; программа не прочитает файл." + cause);
}

void QuestionCheck::CheckLineEnds() {
  if (!anyCr_ || firstLfLine_ == 0) return;  // a file of bare LFs is reported as a whole
  Add(firstLfLine_,
      "концы строк смешаны: здесь строка кончается одним LF, а программа видит конец строки только "
      "в CR или CR LF, поэтому склеит её со следующей. Сохраните файл с концами строк CR LF.");
}

void QuestionCheck::CheckBlocks() {
  Add(1, "в файле " + Lines(lineCount_) + ", то есть " +
             CountWithNoun(lineCount_ / kLinesPerBlock, "набор", "набора", "наборов") +
             " по 60; программа покажет только последний (строки " + std::to_string(lineCount_ - kLinesPerBlock + 1) +
             "–" + std::to_string(lineCount_) + "), а строки 1–" + std::to_string(lineCount_ - kLinesPerBlock) +
             " не использует.");
}

// The ten records the program shows: the last block, which starts after all the others.
void QuestionCheck::CheckRecords(const QuestionTable& table) {
  // An empty file loads too, but its offset below would be -60 and each field would be reported at
  // a line that does not exist.
  if (lineCount_ == 0) return Add(0, "файл пуст: программа покажет пустые вопросы без вариантов ответа.");
  const long long offset = lineCount_ - kLinesPerBlock;
  for (int record = 1; record <= QuestionTable::kRecords; ++record) {
    for (int field = 1; field <= QuestionTable::kFields; ++field) {
      const long long line = offset + (record - 1) * QuestionTable::kFields + field;
      CheckField(line, record, field, table.Field(record, field));
    }
  }
}

// At most one problem a field, the gravest first: an empty text, then a character the window
// cannot show, then a text too long for its label.
void QuestionCheck::CheckField(long long line, int record, int field, const std::string& text) {
  if (field == QuestionTable::kKeyField) return CheckKey(line, record, text);
  const std::string question = "вопроса " + std::to_string(record);
  const std::string what = field == QuestionTable::kQuestionField
                               ? "текст " + question
                               : "вариант ответа " + std::to_string(field - QuestionTable::kQuestionField) + " " + question;
  // Bytes the window cannot show as letters: control characters (a line feed
  // is told of with the line ends), and 0x98, the one Windows-1251 leaves unassigned.
  const auto control = std::find_if(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
  });
  // The table's text is UTF-8, where the byte 0x98 has become U+0098, written C2 98. Searching for
  // 0x98 alone would also hit the second byte of ordinary letters.
  const bool hasUnassigned = text.find("\xC2\x98") != std::string::npos;
  if (text.empty()) {
    Add(line, "пустая строка: здесь должен быть " + what + ".");
  } else if (control != text.end() || hasUnassigned) {
    // When both kinds are present the control character is the one named.
    const std::string found = control == text.end() ? "байт 0x98, которому в Windows-1251 не отвечает ни одна буква"
                              : *control == '\0'   ? "нулевой байт (NUL)"
                                                    : "управляющий символ (знак " + std::to_string(*control) + ")";
    Add(line, what + " содержит " + found + ": окно покажет на его месте квадратик. Удалите этот символ.");
  } else if (!fits_(field, text)) {
    Add(line, what + " не помещается в окне и будет обрезан снизу: сократите его.");
  }
}

namespace {

// Names one slip if it alone spoils the key: " 3" and "3 " have a stray blank, "03" a leading
// zero. Two slips together, as in " 03", fit neither case and get the general answer, as do "0",
// "5" and a line of blanks.
std::string WhyNotAKey(const std::string& key) {
  if (key.empty()) return "строка пуста.";
  const std::size_t first = key.find_first_not_of(" \t");
  const std::size_t last = key.find_last_not_of(" \t");
  // True only if something surrounds the inner text; all blanks leave `first` at npos and fall
  // through.
  if (first != std::string::npos && (first > 0 || last + 1 < key.size())) {
    const std::string inner = key.substr(first, last - first + 1);
    if (inner.size() == 1 && inner[0] >= '1' && inner[0] <= '4') return "лишний пробел до или после цифры.";
  }
  const std::size_t digit = key.find_first_not_of('0');
  if (digit != std::string::npos && digit > 0 && key.size() - digit == 1 && key[digit] >= '1' && key[digit] <= '4') {
    return "лишний ноль перед цифрой.";
  }
  return "это не номер варианта.";
}

}  // namespace

void QuestionCheck::CheckKey(long long line, int record, const std::string& key) {
  // Compared whole, with no trimming, so a digit with a blank beside it is reported.
  if (key == "1" || key == "2" || key == "3" || key == "4") return;
  Add(line, "номер верного ответа вопроса " + std::to_string(record) + " — «" + Utf8::Shorten(key, kKeyShown) + "»: " + WhyNotAKey(key) +
                " Нужна ровно одна цифра от 1 до 4, иначе любой ответ на этот вопрос будет засчитан как неверный.");
}
