// Moodle XML, the format Moodle exports its question banks in.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "BankReading.h"
#include "XmlReader.h"

namespace BankReading {
namespace {

struct XmlAnswer {
  std::string fraction;
  std::string format;
  std::string text;
};

// ReadMoodleXml fills the members by position when a question opens, so a member added or moved
// here must be added or moved there too.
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
  // The flag is only ever raised, so one variable can be passed for the question and all its
  // options and asked once at the end.
  if (format != "plain_text") {
    const HtmlText shown = PlainFromHtml(text);
    picture = picture || shown.picture;
    return Collapsed(shown.text);
  }
  std::string shown = text;
  // Each break becomes its own space, so "\r\n" leaves two; unlike the HTML branch, nothing is
  // collapsed here.
  std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return shown;
}

// Null for a type not in the table; Finish then names the raw type in its message.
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
  // Text that does not begin with a number reads as 0, so "1" means one answer, while "0" or "yes"
  // means several.
  return std::strtol(word.c_str(), nullptr, 10) != 0;
}

// A fraction as Moodle writes one: "100", "-50", "33.33333"; none is 0.
bool IsDecimal(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  // With no point the missing part counts as "0", so "100" passes. A point needs digits on both
  // sides: "5." and ".5" both fail, as does "1e2".
  const std::string_view part = point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
  const auto digits = [](std::string_view d) { return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(whole) && digits(part);
}

// Turns one closed question into a single call of Keep, or of Note with the first reason that
// rules it out; a category, which is no question, passes in silence. The order of the checks
// decides which reason is told, and later steps lean on earlier ones.
void Finish(const XmlQuestion& q, Bank& bank) {
  if (q.type == "category") return;
  const std::string start = q.name.empty() ? q.text : q.name;
  // The texts and answers of the inner question were gathered into this same record, so its
  // contents cannot be told apart.
  if (q.nested) return Note(bank, Skip(q.line, start, "внутри вопроса другой <question>"));
  if (q.type.empty()) return Note(bank, Skip(q.line, start, "у вопроса не указан тип (атрибут type)"));
  if (q.type != "multichoice") {
    const char* why = WhyNotMultichoice(q.type);
    return Note(bank, Skip(q.line, start, why != nullptr ? why : "это вопрос типа «" + q.type + "»"));
  }
  if (!SingleAnswer(q.single)) return Note(bank, Skip(q.line, start, "в нём можно выбрать несколько вариантов"));
  // The loop below indexes the answers up to kOptions and relies on this check.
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
    // Must come before strtod, which would stop at the first bad character and read "12abc" as 12.
    if (!IsDecimal(a.fraction)) return Note(bank, Skip(q.line, start, "доля ответа «" + a.fraction + "» — не число"));
    const double fraction = std::strtod(a.fraction.c_str(), nullptr);
    // Exact comparison works because 0 and 100 are represented exactly: "100" and "100.0" both
    // count as right, while "33.33333" or a penalty of "-50" drops the whole question.
    if (fraction != 0 && fraction != 100) {
      return Note(bank, Skip(q.line, start, "у вариантов частичные баллы, а в тесте верен ровно один"));
    }
    if (fraction == 100) {
      ++rights;
      // Counted from 1. With several right answers the last would stand here, but the check of
      // `rights` below turns such a question away.
      usable.right = o + 1;
    }
    // An option with no format of its own is in its question's.
    usable.options[static_cast<std::size_t>(o)] = ShownText(a.text, a.format.empty() ? q.format : a.format, picture);
  }
  // Judged only after the loop, since a picture in the question or in one of its options raises
  // the same flag.
  if (picture) return Note(bank, Skip(q.line, start, kPictureSkipped));
  if (rights != 1) return Note(bank, Skip(q.line, start, "верных вариантов " + std::to_string(rights) + ", а нужен один"));
  Keep(bank, std::move(usable), start);
}

}  // namespace

// Walks the events once, keeping the open elements in `path` and at most one question being
// gathered. Start events create the question and its answers, text events fill them, and the end
// of the question hands it to Finish. Questions finished before the XML breaks have therefore
// already been dealt with.
void ReadMoodleXml(std::string_view text, Bank& bank) {
  XmlReader reader(text);
  std::vector<std::string> path;  // the open elements, outermost first
  std::optional<XmlQuestion> question;
  // Counts outwards from the innermost open element: at a start event parent(0) is the enclosing
  // element, as the new one is not pushed yet; at a text event it is the element holding the text.
  // Past the outermost it gives an empty name, which matches nothing.
  const auto parent = [&path](std::size_t up) { return path.size() > up ? path[path.size() - 1 - up] : std::string(); };
  while (true) {
    const XmlEvent& event = reader.Next();
    switch (event.kind) {
      case XmlEvent::Kind::Done:
        return;
      case XmlEvent::Kind::Broken:
        Note(bank, Skip(event.line, "", "XML нарушен: " + event.text + "; дальше файл не прочитан"));
        return;
      case XmlEvent::Kind::Start:
        if (event.name == "question" && question) {
          // No new record is begun, so `depth` stays that of the outer question.
          question->nested = true;
        } else if (event.name == "question") {
          // The depth is taken before this element is pushed: inside <quiz> alone it is 1. Popping
          // this question brings the path back to 1, while popping a nested one leaves 2, so only
          // the outer end calls Finish.
          question = XmlQuestion{event.line, std::string(event.Attribute("type")), "", "", "", std::nullopt, {}, false, path.size()};
        } else if (question && event.name == "questiontext") {
          question->format = std::string(event.Attribute("format"));
        } else if (question && event.name == "single" && parent(0) == "question") {
          // Marks the element as present, so that the text case below may add to it.
          question->single = "";
        } else if (question && event.name == "answer" && parent(0) == "question") {
          question->answers.push_back({std::string(event.Attribute("fraction")), std::string(event.Attribute("format")), ""});
        }
        path.emplace_back(event.name);
        break;
      case XmlEvent::Kind::End:
        // Checked before popping; once an end does not match, the path can no longer say where a
        // text belongs, so reading stops.
        if (path.empty() || path.back() != event.name) {
          Note(bank, Skip(event.line, "", "XML нарушен: </" + std::string(event.name) + "> не закрывает открытый элемент; дальше "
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
        // Appended rather than assigned, as a child element can split one text into several
        // events.
        if (parent(0) == "text" && parent(1) == "questiontext") question->text += event.text;
        if (parent(0) == "text" && parent(1) == "name") question->name += event.text;
        if (parent(0) == "single" && question->single) *question->single += Trimmed(event.text);
        // The full chain matters: the <text> of a <feedback> inside an answer has "feedback" as
        // parent(1), and so stays out of the option.
        if (parent(0) == "text" && parent(1) == "answer" && parent(2) == "question" && !question->answers.empty()) {
          question->answers.back().text += event.text;
        }
        break;
    }
  }
}

}  // namespace BankReading
