#include "Convert.h"

#include <cstdio>
#include <string_view>

#include "Cp1251.h"
#include "Utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string AsUtf8(const std::string& input) {
  const std::string_view text(input);
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) return std::string(text.substr(kByteOrderMark.size()));
  return Utf8::IsValid(text) ? input : Cp1251::Decode(text);
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

std::string ToQuestionFileBytes(const std::string& input) {
  const std::string text = AsUtf8(input);
  std::string out;
  out.reserve(text.size());
  std::size_t keptSize = 0;  // up to the last line that is not empty
  long line = 1;
  long column = 1;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = Utf8::Next(text, pos);
    if (cp == '\r' || cp == '\n') {
      if (cp == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      out += "\r\n";
      ++line;
      column = 1;
      continue;
    }
    const auto byte = Cp1251::ByteFor(cp);
    if (!byte) {
      throw Unencodable(line, column, "символ «" + text.substr(start, pos - start) + "» (" + CodePointName(cp) +
                                          ") нельзя записать в кодировке Windows-1251: замените его.");
    }
    out += *byte;
    ++column;
    keptSize = out.size();
  }
  out.resize(keptSize);
  if (!out.empty()) out += "\r\n";
  return out;
}
