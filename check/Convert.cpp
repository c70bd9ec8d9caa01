#include "Convert.h"

#include <algorithm>
#include <cstdio>

#include "Cp1251.h"
#include "QuestionDocument.h"
#include "QuestionFile.h"
#include "RussianPlural.h"
#include "Utf16.h"
#include "Utf8.h"

namespace {

constexpr std::size_t kOutputPiece = 64 * 1024;
constexpr long long kBlockLines = QuestionTable::kLinesPerBlock;

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

QuestionFileConverter::QuestionFileConverter(bool utf8, std::function<void(std::string_view)> out)
    : utf8_(utf8), out_(std::move(out)) {}

void QuestionFileConverter::Feed(std::string_view chunk) {
  // Windows-1251 input becomes UTF-8 first: every byte is a whole character.
  if (utf8_) return PutAll(chunks_.Next(chunk));
  PutAll(Cp1251::Decode(chunk));
}

void QuestionFileConverter::Finish() {
  // A sequence the input never finished is a character that cannot be written.
  PutAll(chunks_.Unfinished());
  if (wroteText_) {
    // The line ends held back end the last line and then add empty lines, as
    // many as finish its block: an empty last option is still a line.
    long long ends = 1;
    while (ends < heldBreaks_ && (lines_ + ends) % kBlockLines != 0) ++ends;
    if ((lines_ + ends) % kBlockLines != 0) ends = 1;
    for (; ends > 0; --ends) pending_ += "\r\n";
  }
  out_(pending_);
  pending_.clear();
}

void QuestionFileConverter::PutAll(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t cp = Utf8::Next(utf8, pos);
    Put(cp, utf8.substr(start, pos - start));
  }
}

void QuestionFileConverter::Put(char32_t cp, std::string_view source) {
  const long line = place_.line();
  const long column = place_.column();
  switch (place_.Past(cp)) {
    case TextPlace::Step::RestOfCrLf: return;
    case TextPlace::Step::LineEnd: ++heldBreaks_; return;
    case TextPlace::Step::Character: break;
  }
  if (cp == Utf8::kInvalid) {
    throw Unencodable(line, column, StrayByteMessage({line, column, static_cast<unsigned char>(source.front())}));
  }
  const auto byte = Cp1251::ByteFor(cp);
  if (!byte) {
    throw Unencodable(line, column, "символ «" + std::string(source) + "» (" + CodePointName(cp) +
                                        ") нельзя записать в кодировке Windows-1251: замените его.");
  }
  for (; heldBreaks_ > 0; --heldBreaks_, ++lines_) Emit("\r\n");
  Emit(std::string_view(&*byte, 1));
  wroteText_ = true;
}

void QuestionFileConverter::Emit(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kOutputPiece) {
    out_(pending_);
    pending_.clear();
  }
}

std::string ToQuestionFileBytes(const std::string& bytes) {
  const std::string input = Utf16Decoded(bytes);
  EncodingGuess guess;
  guess.Feed(input);
  guess.Finish();
  std::string out;
  QuestionFileConverter converter(guess.Utf8(), [&out](std::string_view piece) { out.append(piece); });
  converter.Feed(input);
  converter.Finish();
  return out;
}

namespace {

// As much of a line as a message quotes.
constexpr std::size_t kLineKept = 40;

// One digit from 1 to 4, allowing the slips the checker names (blanks about
// it, a leading zero): such a file is still a question file, only a broken one.
bool IsKey(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t0");
  const std::size_t last = line.find_last_not_of(" \t");
  return first != std::string_view::npos && first == last && line[first] >= '1' && line[first] <= '4';
}

}  // namespace

void QuestionFileShape::Feed(std::string_view bytes) {
  while (!fault_ && !bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    const std::size_t room = kLineKept + 2 - std::min(line_.size(), kLineKept + 2);
    line_.append(piece.substr(0, room));
    cut_ = cut_ || piece.size() > room;
    if (end == std::string_view::npos) return;
    EndLine();
    bytes.remove_prefix(end + 1);
  }
}

void QuestionFileShape::EndLine() {
  if (line_.ends_with('\r')) line_.pop_back();
  if (lines_++ % QuestionTable::kFields == 0 && (cut_ || !IsKey(line_))) {
    fault_ = "строка " + std::to_string(lines_) + " — «" + Utf8::Shorten(Cp1251::Decode(line_), kLineKept) +
             "», а в файле вопросов здесь номер верного ответа, одна цифра от 1 до 4";
  }
  line_.clear();
  cut_ = false;
}

std::optional<std::string> QuestionFileShape::Fault() const {
  if (fault_) return fault_;
  if (lines_ == 0) return "в нём нет ни одной строки";
  if (!line_.empty() || lines_ % kBlockLines != 0) {
    const long long lines = lines_ + (line_.empty() ? 0 : 1);
    return "в нём " + CountWithNoun(lines, "строка", "строки", "строк") +
           ", а в файле вопросов их 60 (или кратное 60 число)";
  }
  return std::nullopt;
}

namespace {

// Ten questions take a few kilobytes; a file far larger holds something else.
constexpr long long kQuestionFileLimit = 4 * 1024 * 1024;

std::optional<std::string> NotAQuestionFile(Sys::File& file, long long size) {
  const std::optional<std::string> bytes = WholeFile(file, size, kQuestionFileLimit);
  if (!bytes) return "он больше 4 МБ, а десять вопросов занимают несколько килобайт";
  const std::string text = Utf16Decoded(*bytes);
  EncodingGuess guess;
  guess.Feed(text);
  guess.Finish();
  if (guess.Result() == EncodingGuess::Encoding::Utf8WithStrayBytes) return "в нём байты, которые не составляют текста";
  if (guess.Utf8() && FirstUnencodable(text)) return "в нём символы, которых нет в Windows-1251";
  QuestionFileShape shape;
  QuestionFileConverter converter(guess.Utf8(), [&shape](std::string_view piece) { shape.Feed(piece); });
  converter.Feed(text);
  converter.Finish();
  return shape.Fault();
}

}  // namespace

OwnKind QuestionFileKind() { return {"файл вопросов", NotAQuestionFile}; }
