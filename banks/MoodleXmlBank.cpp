// Moodle XML, read with a small reader of its own: the file is outside
// input, and only what Moodle writes needs reading (elements, attributes,
// text, CDATA, comments, the five entities and character references).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "BankReading.h"

namespace BankReading {
namespace {

struct XmlEvent {
  enum class Kind { Start, End, Text, Done, Broken } kind = Kind::Done;
  std::string name;  // of an element
  std::string text;  // a text's content, or what is broken
  std::vector<std::pair<std::string, std::string>> attributes;
  long line = 1;  // where it starts
};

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
        XmlEvent event{XmlEvent::Kind::Text, "", Entities(text_.substr(pos_, end - pos_)), {}, line};
        Advance(end);
        return event;
      }
    }
    return {XmlEvent::Kind::Done, "", "", {}, line_};
  }

 private:
  void Advance(std::size_t to) {
    line_ += std::count(text_.begin() + static_cast<long>(pos_), text_.begin() + static_cast<long>(to), '\n');
    pos_ = to;
  }

  bool SkipPast(std::string_view end) {
    const std::size_t at = text_.find(end, pos_);
    if (at == std::string_view::npos) return false;
    Advance(at + end.size());
    return true;
  }

  XmlEvent Broken(std::string why) { return {XmlEvent::Kind::Broken, "", std::move(why), {}, line_}; }

  static bool NameChar(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '>' && c != '/' && c != '=';
  }

  // An element's start or end, with its attributes.
  XmlEvent Tag() {
    const long line = line_;
    const std::size_t close = text_.find('>', pos_);
    if (close == std::string_view::npos) return Broken("не закрыт тег");
    std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);
    Advance(close + 1);
    if (inside.starts_with('/')) return {XmlEvent::Kind::End, std::string(Trimmed(inside.substr(1))), "", {}, line};
    const bool selfClosing = inside.ends_with('/');
    if (selfClosing) inside.remove_suffix(1);
    std::size_t i = 0;
    while (i < inside.size() && NameChar(inside[i])) ++i;
    XmlEvent event{XmlEvent::Kind::Start, std::string(inside.substr(0, i)), "", {}, line};
    if (event.name.empty()) return Broken("тег без имени");
    while (true) {
      while (i < inside.size() && !NameChar(inside[i])) ++i;
      if (i >= inside.size()) break;
      const std::size_t nameStart = i;
      while (i < inside.size() && NameChar(inside[i])) ++i;
      const std::string name(inside.substr(nameStart, i - nameStart));
      while (i < inside.size() && (inside[i] == ' ' || inside[i] == '=')) ++i;
      if (i >= inside.size() || (inside[i] != '"' && inside[i] != '\'')) return Broken("у атрибута " + name + " нет значения в кавычках");
      const std::size_t end = inside.find(inside[i], i + 1);
      if (end == std::string_view::npos) return Broken("не закрыты кавычки атрибута " + name);
      event.attributes.emplace_back(name, Entities(inside.substr(i + 1, end - i - 1)));
      i = end + 1;
    }
    if (selfClosing) pendingEnd_ = XmlEvent{XmlEvent::Kind::End, event.name, "", {}, line};
    return event;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  long line_ = 1;
  std::optional<XmlEvent> pendingEnd_;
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
};

// A text as the test shows it: HTML made plain; plain text as written, its
// line breaks spaces.
std::string ShownText(const std::string& text, const std::string& format) {
  if (format == "html" || format == "moodle_auto_format") return Collapsed(PlainFromHtml(text));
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
  std::string word = *single;
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (word == "true" || word == "false") return word == "true";
  return std::strtol(word.c_str(), nullptr, 10) != 0;
}

void Finish(const XmlQuestion& q, Bank& bank) {
  if (q.type == "category") return;
  const std::string start = q.name.empty() ? q.text : q.name;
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
  usable.text = ShownText(q.text, q.format);
  int rights = 0;
  for (int o = 0; o < kOptions; ++o) {
    const XmlAnswer& a = q.answers[static_cast<std::size_t>(o)];
    const double fraction = std::strtod(a.fraction.c_str(), nullptr);
    if (fraction != 0 && fraction != 100) {
      return Note(bank, Skip(q.line, start, "у вариантов частичные баллы, а в тесте верен ровно один"));
    }
    if (fraction == 100) {
      ++rights;
      usable.right = o + 1;
    }
    usable.options[static_cast<std::size_t>(o)] = ShownText(a.text, a.format);
  }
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
        if (event.name == "question") {
          question = XmlQuestion{event.line, Attribute(event, "type"), "", "", "", std::nullopt, {}};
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
        if (event.name == "question" && question) {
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
