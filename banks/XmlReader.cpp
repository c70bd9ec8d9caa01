#include "XmlReader.h"

#include <algorithm>
#include <cstdlib>

#include "BankReading.h"
#include "Utf8.h"

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A code point XML 1.0 allows in a document.
bool IsXmlChar(unsigned long cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Text or an attribute's value with its references read as XML 1.0 reads
// them: the five predefined entities and character references of any number
// of digits, appended to `out`. Where one is malformed, names no character
// XML allows or an entity nobody declared, or a control character stands in
// the text itself, false, with `why` and its offset in `at`.
bool XmlReferences(std::string_view raw, std::string& out, std::string& why, std::size_t& at) {
  static const std::pair<std::string_view, char> kPredefined[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    at = i;
    // Most text is plain: its run up to the next special byte goes at once.
    const std::size_t plain = std::find_if(raw.begin() + static_cast<std::ptrdiff_t>(i), raw.end(), [](char c) {
                                return c == '&' || c == '<' || (static_cast<unsigned char>(c) < 0x20 && !IsXmlSpace(c));
                              }) - raw.begin();
    out.append(raw.substr(i, plain - i));
    i = plain;
    if (i == raw.size()) break;
    at = i;
    if (const auto byte = static_cast<unsigned char>(raw[i]); byte < 0x20) {
      why = "управляющий знак (код " + std::to_string(byte) + "), которого не бывает в XML";
      return false;
    }
    if (raw[i] == '<') {  // text ends at one; an attribute's value may hold none
      why = "знак < в значении атрибута (нужно &lt;)";
      return false;
    }
    // A reference runs to its ; with no space or markup on the way.
    const std::size_t semicolon = raw.find(';', i);
    const std::size_t space = raw.find_first_of(" \t\r\n<&", i + 1);
    if (semicolon == std::string_view::npos || (space != std::string_view::npos && space < semicolon)) {
      why = "знак & не начинает ссылку (нужно &amp;)";
      return false;
    }
    const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
    const std::string reference(raw.substr(i, semicolon - i + 1));
    i = semicolon;
    if (!name.starts_with('#')) {
      const auto known = std::find_if(std::begin(kPredefined), std::end(kPredefined),
                                      [name](const auto& p) { return p.first == name; });
      if (known == std::end(kPredefined)) {
        why = "ссылка «" + reference + "» не объявлена";
        return false;
      }
      out += known->second;
      continue;
    }
    const bool hex = name.starts_with("#x");
    const std::string_view digits = name.substr(hex ? 2 : 1);
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string_view::npos) {
      why = "ссылка на знак «" + reference + "» записана неверно";
      return false;
    }
    // Leading zeros are allowed in any number; past six significant digits
    // it is past Unicode anyway.
    const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    const unsigned long cp = significant.size() > 7 ? 0x110000UL : std::strtoul(std::string(significant).c_str(), nullptr, hex ? 16 : 10);
    if (!IsXmlChar(cp)) {
      why = "«" + reference + "» — не знак, который может быть в XML";
      return false;
    }
    Utf8::Append(out, static_cast<char32_t>(cp));
  }
  return true;
}

bool NameChar(char c) { return !IsXmlSpace(c) && c != '>' && c != '/' && c != '='; }

}  // namespace

std::string_view XmlEvent::Attribute(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return value;
  }
  return {};
}

const XmlEvent& XmlReader::Next() {
  if (pendingEnd_) {
    pendingEnd_ = false;
    event_.kind = XmlEvent::Kind::End;
    event_.attributes.clear();
    return event_;
  }
  while (pos_ < text_.size()) {
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with("<?")) {
      if (!SkipPast("?>")) return Broken("не закрыто <?");
    } else if (rest.starts_with("<!--")) {
      if (!SkipPast("-->")) return Broken("не закрыт комментарий <!--");
    } else if (rest.starts_with("<![CDATA[")) {
      const std::size_t end = text_.find("]]>", pos_ + 9);
      if (end == std::string_view::npos) return Broken("не закрыт <![CDATA[");
      Event(XmlEvent::Kind::Text, line_).text.assign(text_.substr(pos_ + 9, end - pos_ - 9));
      Advance(end + 3);
      return event_;
    } else if (rest.starts_with("<!")) {
      if (!SkipPast(">")) return Broken("не закрыто <!");
    } else if (rest.starts_with('<')) {
      return Tag();
    } else {
      const std::size_t end = std::min(text_.find('<', pos_), text_.size());
      Event(XmlEvent::Kind::Text, line_);
      if (!Decoded(pos_, end - pos_, event_.text)) return BrokenAt();
      Advance(end);
      return event_;
    }
  }
  return Event(XmlEvent::Kind::Done, line_);
}

// The line breaks from `from` to `to`: LF, CR LF or a CR alone, as any
// editor ends lines.
long XmlReader::BreaksIn(std::size_t from, std::size_t to) const {
  long breaks = 0;
  for (std::size_t i = from; i < to; ++i) {
    breaks += text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'));
  }
  return breaks;
}

void XmlReader::Advance(std::size_t to) {
  line_ += BreaksIn(pos_, to);
  pos_ = to;
}

// The `size` bytes at `start` with their references read, appended to
// `out`; false for a malformed one, which BrokenAt then tells at its own line.
bool XmlReader::Decoded(std::size_t start, std::size_t size, std::string& out) {
  std::size_t at = 0;
  if (XmlReferences(text_.substr(start, size), out, why_, at)) return true;
  whyLine_ = line_ + BreaksIn(pos_, start + at);
  return false;
}

XmlEvent& XmlReader::Event(XmlEvent::Kind kind, long line) {
  event_.kind = kind;
  event_.name = {};
  event_.text.clear();
  event_.attributes.clear();
  event_.line = line;
  return event_;
}

const XmlEvent& XmlReader::BrokenAt() {
  Event(XmlEvent::Kind::Broken, whyLine_).text = why_;
  pos_ = text_.size();
  return event_;
}

bool XmlReader::SkipPast(std::string_view end) {
  const std::size_t at = text_.find(end, pos_);
  if (at == std::string_view::npos) return false;
  Advance(at + end.size());
  return true;
}

const XmlEvent& XmlReader::Broken(std::string why) {
  Event(XmlEvent::Kind::Broken, line_).text = std::move(why);
  pos_ = text_.size();
  return event_;
}

// An element's start or end, with its attributes: each a name, = with
// white space about it or not, and a value in quotes.
const XmlEvent& XmlReader::Tag() {
  const long line = line_;
  const std::size_t start = pos_;
  const std::size_t close = BankReading::TagEnd(text_, pos_ + 1);
  if (close == std::string_view::npos) return Broken("не закрыт тег");
  std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);
  if (inside.starts_with('/')) {
    Event(XmlEvent::Kind::End, line).name = BankReading::Trimmed(inside.substr(1));
    Advance(close + 1);
    return event_;
  }
  const bool selfClosing = inside.ends_with('/');
  if (selfClosing) inside.remove_suffix(1);
  std::size_t i = 0;
  while (i < inside.size() && NameChar(inside[i])) ++i;
  if (i == 0) return Broken("тег без имени");
  Event(XmlEvent::Kind::Start, line).name = inside.substr(0, i);
  const auto skipSpace = [&] { while (i < inside.size() && IsXmlSpace(inside[i])) ++i; };
  while (true) {
    skipSpace();
    if (i >= inside.size()) break;
    const std::size_t nameStart = i;
    while (i < inside.size() && NameChar(inside[i])) ++i;
    const std::string_view name = inside.substr(nameStart, i - nameStart);
    skipSpace();
    if (i >= inside.size() || inside[i] != '=') return Broken("у атрибута " + std::string(name) + " нет знака = и значения");
    ++i;
    skipSpace();
    if (i >= inside.size() || (inside[i] != '"' && inside[i] != '\'')) {
      return Broken("у атрибута " + std::string(name) + " нет значения в кавычках");
    }
    const std::size_t end = inside.find(inside[i], i + 1);
    if (end == std::string_view::npos) return Broken("не закрыты кавычки атрибута " + std::string(name));
    event_.attributes.emplace_back(name, std::string());
    if (!Decoded(start + 1 + i + 1, end - i - 1, event_.attributes.back().second)) return BrokenAt();
    i = end + 1;
  }
  Advance(close + 1);
  pendingEnd_ = selfClosing;
  return event_;
}
