#include "BankReading.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Utf8.h"

namespace BankReading {
namespace {

constexpr std::size_t kStartBytes = 60;  // of a skipped question's text, for its line

}  // namespace

bool Blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Collapsed(std::string_view s) {
  std::string out;
  bool space = false;
  for (const char c : Trimmed(s)) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string JoinedLines(std::string_view s) {
  std::string out;
  for (const char c : Trimmed(s)) {
    if (c == '\r' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

SkippedQuestion Skip(long line, std::string_view start, std::string why) {
  return {line, Utf8::Shorten(Collapsed(start), kStartBytes), std::move(why)};
}

namespace {

// A control character of the text, such as ESC from "&#27;": the window
// would show it as a box, a terminal would obey it.
int ControlIn(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return c;
  }
  return -1;
}

}  // namespace

void Keep(Bank& bank, BankQuestion question, std::string_view start) {
  const bool empty = question.text.empty() || std::any_of(question.options.begin(), question.options.end(),
                                                             [](const std::string& o) { return o.empty(); });
  if (empty) return Note(bank, Skip(question.line, start, "пустой текст вопроса или варианта"));
  int control = ControlIn(question.text);
  for (const std::string& option : question.options) control = std::max(control, ControlIn(option));
  if (control >= 0) {
    return Note(bank, Skip(question.line, start, "в тексте управляющий символ (знак " + std::to_string(control) +
                                                     "), которого не бывает в тексте вопроса"));
  }
  bank.usable.push_back(std::move(question));
}

void Note(Bank& bank, SkippedQuestion skipped) {
  constexpr std::size_t kKept = 1000;
  if (bank.skipped.size() < kKept) {
    bank.skipped.push_back(std::move(skipped));
  } else {
    ++bank.moreSkipped;
  }
}

namespace {

// UTF-8 for a code point a character reference names; none for one that
// is no character.
std::string Encoded(unsigned long cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "";
  std::string out;
  Utf8::Append(out, static_cast<char32_t>(cp));
  return out;
}

// The character the reference at the start of `s` stands for, and its
// length; empty text and 0 when `s` starts with no reference read here.
std::pair<std::string, std::size_t> Reference(std::string_view s) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
  for (const auto& [name, character] : kNamed) {
    if (s.starts_with(name)) return {std::string(character), name.size()};
  }
  const std::size_t semicolon = s.find(';');
  if (!s.starts_with("&#") || semicolon == std::string_view::npos || semicolon > 10) return {"", 0};
  const bool hex = s.size() > 2 && (s[2] == 'x' || s[2] == 'X');
  const std::string digits(s.substr(hex ? 3 : 2, semicolon - (hex ? 3 : 2)));
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
    return {"", 0};
  }
  std::string character = Encoded(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
  return character.empty() ? std::pair<std::string, std::size_t>{"", 0} : std::pair{character, semicolon + 1};
}

}  // namespace

std::string Entities(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      const auto [character, length] = Reference(s.substr(i));
      if (length > 0) {
        out += character;
        i += length - 1;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string PlainFromHtml(std::string_view html) {
  std::string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '<') {
      text += html[i];
      continue;
    }
    const std::size_t end = html.find('>', i);
    if (end == std::string_view::npos) break;
    const std::string_view tag = html.substr(i + 1, end - i - 1);
    if (tag.starts_with("br") || tag.starts_with("p") || tag.starts_with("/p")) text += ' ';
    i = end;
  }
  return Entities(text);
}

}  // namespace BankReading
