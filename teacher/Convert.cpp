/*
 * Finds out a question file's encoding, rewrites it as Windows-1251 with CR LF line ends, and
 * judges whether a file has the shape of a question file. EncodingGuess and QuestionFileConverter
 * both take chunks and then need Finish, and both use Utf8Chunks so that a character split between
 * chunks is seen whole. The guess has to be finished first, because it decides how the converter
 * reads its input. ToQuestionFileBytes runs the two in that order over memory, and
 * NotAQuestionFile passes its result to QuestionFileShape.
 */
#include "Convert.h"

#include <algorithm>
#include <cstdio>

#include "Cp1251.h"
#include "QuestionFile.h"
#include "RussianPlural.h"
#include "Utf16.h"
#include "Utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kOutputPiece = 64 * 1024;
constexpr long long kBlockLines = QuestionTable::kLinesPerBlock;

// Pads to at least four digits, as in U+00E9, and longer values keep all of theirs, as in U+1F600.
std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

std::string ByteName(unsigned char value) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned>(value));
  return name;
}

std::string StrayByteMessage(const StrayByte& stray) {
  return "байт " + ByteName(stray.value) + " не составляет символа UTF-8: исправьте или удалите его.";
}

std::string StrayBytesSummary(const EncodingGuess& guess, const std::string& fileName) {
  const long long count = guess.StrayCount();
  std::string summary = "текст в UTF-8, но в нём " + CountWithNoun(count, "байт", "байта", "байтов") +
                        " не из UTF-8";
  // Every stray byte is counted but only the first few are kept, so this note appears just when
  // some are not listed.
  if (count > static_cast<long long>(guess.StrayBytes().size())) {
    summary += " (показаны первые " + std::to_string(guess.StrayBytes().size()) + ")";
  }
  return summary + ". Исправьте их, затем перекодируйте файл: proverka-check --convert " + fileName + " " + fileName +
         ".";
}

// The result points into `chunk` or into joined_, so it must be used before the next call and
// while the chunk lives.
std::string_view Utf8Chunks::Next(std::string_view chunk) {
  std::string_view text = chunk;
  if (!carry_.empty()) {
    // Joining in a separate string matters: carry_ is assigned again below while `text` is still
    // being read.
    joined_ = carry_;
    joined_.append(chunk);
    text = joined_;
  }
  if (!started_) {
    // If EF BB arrives alone it is held; when BF 41 follows, the four bytes are joined, the mark
    // is dropped and 41 is returned. Should the input end first, the held bytes remain in
    // Unfinished.
    if (text.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, text.size()) == text) {
      carry_ = std::string(text);  // perhaps the start of a mark: wait for more
      return {};
    }
    started_ = true;
    byteOrderMark_ = text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (byteOrderMark_) text.remove_prefix(kByteOrderMark.size());
  }
  const std::size_t complete = Utf8::CompletePrefix(text);
  carry_ = std::string(text.substr(complete));
  return text.substr(0, complete);
}

// Stopping early is sound because the count of stray bytes only grows: past the maximum and
// without a mark, Result can only be Windows-1251.
bool EncodingGuess::Feed(std::string_view chunk) {
  Take(chunks_.Next(chunk));
  return chunks_.SawByteOrderMark() || strayCount_ <= kMaxStrayBytes;
}

void EncodingGuess::Take(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const char32_t cp = byte < 0x80 ? text[pos++] : Utf8::Next(text, pos);
    // The stray byte is recorded before place_ moves on, so its line and column are its own. Valid
    // characters beyond ASCII are counted in wide_, as evidence for UTF-8 that Result weighs.
    if (cp == Utf8::kInvalid) Stray(byte);
    if (cp > 0x7F && cp != Utf8::kInvalid) ++wide_;
    place_.Past(cp);
  }
}

void EncodingGuess::Stray(unsigned char value) {
  if (stray_.size() < kStrayBytesShown) stray_.push_back({place_.line(), place_.column(), value});
  ++strayCount_;
}

void EncodingGuess::Finish() {
  // A sequence that the input never finished is stray too.
  for (const char c : chunks_.Unfinished()) {
    Stray(static_cast<unsigned char>(c));
    place_.Past(Utf8::kInvalid);
  }
}

// Plain ASCII has no stray bytes and so counts as UTF-8. Without a mark, stray bytes are forgiven
// only up to the maximum and with at least two wide characters for each: 3 stray bytes among 6
// wide characters still mean UTF-8, among 5 they mean Windows-1251.
EncodingGuess::Encoding EncodingGuess::Result() const {
  const long long stray = strayCount_;
  if (stray == 0) return Encoding::Utf8;
  if (chunks_.SawByteOrderMark() || (stray <= kMaxStrayBytes && stray * 2 <= wide_)) {
    return Encoding::Utf8WithStrayBytes;
  }
  return Encoding::Cp1251;
}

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
  // Input with no text at all, even if it has line ends, gives an empty output.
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

// The place is taken before Past moves it, so an error names the character itself. Line ends are
// only counted here, and the second half of a CR LF is not counted again.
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
  // Text has followed, so the held line ends were not trailing: empty lines before or between text
  // are kept. lines_ thus counts the line ends written ahead of the current line.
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
  // The answer of Feed can be ignored, since the whole input is given in one call.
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
  // Zeros are skipped only in front, so " 03 " passes with both searches meeting at the 3, while
  // "30" and "12" fail because they end on a later character. A line of blanks and zeros finds no
  // first character and fails too.
  const std::size_t first = line.find_first_not_of(" \t0");
  const std::size_t last = line.find_last_not_of(" \t");
  return first != std::string_view::npos && first == last && line[first] >= '1' && line[first] <= '4';
}

}  // namespace

// Gathers a line across chunks but keeps at most 42 bytes of it, so a huge line costs no memory.
// With 30 bytes held and 20 arriving, 12 are added and cut_ is set. After the first fault the rest
// is ignored.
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
  // Text after the last line end counts as one more line, so 60 ended lines and a remainder are
  // reported as 61.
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

// Whether UTF-8 text has a character Windows-1251 cannot hold, or a byte of no character.
bool HasUnencodable(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
    } else if (const char32_t cp = Utf8::Next(utf8, pos); cp == Utf8::kInvalid || !Cp1251::ByteFor(cp)) {
      return true;
    }
  }
  return false;
}

// Gives the reason a file is not a question file, or nothing if it passes. The size limit comes
// first, before any decoding.
std::optional<std::string> NotAQuestionFile(Sys::File& file, long long size) {
  const std::optional<std::string> bytes = WholeFile(file, size, kQuestionFileLimit);
  if (!bytes) return "он больше 4 МБ, а десять вопросов занимают несколько килобайт";
  std::string text = Utf16Decoded(*bytes);
  EncodingGuess guess;
  guess.Feed(text);
  guess.Finish();
  if (guess.Result() == EncodingGuess::Encoding::Utf8WithStrayBytes) return "в нём байты, которые не составляют текста";
  // Checked ahead of the conversion below, which would throw Unencodable for such a character
  // where a reason is wanted.
  if (guess.Utf8() && HasUnencodable(text)) return "в нём символы, которых нет в Windows-1251";
  QuestionFileShape shape;
  shape.Feed(ToQuestionFileBytes(text));
  return shape.Fault();
}

}  // namespace

OwnKind QuestionFileKind() { return {"файл вопросов", NotAQuestionFile}; }
