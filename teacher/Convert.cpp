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

std::string_view Utf8Chunks::Next(std::string_view chunk) {
  std::string_view text = chunk;
  if (!carry_.empty()) {
    joined_ = carry_;
    joined_.append(chunk);
    text = joined_;
  }
  if (!started_) {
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

bool EncodingGuess::Feed(std::string_view chunk) {
  const std::string_view text = chunks_.Next(chunk);
  if (chunks_.SawByteOrderMark()) return false;
  valid_ = valid_ && Utf8::IsValid(text);
  return valid_;
}

bool EncodingGuess::Utf8() const { return chunks_.SawByteOrderMark() || (valid_ && chunks_.Unfinished().empty()); }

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
  if (wroteText_) pending_ += "\r\n";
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
