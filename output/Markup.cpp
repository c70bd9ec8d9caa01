/*
 * Prepares text for HTML or XML in two independent steps, replacing control characters and
 * escaping markup. Visible does the first, MarkupText the second, and AppendEscaped both in one
 * pass.
 */
#include "Markup.h"

namespace {

// Calls `take` with each character of `text` as it is shown: a control
// character as '?'.
template <typename Take>
void ForEachVisible(std::string_view text, Take take) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
      take('?');
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      take('?');
      // Steps over the second byte, so U+0098 (C2 98) gives one '?'. C2 AB is outside the range
      // and passes unchanged, byte by byte.
      ++i;
    } else {
      take(text[i]);
    }
  }
}

}  // namespace

std::string Visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachVisible(text, [&out](char c) { out += c; });
  return out;
}

std::string MarkupText(std::string_view text) {
  std::string out;
  for (const char c : text) AppendAsText(out, c);
  return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
  ForEachVisible(text, [&out](char c) { AppendAsText(out, c); });
}
