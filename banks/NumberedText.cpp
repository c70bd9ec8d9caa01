// Tests as teachers type them in any editor: numbered questions, each with
// its options, the right one marked on it (+ or * before it, - before the
// others) or given in a list of answers at the end («Ответы: 1 – в, 2 – а»).
//
//   1. Столица Франции?              Вопрос 2. Сколько будет 2+2?
//   Выберите правильный ответ        а) 3
//   + Париж                          б) 4
//   - Лондон                         ...
//   ...                              Ответы: 2 – б
//
// A question is its number and the lines up to its first option, an
// instruction such as «Выберите правильный ответ» left out; an option runs to
// the next option or question. Options are marked (+ - *), lettered (а) б)
// в) г), a) b) c) d)) or numbered (1) 2) 3) 4)) under a question numbered
// with a point.
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BankReading.h"

namespace BankReading {
namespace {

// The four letters of each alphabet options are lettered with, in order.
constexpr std::array<std::array<std::string_view, 4>, 5> kLetters = {{
    {"а", "б", "в", "г"}, {"А", "Б", "В", "Г"}, {"a", "b", "c", "d"}, {"A", "B", "C", "D"}, {"1", "2", "3", "4"},
}};

// The option a letter (or digit) at the start of `s` names, from 1, and its
// length; 0 for none.
int LetterAt(std::string_view s, std::size_t& length) {
  for (const auto& alphabet : kLetters) {
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
      if (s.starts_with(alphabet[i])) {
        length = alphabet[i].size();
        return static_cast<int>(i) + 1;
      }
    }
  }
  return 0;
}

struct Option {
  std::string text;
  bool right = false;
};

struct Draft {
  long line = 0;
  int number = 0;
  bool pointed = false;  // numbered "1." rather than "1)": its options may be numbered
  std::string text;
  std::vector<Option> options;
  bool marked = false;   // an option carries + or *
  bool numbered = false;  // its options are 1) 2) 3) 4)
};

// "12." "12)" "Вопрос 12." "Вопрос 12:" and the text after, if any.
struct Start {
  int number = 0;
  bool pointed = false;
  bool parenthesis = false;
  std::string_view rest;
};

std::optional<Start> QuestionStart(std::string_view line) {
  bool named = false;
  for (const std::string_view word : {std::string_view("Вопрос"), std::string_view("вопрос")}) {
    if (line.starts_with(word)) {
      line = Trimmed(line.substr(word.size()));
      named = true;
    }
  }
  std::size_t digits = 0;
  while (digits < line.size() && digits < 5 && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0 || digits == 5) return std::nullopt;
  const int number = std::atoi(std::string(line.substr(0, digits)).c_str());
  // «Вопрос 3» alone on its line, the question on the next.
  if (digits == line.size()) return named ? std::optional<Start>(Start{number, true, false, {}}) : std::nullopt;
  const char mark = line[digits];
  if (mark != '.' && mark != ')' && !(named && mark == ':')) return std::nullopt;
  // "1.5 м" is a number in a text, not a question's.
  if (mark == '.' && digits + 1 < line.size() && line[digits + 1] >= '0' && line[digits + 1] <= '9') return std::nullopt;
  return Start{number, mark != ')', mark == ')', Trimmed(line.substr(digits + 1))};
}

// "+ Париж", "- Лондон", "* Париж", "а) Париж", "b. Paris": the option and,
// for a mark, whether it is the right one.
struct OptionLine {
  int letter = 0;  // 0 for a marked one
  bool mark = false;
  bool right = false;
  std::string_view text;
};

std::optional<OptionLine> OptionAt(std::string_view line) {
  OptionLine option;
  if (line.starts_with('+') || line.starts_with('-') || line.starts_with('*')) {
    option.mark = true;
    option.right = line.front() != '-';
    line = Trimmed(line.substr(1));
  }
  std::size_t length = 0;
  const int letter = LetterAt(line, length);
  if (letter != 0 && length < line.size() && (line[length] == ')' || line[length] == '.')) {
    option.letter = letter;
    line = Trimmed(line.substr(length + 1));
  } else if (!option.mark) {
    return std::nullopt;
  }
  if (line.empty()) return std::nullopt;
  option.text = line;
  return option;
}

bool IsInstruction(std::string_view line) {
  for (const std::string_view start : {"Выберите", "выберите", "Укажите правильный", "Отметьте правильный"}) {
    if (line.starts_with(start)) return true;
  }
  return false;
}

// «Ответы: 1 – в, 2 – а», «1-в; 2-а», a line «3 г» of a table: each number
// with the option it names.
void TakeKeys(std::string_view s, std::map<int, int>& keys) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] < '0' || s[i] > '9') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    const int number = std::atoi(std::string(s.substr(i, end - i)).c_str());
    // The separators between a number and its letter: spaces, dashes, points, colons.
    for (bool more = true; more && end < s.size();) {
      more = false;
      for (const std::string_view gap : {" ", "\t", "-", "\xE2\x80\x93", "\xE2\x80\x94", ".", ":", ")", "="}) {
        if (s.substr(end).starts_with(gap)) {
          end += gap.size();
          more = true;
        }
      }
    }
    std::size_t length = 0;
    const int letter = LetterAt(s.substr(end), length);
    if (letter != 0) {
      keys[number] = letter;
      end += length;
    }
    i = end;
  }
}

bool IsKeyHeading(std::string_view line, std::string_view& rest) {
  for (const std::string_view heading : {"Ответы", "ответы", "Правильные ответы", "Ключ", "ключ", "ОТВЕТЫ", "КЛЮЧ"}) {
    if (line.starts_with(heading)) {
      rest = line.substr(heading.size());
      return true;
    }
  }
  return false;
}

class Reader {
 public:
  explicit Reader(Bank& bank) : bank_(bank) {}

  void Take(const Line& line) {
    const std::string_view content = Trimmed(line.text);
    if (content.empty()) return;
    std::string_view rest;
    if (inKeys_ || IsKeyHeading(content, rest)) {
      if (!inKeys_) End();
      inKeys_ = true;
      TakeKeys(rest.empty() ? content : rest, keys_);
      return;
    }
    const std::optional<Start> start = QuestionStart(content);
    if (start && !(draft_ && NumberedOption(*start))) return Begin(line.number, *start);
    if (!draft_) return;  // a title or a word before the first question
    if (const std::optional<OptionLine> option = OptionAt(content); option && OptionFits(*option)) {
      draft_->marked = draft_->marked || option->mark;
      draft_->numbered = draft_->numbered || (content.front() >= '1' && content.front() <= '4');
      draft_->options.push_back({std::string(option->text), option->right});
      return;
    }
    if (start) {  // "2)" under a question numbered with a point: its second option
      draft_->numbered = true;
      draft_->options.push_back({std::string(start->rest), false});
      return;
    }
    // A line more of the question, or of its last option.
    std::string& text = draft_->options.empty() ? draft_->text : draft_->options.back().text;
    if (!draft_->options.empty() || !IsInstruction(content)) text.append(text.empty() ? "" : " ").append(content);
  }

  // Each question judged in the order read, once the key list, if any, is.
  void Finish() {
    End();
    for (Draft& draft : drafts_) {
      const auto key = keys_.find(draft.number);
      if (!draft.marked && key != keys_.end() && key->second <= static_cast<int>(draft.options.size())) {
        draft.options[static_cast<std::size_t>(key->second - 1)].right = true;
      }
      Judge(draft);
    }
  }

 private:
  // A numbered line under a question numbered with a point is its next option.
  bool NumberedOption(const Start& start) const {
    return start.parenthesis && draft_->pointed && !start.rest.empty() &&
           start.number == static_cast<int>(draft_->options.size()) + 1 && (draft_->options.empty() || draft_->numbered);
  }

  // A lettered option fits where its letter is the next one; a marked one anywhere.
  bool OptionFits(const OptionLine& option) const {
    return option.letter == 0 || option.mark || option.letter == static_cast<int>(draft_->options.size()) + 1;
  }

  void Begin(long line, const Start& start) {
    End();
    draft_ = Draft{line, start.number, start.pointed, IsInstruction(start.rest) ? std::string() : std::string(start.rest), {}, false, false};
  }

  void End() {
    if (draft_) drafts_.push_back(std::move(*draft_));
    draft_.reset();
  }

  void Judge(const Draft& draft) {
    int rights = 0;
    int right = 0;
    for (std::size_t i = 0; i < draft.options.size(); ++i) {
      if (draft.options[i].right) {
        ++rights;
        right = static_cast<int>(i) + 1;
      }
    }
    if (draft.options.size() != kOptions) {
      return Note(bank_, Skip(draft.line, draft.text, "вариантов " + std::to_string(draft.options.size()) + ", а в тесте их четыре"));
    }
    if (rights != 1) {
      return Note(bank_, Skip(draft.line, draft.text,
                              rights == 0 ? "верный вариант не отмечен ни знаком, ни в списке ответов"
                                          : "верных вариантов " + std::to_string(rights) + ", а в тесте он один"));
    }
    BankQuestion question;
    question.line = draft.line;
    question.text = draft.text;
    for (std::size_t i = 0; i < kOptions; ++i) question.options[i] = draft.options[i].text;
    question.right = right;
    Keep(bank_, std::move(question), draft.text);
  }

  Bank& bank_;
  std::optional<Draft> draft_;
  std::vector<Draft> drafts_;  // read, waiting for the key list; a bank is at most 4 MB
  std::map<int, int> keys_;
  bool inKeys_ = false;
};

}  // namespace

bool LooksNumbered(std::string_view text) {
  int questions = 0;
  int options = 0;
  ForEachLine(text, [&](const Line& line) {
    const std::string_view content = Trimmed(line.text);
    const std::optional<Start> start = QuestionStart(content);
    if (start) ++questions;
    // "1)" may be an option under a question numbered "1."
    if ((start && start->parenthesis) || (!start && OptionAt(content))) ++options;
    return questions < 2 || options < 4;
  });
  return questions >= 2 && options >= 4;
}

void ReadNumberedText(std::string_view text, Bank& bank) {
  Reader reader(bank);
  ForEachLine(text, [&reader](const Line& line) {
    reader.Take(line);
    return true;
  });
  reader.Finish();
}

}  // namespace BankReading
