// Moodle XML, read with a small reader of its own: the file is outside
// input, and only what Moodle writes needs reading (elements, attributes,
// text, CDATA, comments, the five entities and character references).
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "BankReading.h"
#include "Utf8.h"

namespace BankReading {
namespace {

struct XmlEvent {
  enum class Kind { Start, End, Text, Done, Broken } kind = Kind::Done;
  std::string name;  // of an element
  std::string text;  // a text's content, or what is broken
  std::vector<std::pair<std::string, std::string>> attributes;
  long line = 1;  // where it starts
};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A code point XML 1.0 allows in a document.
bool IsXmlChar(unsigned long cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Text or an attribute's value with its references read as XML 1.0 reads
// them: the five predefined entities and character references of any number
// of digits. Where one is malformed, names no character XML allows or an
// entity nobody declared, or a control character stands in the text itself,
// nothing, with `why` and its offset in `at`.
std::optional<std::string> XmlReferences(std::string_view raw, std::string& why, std::size_t& at) {
  static const std::pair<std::string_view, char> kPredefined[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    at = i;
    if (const auto byte = static_cast<unsigned char>(raw[i]); byte < 0x20 && !IsXmlSpace(raw[i])) {
      why = "управляющий знак (код " + std::to_string(byte) + "), которого не бывает в XML";
      return std::nullopt;
    }
    if (raw[i] == '<') {  // text ends at one; an attribute's value may hold none
      why = "знак < в значении атрибута (нужно &lt;)";
      return std::nullopt;
    }
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    // A reference runs to its ; with no space or markup on the way.
    const std::size_t semicolon = raw.find(';', i);
    const std::size_t space = raw.find_first_of(" \t\r\n<&", i + 1);
    if (semicolon == std::string_view::npos || (space != std::string_view::npos && space < semicolon)) {
      why = "знак & не начинает ссылку (нужно &amp;)";
      return std::nullopt;
    }
    const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
    const std::string reference(raw.substr(i, semicolon - i + 1));
    i = semicolon;
    if (!name.starts_with('#')) {
      const auto known = std::find_if(std::begin(kPredefined), std::end(kPredefined),
                                      [name](const auto& p) { return p.first == name; });
      if (known == std::end(kPredefined)) {
        why = "ссылка «" + reference + "» не объявлена";
        return std::nullopt;
      }
      out += known->second;
      continue;
    }
    const bool hex = name.starts_with("#x");
    const std::string_view digits = name.substr(hex ? 2 : 1);
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string_view::npos) {
      why = "ссылка на знак «" + reference + "» записана неверно";
      return std::nullopt;
    }
    // Leading zeros are allowed in any number; past six significant digits
    // it is past Unicode anyway.
    const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    const unsigned long cp = significant.size() > 7 ? 0x110000UL : std::strtoul(std::string(significant).c_str(), nullptr, hex ? 16 : 10);
    if (!IsXmlChar(cp)) {
      why = "«" + reference + "» — не знак, который может быть в XML";
      return std::nullopt;
    }
    Utf8::Append(out, static_cast<char32_t>(cp));
  }
  return out;
}

class XmlReader {
 public:
  explicit XmlReader(std::string_view text) : text_(text) {}

  XmlEvent Next() {
    if (pendingEnd_) {
      XmlEvent end = std::move(*pendingEnd_);
      pendingEnd_.reset();
      return end;
    }
    while (pos_ < text_.size()) {
      const std::string_view rest = text_.substr(pos_);
      if (rest.starts_with("<?")) {
        if (!SkipPast("?>")) return Broken("не закрыто <?");
      } else if (rest.starts_with("<!--")) {
        if (!SkipPast("-->")) return Broken("не закрыт комментарий <!--");
      } else if (rest.starts_with("<![CDATA[")) {
        const long line = line_;
        const std::size_t end = text_.find("]]>", pos_ + 9);
        if (end == std::string_view::npos) return Broken("не закрыт <![CDATA[");
        XmlEvent event{XmlEvent::Kind::Text, "", std::string(text_.substr(pos_ + 9, end - pos_ - 9)), {}, line};
        Advance(end + 3);
        return event;
      } else if (rest.starts_with("<!")) {
        if (!SkipPast(">")) return Broken("не закрыто <!");
      } else if (rest.starts_with('<')) {
        return Tag();
      } else {
        const long line = line_;
        const std::size_t end = std::min(text_.find('<', pos_), text_.size());
        std::optional<std::string> text = Decoded(pos_, end - pos_);
        if (!text) return BrokenAt();
        XmlEvent event{XmlEvent::Kind::Text, "", std::move(*text), {}, line};
        Advance(end);
        return event;
      }
    }
    return {XmlEvent::Kind::Done, "", "", {}, line_};
  }

 private:
  // The line breaks from `from` to `to`: LF, CR LF or a CR alone, as any
  // editor ends lines.
  long BreaksIn(std::size_t from, std::size_t to) const {
    long breaks = 0;
    for (std::size_t i = from; i < to; ++i) {
      breaks += text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'));
    }
    return breaks;
  }

  void Advance(std::size_t to) {
    line_ += BreaksIn(pos_, to);
    pos_ = to;
  }

  // The `size` bytes at `start` with their references read; nothing for a
  // malformed one, which BrokenAt then tells at its own line.
  std::optional<std::string> Decoded(std::size_t start, std::size_t size) {
    std::size_t at = 0;
    std::optional<std::string> text = XmlReferences(text_.substr(start, size), why_, at);
    if (!text) whyLine_ = line_ + BreaksIn(pos_, start + at);
    return text;
  }

  XmlEvent BrokenAt() { return {XmlEvent::Kind::Broken, "", why_, {}, whyLine_}; }

  bool SkipPast(std::string_view end) {
    const std::size_t at = text_.find(end, pos_);
    if (at == std::string_view::npos) return false;
    Advance(at + end.size());
    return true;
  }

  XmlEvent Broken(std::string why) { return {XmlEvent::Kind::Broken, "", std::move(why), {}, line_}; }

  static bool NameChar(char c) { return !IsXmlSpace(c) && c != '>' && c != '/' && c != '='; }

  // An element's start or end, with its attributes: each a name, = with
  // white space about it or not, and a value in quotes.
  XmlEvent Tag() {
    const long line = line_;
    const std::size_t start = pos_;
    const std::size_t close = TagEnd(text_, pos_ + 1);
    if (close == std::string_view::npos) return Broken("не закрыт тег");
    std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);
    if (inside.starts_with('/')) {
      Advance(close + 1);
      return {XmlEvent::Kind::End, std::string(Trimmed(inside.substr(1))), "", {}, line};
    }
    const bool selfClosing = inside.ends_with('/');
    if (selfClosing) inside.remove_suffix(1);
    std::size_t i = 0;
    while (i < inside.size() && NameChar(inside[i])) ++i;
    XmlEvent event{XmlEvent::Kind::Start, std::string(inside.substr(0, i)), "", {}, line};
    if (event.name.empty()) return Broken("тег без имени");
    const auto skipSpace = [&] { while (i < inside.size() && IsXmlSpace(inside[i])) ++i; };
    while (true) {
      skipSpace();
      if (i >= inside.size()) break;
      const std::size_t nameStart = i;
      while (i < inside.size() && NameChar(inside[i])) ++i;
      const std::string name(inside.substr(nameStart, i - nameStart));
      skipSpace();
      if (i >= inside.size() || inside[i] != '=') return Broken("у атрибута " + name + " нет знака = и значения");
      ++i;
      skipSpace();
      if (i >= inside.size() || (inside[i] != '"' && inside[i] != '\'')) return Broken("у атрибута " + name + " нет значения в кавычках");
      const std::size_t end = inside.find(inside[i], i + 1);
      if (end == std::string_view::npos) return Broken("не закрыты кавычки атрибута " + name);
      std::optional<std::string> value = Decoded(start + 1 + i + 1, end - i - 1);
      if (!value) return BrokenAt();
      event.attributes.emplace_back(name, std::move(*value));
      i = end + 1;
    }
    Advance(close + 1);
    if (selfClosing) pendingEnd_ = XmlEvent{XmlEvent::Kind::End, event.name, "", {}, line};
    return event;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  long line_ = 1;
  std::optional<XmlEvent> pendingEnd_;
  std::string why_;   // of the last malformed reference
  long whyLine_ = 0;  // and its line
};

std::string Attribute(const XmlEvent& event, std::string_view name) {
  for (const auto& [key, value] : event.attributes) {
    if (key == name) return value;
  }
  return "";
}

struct XmlAnswer {
  std::string fraction;
  std::string format;
  std::string text;
};

struct XmlQuestion {
  long line = 0;
  std::string type;
  std::string name;
  std::string format;
  std::string text;
  std::optional<std::string> single;  // nothing when there is no <single>
  std::vector<XmlAnswer> answers;
  bool nested = false;        // another <question> stood inside it
  std::size_t depth = 0;      // of its element among the open ones
};

// A text as the test shows it: HTML made plain; plain text as written, its
// line breaks spaces. `picture` is set when the HTML shows one. Moodle
// shows every text as HTML but one marked plain: one with no format, and
// Markdown, whose tags pass through, included.
std::string ShownText(const std::string& text, const std::string& format, bool& picture) {
  if (format != "plain_text") {
    const HtmlText shown = PlainFromHtml(text);
    picture = picture || shown.picture;
    return Collapsed(shown.text);
  }
  std::string shown = text;
  std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return shown;
}

const char* WhyNotMultichoice(const std::string& type) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {"truefalse", "это вопрос «верно/неверно»"},
      {"shortanswer", "это вопрос с кратким ответом"},
      {"matching", "это вопрос на соответствие"},
      {"numerical", "это числовой вопрос"},
      {"essay", "это эссе"},
      {"description", "это описание, а не вопрос"},
      {"multianswer", "это вопрос с вложенными ответами (Cloze)"},
      {"calculated", "это вычисляемый вопрос"},
      {"calculatedsimple", "это вычисляемый вопрос"},
      {"calculatedmulti", "это вычисляемый вопрос"},
      {"ddwtos", "это вопрос с перетаскиванием в текст"},
      {"gapselect", "это вопрос с выбором пропущенных слов"},
  };
  for (const auto& [name, why] : kTypes) {
    if (type == name) return why;
  }
  return nullptr;
}

// Whether one answer only may be chosen, as Moodle reads <single>: true when
// the element is missing, "true" or "false" in any case, else a number.
bool SingleAnswer(const std::optional<std::string>& single) {
  if (!single) return true;
  const std::string word = Lowered(*single);
  if (word == "true" || word == "false") return word == "true";
  return std::strtol(word.c_str(), nullptr, 10) != 0;
}

// A fraction as Moodle writes one: "100", "-50", "33.33333"; none is 0.
bool IsDecimal(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
  const auto digits = [](std::string_view d) { return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(whole) && digits(part);
}

void Finish(const XmlQuestion& q, Bank& bank) {
  if (q.type == "category") return;
  const std::string start = q.name.empty() ? q.text : q.name;
  if (q.nested) return Note(bank, Skip(q.line, start, "внутри вопроса другой <question>"));
  if (q.type.empty()) return Note(bank, Skip(q.line, start, "у вопроса не указан тип (атрибут type)"));
  if (q.type != "multichoice") {
    const char* why = WhyNotMultichoice(q.type);
    return Note(bank, Skip(q.line, start, why != nullptr ? why : "это вопрос типа «" + q.type + "»"));
  }
  if (!SingleAnswer(q.single)) return Note(bank, Skip(q.line, start, "в нём можно выбрать несколько вариантов"));
  if (q.answers.size() != kOptions) {
    return Note(bank, Skip(q.line, start, "вариантов " + std::to_string(q.answers.size()) + ", а в тесте их четыре"));
  }
  BankQuestion usable;
  usable.line = q.line;
  bool picture = false;
  usable.text = ShownText(q.text, q.format, picture);
  int rights = 0;
  for (int o = 0; o < kOptions; ++o) {
    const XmlAnswer& a = q.answers[static_cast<std::size_t>(o)];
    if (!IsDecimal(a.fraction)) return Note(bank, Skip(q.line, start, "доля ответа «" + a.fraction + "» — не число"));
    const double fraction = std::strtod(a.fraction.c_str(), nullptr);
    if (fraction != 0 && fraction != 100) {
      return Note(bank, Skip(q.line, start, "у вариантов частичные баллы, а в тесте верен ровно один"));
    }
    if (fraction == 100) {
      ++rights;
      usable.right = o + 1;
    }
    // An option with no format of its own is in its question's.
    usable.options[static_cast<std::size_t>(o)] = ShownText(a.text, a.format.empty() ? q.format : a.format, picture);
  }
  if (picture) return Note(bank, Skip(q.line, start, kPictureSkipped));
  if (rights != 1) return Note(bank, Skip(q.line, start, "верных вариантов " + std::to_string(rights) + ", а нужен один"));
  Keep(bank, std::move(usable), start);
}

}  // namespace

void ReadMoodleXml(std::string_view text, Bank& bank) {
  XmlReader reader(text);
  std::vector<std::string> path;  // the open elements, outermost first
  std::optional<XmlQuestion> question;
  const auto parent = [&path](std::size_t up) { return path.size() > up ? path[path.size() - 1 - up] : std::string(); };
  while (true) {
    XmlEvent event = reader.Next();
    switch (event.kind) {
      case XmlEvent::Kind::Done:
        return;
      case XmlEvent::Kind::Broken:
        Note(bank, Skip(event.line, "", "XML нарушен: " + event.text + "; дальше файл не прочитан"));
        return;
      case XmlEvent::Kind::Start:
        if (event.name == "question" && question) {
          question->nested = true;
        } else if (event.name == "question") {
          question = XmlQuestion{event.line, Attribute(event, "type"), "", "", "", std::nullopt, {}, false, path.size()};
        } else if (question && event.name == "questiontext") {
          question->format = Attribute(event, "format");
        } else if (question && event.name == "single" && parent(0) == "question") {
          question->single = "";
        } else if (question && event.name == "answer" && parent(0) == "question") {
          question->answers.push_back({Attribute(event, "fraction"), Attribute(event, "format"), ""});
        }
        path.push_back(std::move(event.name));
        break;
      case XmlEvent::Kind::End:
        if (path.empty() || path.back() != event.name) {
          Note(bank, Skip(event.line, "", "XML нарушен: </" + event.name + "> не закрывает открытый элемент; дальше "
                                          "файл не прочитан"));
          return;
        }
        path.pop_back();
        if (event.name == "question" && question && path.size() == question->depth) {
          Finish(*question, bank);
          question.reset();
        }
        break;
      case XmlEvent::Kind::Text:
        if (!question) break;
        if (parent(0) == "text" && parent(1) == "questiontext") question->text += event.text;
        if (parent(0) == "text" && parent(1) == "name") question->name += event.text;
        if (parent(0) == "single" && question->single) *question->single += Trimmed(event.text);
        if (parent(0) == "text" && parent(1) == "answer" && parent(2) == "question" && !question->answers.empty()) {
          question->answers.back().text += event.text;
        }
        break;
    }
  }
}

}  // namespace BankReading
