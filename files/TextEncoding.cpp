/*
 * Judges whether bytes are UTF-8, UTF-8 with a few stray bytes, or Windows-1251, and words the
 * messages about stray bytes. Each chunk fed passes through Utf8Chunks, which holds back an
 * unfinished sequence; Take then counts characters above U+007F and stray bytes, noting where the
 * first of these stand. Finish must follow the last chunk, as it counts the bytes still held back,
 * and Result weighs the totals. TeacherTextAsUtf8 runs these steps over a whole file once
 * Utf16Decoded has seen it.
 */
#include "TextEncoding.h"

#include <cstdio>

#include "Cp1251.h"
#include "RussianPlural.h"
#include "Utf16.h"
#include "Utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  if (count > static_cast<long long>(guess.StrayBytes().size())) {
    summary += " (показаны первые " + std::to_string(guess.StrayBytes().size()) + ")";
  }
  return summary + ". Исправьте их, затем перекодируйте файл: proverka-check --convert " + fileName + " " + fileName +
         ".";
}

std::string_view Utf8Chunks::Next(std::string_view chunk) {
  std::string_view text = chunk;
  if (!carry_.empty()) {
    // The text returned may point into joined_, so it lasts only until the next call; carry_ could
    // not serve, being rewritten below while text is still in use.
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
  Take(chunks_.Next(chunk));
  // After a mark the answer is never Windows-1251, so reading goes on to count every stray byte;
  // without one, the 101st settles it.
  return chunks_.SawByteOrderMark() || strayCount_ <= kMaxStrayBytes;
}

void EncodingGuess::Take(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const char32_t cp = byte < 0x80 ? text[pos++] : Utf8::Next(text, pos);
    if (cp == Utf8::kInvalid) Stray(byte);
    if (cp > 0x7F && cp != Utf8::kInvalid) ++wide_;
    // Moved on only after Stray has noted the place, which must be that of the byte itself.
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

EncodingGuess::Encoding EncodingGuess::Result() const {
  const long long stray = strayCount_;
  if (stray == 0) return Encoding::Utf8;
  // Without a mark, 3 stray bytes need at least 6 wide characters; with 5 the text is taken as
  // Windows-1251.
  if (chunks_.SawByteOrderMark() || (stray <= kMaxStrayBytes && stray * 2 <= wide_)) {
    return Encoding::Utf8WithStrayBytes;
  }
  return Encoding::Cp1251;
}

std::string TeacherTextAsUtf8(std::string_view file) {
  const std::string bytes = Utf16Decoded(file);
  EncodingGuess guess;
  guess.Feed(bytes);
  guess.Finish();
  if (guess.Result() == EncodingGuess::Encoding::Cp1251) return Cp1251::Decode(bytes);
  return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
}
