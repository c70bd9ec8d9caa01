/*
 * Decodes, encodes and checks UTF-8 by the bit patterns of its bytes, and builds small text
 * helpers on that. Next is the one decoder: IsValid and Lowered step through a text with it, and
 * Lowered writes the characters back with Append. CompletePrefix only looks at the last bytes for
 * a sequence cut short, which also lets Shorten cut between characters.
 */
#include "Utf8.h"

namespace Utf8 {

char32_t Next(std::string_view text, std::size_t& pos) {
  // pos must be below text.size(). It passes the lead byte here and the rest only on success, so
  // each failure below moves one byte.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;  // the smallest value its length may carry; below it is overlong
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    least = 0x10000;
  } else {
    return kInvalid;
  }
  if (text.size() - pos < static_cast<std::size_t>(extra)) return kInvalid;
  for (int i = 0; i < extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The bytes C0 AF, for one, give 0x2F, below the 0x80 that two bytes must reach, and are
  // refused.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  pos += extra;
  return cp;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  // The lead byte carries the length; each following byte six bits.
  const int following = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  // U+0416 has one following byte: 0xC0 | 0x10 gives D0, then 0x80 | 0x16 gives 96.
  out += static_cast<char>(kLead[following] | (cp >> (6 * following)));
  for (int i = following - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((cp >> (6 * i)) & 0x3F));
}

bool IsValid(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (Next(text, pos) == kInvalid) return false;
  }
  return true;
}

std::size_t CompletePrefix(std::string_view text) {
  // Three bytes back are enough, since a sequence has at most four. For an end of E2 82, back
  // reaches 2 at E2, whose length is 3, so both bytes are left out.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back for its lead
    const std::size_t length = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
    return length > back ? text.size() - back : text.size();
  }
  return text.size();
}

namespace {

// A control character as it is written in a quotation: visible, one line.
std::string Visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      const char* const digits = "0123456789ABCDEF";
      shown.append("\\x").append(1, digits[byte >> 4]).append(1, digits[byte & 0xF]);
    }
  }
  return shown;
}

}  // namespace

std::string Shorten(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return Visible(text);
  const std::string_view start = text.substr(0, maxBytes);
  // maxBytes limits what is taken from text; escapes and the "…" come on top of it.
  return Visible(start.substr(0, CompletePrefix(start))) + "…";
}

std::string Lowered(std::string_view text) {
  std::string lower;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = Next(text, at);
    if (c >= U'А' && c <= U'Я') {
      c += U'а' - U'А';
    } else if (c >= U'A' && c <= U'Z') {
      c += U'a' - U'A';
    } else if (c == U'Ё') {
      c = U'ё';
    }
    if (c != kInvalid) Append(lower, c);  // text here is UTF-8 already: nothing is lost
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace Utf8
