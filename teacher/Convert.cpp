#include "Convert.h"

#include <cstdio>

#include "Cp1251.h"
#include "Utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kOutputPiece = 64 * 1024;

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

bool EncodingGuess::Feed(std::string_view chunk) {
  std::string text = carry_ + std::string(chunk);
  if (!started_ && text.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, text.size()) == text) {
    carry_ = text;
    return true;
  }
  if (!started_) byteOrderMark_ = text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  started_ = true;
  if (byteOrderMark_) return false;
  const std::size_t complete = Utf8::CompletePrefix(text);
  valid_ = Utf8::IsValid(std::string_view(text).substr(0, complete));
  carry_ = text.substr(complete);
  return valid_;
}

bool EncodingGuess::Utf8() const { return byteOrderMark_ || (valid_ && carry_.empty()); }

QuestionFileConverter::QuestionFileConverter(bool utf8, std::function<void(std::string_view)> out)
    : utf8_(utf8), out_(std::move(out)) {}

void QuestionFileConverter::Feed(std::string_view chunk) {
  // Windows-1251 input becomes UTF-8 first: every byte is a whole character.
  std::string text = utf8_ ? carry_ + std::string(chunk) : Cp1251::Decode(chunk);
  std::string_view view = text;
  if (utf8_ && !started_ && view.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, view.size()) == view) {
    carry_ = text;
    return;
  }
  if (utf8_ && !started_ && view.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    view.remove_prefix(kByteOrderMark.size());
  }
  started_ = true;
  const std::size_t complete = Utf8::CompletePrefix(view);
  for (std::size_t pos = 0; pos < complete;) {
    const std::size_t start = pos;
    const char32_t cp = Utf8::Next(view, pos);
    Put(cp, view.substr(start, pos - start));
  }
  carry_ = std::string(view.substr(complete));
}

void QuestionFileConverter::Finish() {
  // A sequence the input never finished is a character that cannot be written.
  for (std::size_t pos = 0; pos < carry_.size();) {
    const std::size_t start = pos;
    const char32_t cp = Utf8::Next(carry_, pos);
    Put(cp, std::string_view(carry_).substr(start, pos - start));
  }
  carry_.clear();
  if (wroteText_) pending_ += "\r\n";
  out_(pending_);
  pending_.clear();
}

void QuestionFileConverter::Put(char32_t cp, std::string_view source) {
  if (cp == '\n' && afterCr_) {
    afterCr_ = false;
    return;
  }
  afterCr_ = cp == '\r';
  if (cp == '\r' || cp == '\n') {
    ++heldBreaks_;
    ++line_;
    column_ = 1;
    return;
  }
  const auto byte = Cp1251::ByteFor(cp);
  if (!byte) {
    throw Unencodable(line_, column_, "символ «" + std::string(source) + "» (" + CodePointName(cp) +
                                          ") нельзя записать в кодировке Windows-1251: замените его.");
  }
  for (; heldBreaks_ > 0; --heldBreaks_) Emit("\r\n");
  Emit(std::string_view(&*byte, 1));
  wroteText_ = true;
  ++column_;
}

void QuestionFileConverter::Emit(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kOutputPiece) {
    out_(pending_);
    pending_.clear();
  }
}

std::string ToQuestionFileBytes(const std::string& input) {
  EncodingGuess guess;
  guess.Feed(input);
  std::string out;
  QuestionFileConverter converter(guess.Utf8(), [&out](std::string_view piece) { out.append(piece); });
  converter.Feed(input);
  converter.Finish();
  return out;
}
