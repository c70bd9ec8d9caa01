/*
 * Builds expected file contents as exact bytes, with line ends spelled out. Text with Cyrillic is
 * composed in UTF-8 and encoded once, as the last step; answer lines skip that. The remaining
 * functions transform or pick apart strings already in memory, and no state is kept between calls.
 */
#include "TestFiles.h"

#include "Cp1251.h"
#include "Utf8.h"

std::string QuestionFileBytes(const std::string& key, const std::string& tag) {
  std::string text;
  for (int i = 1; i <= 10; ++i) {
    text += key + "\r\n" + tag + " " + std::to_string(i) + "\r\n";
    for (int option = 1; option <= 4; ++option) text += "ответ " + std::to_string(option) + "\r\n";
  }
  return Cp1251::Encode(text);
}

std::string JournalHeader() { return Cp1251::Encode("---------------------------\r\n№ вопроса    -   ответ\r\n"); }

std::string AnswerLines(const std::string& options) {
  std::string text;
  for (std::size_t i = 0; i < options.size(); ++i) {
    text.append(" ").append(std::to_string(i + 1)).append("      ").append(1, options[i]).append("\r\n");
  }
  return text;
}

std::string FinalLines(const std::string& name, int grade) {
  return Cp1251::Encode("Окончательный результат\r\n" + name + " " + std::to_string(grade) + " \r\n");
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // Stepping past the inserted text keeps a replacement that contains `from`, such as "\n" to
  // "\r\n", from being matched again.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

std::string WithoutExportMark(std::string exported) {
  for (const std::string_view start : {"// proverka-check ", "<!-- proverka-check "}) {
    const std::size_t at = exported.find(start);
    if (at == std::string::npos) continue;
    const std::size_t end = exported.find('\n', at) + 1;
    // The "//" form also loses the one character after its line end; the "<!--" form loses just
    // its line.
    exported.erase(at, end + (start.starts_with("//") ? 1 : 0) - at);
  }
  return exported;
}

std::string Utf16File(const std::string& utf8, Endian endian) {
  std::string out;
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += endian == Endian::Little ? std::string{low, high} : std::string{high, low};
  };
  unit(0xFEFF);
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = Utf8::Next(utf8, pos);
    if (cp < 0x10000) {
      unit(cp);
    } else {
      // A surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and then 0xDE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string IndexOperations(const std::string& index) {
  std::string operations;
  // Starts after the first line, so "x\nH 1\nA 2\n" gives "HA". When no newline is left, npos + 1
  // wraps to 0, which ends the loop.
  for (std::size_t start = index.find('\n') + 1; start > 0 && start < index.size(); start = index.find('\n', start) + 1) {
    operations += index[start];
  }
  return operations;
}
