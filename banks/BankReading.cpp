#include "BankReading.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "HtmlEntities.h"
#include "Utf8.h"

namespace BankReading {
namespace {

constexpr std::size_t kStartBytes = 60;  // of a skipped question's text, for its line

}  // namespace

bool Blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view Trimmed(std::string_view s) { return Utf8::Trimmed(s); }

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

bool ShowsNothing(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = Utf8::Next(text, at);
    const bool space = c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0x2007 || c == 0x202F ||
                       (c >= 0x2000 && c <= 0x200B) || c == 0x3000 || c == 0xFEFF;
    if (!space) return false;
  }
  return true;
}

void Keep(Bank& bank, BankQuestion question, std::string_view start) {
  const bool empty = ShowsNothing(question.text) ||
                     std::any_of(question.options.begin(), question.options.end(), [](const std::string& o) { return ShowsNothing(o); });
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
// length: a named one of HTML's list, or &#NN; or &#xHH;; empty text and 0
// when `s` starts with none, and the & is then text.
std::pair<std::string, std::size_t> Reference(std::string_view s) {
  constexpr std::size_t kLongest = 40;  // past any name and any number
  const std::size_t semicolon = s.substr(0, kLongest).find(';');
  if (semicolon == std::string_view::npos) return {"", 0};
  const std::string_view name = s.substr(1, semicolon - 1);
  if (!name.starts_with('#')) {
    const auto end = kHtmlEntities + kHtmlEntityCount;
    const auto found = std::lower_bound(kHtmlEntities, end, name, [](const auto& e, std::string_view n) { return e.first < n; });
    if (found == end || found->first != name) return {"", 0};
    // A space that does not break is a space in a test's plain text.
    return {found->second == "\xc2\xa0" ? " " : std::string(found->second), semicolon + 1};
  }
  const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
  const std::string digits(name.substr(hex ? 2 : 1));
  if (digits.empty() || digits.size() > 8 ||
      digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
    return {"", 0};
  }
  std::string character = Encoded(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
  return character.empty() ? std::pair<std::string, std::size_t>{"", 0} : std::pair{character, semicolon + 1};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where `</name` first starts at or after `from`, the name in any case; npos
// where it does not. Only the few letters after each </ are compared.
std::size_t ClosingTag(std::string_view html, std::size_t from, std::string_view name) {
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    if (Lowered(html.substr(at + 2, name.size())) == name) return at;
  }
  return std::string_view::npos;
}

// Elements a browser shows apart from the words about them.
bool IsBlock(std::string_view name) {
  static const std::string_view kBlocks[] = {
      "address", "article", "aside", "blockquote", "br", "caption", "dd", "div", "dl", "dt", "figcaption", "figure",
      "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main", "nav", "ol", "p", "pre", "section",
      "table", "td", "th", "tr", "ul"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

}  // namespace

std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::size_t TagEnd(std::string_view markup, std::size_t from) {
  char quote = 0;
  for (std::size_t i = from; i < markup.size(); ++i) {
    if (quote != 0) {
      if (markup[i] == quote) quote = 0;
    } else if (markup[i] == '"' || markup[i] == '\'') {
      quote = markup[i];
    } else if (markup[i] == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

HtmlText PlainFromHtml(std::string_view html) {
  HtmlText shown;
  std::size_t i = 0;
  const auto skipTo = [&](std::string_view end) {
    const std::size_t at = html.find(end, i);
    i = at == std::string_view::npos ? html.size() : at + end.size();
  };
  while (i < html.size()) {
    const std::string_view rest = html.substr(i);
    if (rest[0] == '&') {
      const auto [character, length] = Reference(rest);
      shown.text += length > 0 ? character : "&";
      i += length > 0 ? length : 1;
    } else if (rest[0] != '<') {
      shown.text += rest[0];
      ++i;
    } else if (rest.starts_with("<!--")) {
      i += 4;
      skipTo("-->");
    } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
      skipTo(">");
    } else {
      const bool closing = rest.size() > 1 && rest[1] == '/';
      const std::size_t nameStart = closing ? 2 : 1;
      if (nameStart >= rest.size() || !IsAsciiLetter(rest[nameStart])) {
        shown.text += '<';  // a < that starts no tag is text
        ++i;
        continue;
      }
      std::size_t nameEnd = nameStart;
      while (nameEnd < rest.size() && (IsAsciiLetter(rest[nameEnd]) || (rest[nameEnd] >= '0' && rest[nameEnd] <= '9'))) ++nameEnd;
      const std::string name = Lowered(rest.substr(nameStart, nameEnd - nameStart));
      const std::size_t end = TagEnd(html, i + nameEnd);
      i = end == std::string_view::npos ? html.size() : end + 1;
      if (IsBlock(name)) shown.text += ' ';
      if (!closing && name == "img") shown.picture = true;
      if (!closing && (name == "style" || name == "script")) {
        // Their content is no text; it ends at the first </style or </script.
        const std::size_t close = ClosingTag(html, i, name);
        i = close == std::string_view::npos ? html.size() : close;
      }
    }
  }
  return shown;
}

}  // namespace BankReading
