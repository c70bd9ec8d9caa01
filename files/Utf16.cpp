/*
 * Turns marked UTF-16 into UTF-8 across chunk borders and lets other bytes through. The first two
 * bytes fix the form for good; after that Next pairs bytes into units and Unit pairs surrogates,
 * both keeping a leftover half for the next call. Finish must come last to give out what is still
 * held.
 */
#include "Utf16.h"

#include "Utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool StartsWithUtf16Mark(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

void Utf16Decoder::Decide(std::string_view start) {
  if (!StartsWithUtf16Mark(start)) {
    form_ = Form::Bytes;
  } else {
    form_ = start.starts_with("\xFF\xFE") ? Form::Utf16Le : Form::Utf16Be;
  }
}

void Utf16Decoder::Unit(char16_t unit) {
  if (high_ != 0) {
    const char16_t high = high_;
    high_ = 0;
    if (IsLow(unit)) {
      // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
      return Utf8::Append(out_, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
    }
    // The high half had no partner; the unit that showed this is still judged below, and may
    // itself open a pair.
    Utf8::Append(out_, kReplacement);
  }
  if (IsHigh(unit)) {
    high_ = unit;
  } else {
    Utf8::Append(out_, IsLow(unit) ? kReplacement : unit);
  }
}

std::string_view Utf16Decoder::Next(std::string_view chunk) {
  if (form_ == Form::Bytes) return chunk;
  out_.clear();
  if (form_ == Form::Undecided) {
    const std::size_t held = start_.size();  // 0 or 1
    start_.append(chunk.substr(0, 2 - held));
    if (start_.size() < 2) return {};
    Decide(start_);
    if (form_ == Form::Bytes) {
      // Only the byte held from an earlier call goes in front: the rest of start_ is still in
      // chunk and would come out twice.
      out_.assign(start_, 0, held);
      out_.append(chunk);
      return out_;
    }
    chunk.remove_prefix(2 - held);
  }
  const bool little = form_ == Form::Utf16Le;
  for (const char c : chunk) {
    const auto byte = static_cast<unsigned char>(c);
    if (oddByte_ < 0) {
      oddByte_ = byte;
      continue;
    }
    const auto first = static_cast<unsigned>(oddByte_);
    oddByte_ = -1;
    Unit(static_cast<char16_t>(little ? first | (byte << 8) : (first << 8) | byte));
  }
  return out_;
}

std::string_view Utf16Decoder::Finish() {
  out_.clear();
  if (form_ == Form::Undecided) {
    out_ = start_;  // a file of one byte
    form_ = Form::Bytes;
    return out_;
  }
  if (!Utf16()) return {};
  if (high_ != 0 || oddByte_ >= 0) Utf8::Append(out_, kReplacement);
  high_ = 0;
  oddByte_ = -1;
  return out_;
}

std::string Utf16Decoded(std::string_view bytes) {
  Utf16Decoder decoder;
  // Copied before Finish, which clears the buffer this view may point into.
  std::string text(decoder.Next(bytes));
  text.append(decoder.Finish());
  return text;
}
