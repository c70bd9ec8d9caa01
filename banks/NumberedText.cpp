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
// with a point. In a document, a list's own numbers and letters count as
// typed ones, an item of a list deeper than its question's is an option,
// and the right one may be the one in bold or underlined.
#include "NumberedQuestions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "BankReading.h"

namespace BankReading {

// A question's first line as read: its number, whether a point follows it
// (then its options may be numbered "1)"), and the text after.
struct NumberedQuestions::Start {
  int number = 0;
  bool pointed = false;
  bool parenthesis = false;
  std::string_view rest;
};

// An option's line as read: its letter (0 for one marked), its mark and
// whether that says right, and its text.
struct NumberedQuestions::OptionLine {
  int letter = 0;
  bool mark = false;
  bool right = false;
  std::string_view text;
};

namespace {

using Start = NumberedQuestions::Start;
using OptionLine = NumberedQuestions::OptionLine;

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

// "12." "12)" "Вопрос 12." "Вопрос 12:" and the text after, if any.
std::optional<Start> QuestionStart(std::string_view line) {
  bool named = false;
  for (const std::string_view word : {std::string_view("Вопрос"), std::string_view("вопрос")}) {
    if (line.starts_with(word)) {
      line = Trimmed(line.substr(word.size()));
      named = true;
    }
  }
  // Up to six digits: a longer number starts no question.
  std::size_t digits = 0;
  while (digits < line.size() && digits < 7 && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0 || digits == 7) return std::nullopt;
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

// Past the separators between a key's number and its letter: spaces,
// dashes, points, colons.
std::size_t PastGap(std::string_view s, std::size_t at) {
  for (bool more = true; more && at < s.size();) {
    more = false;
    for (const std::string_view gap : {" ", "\t", "-", "\xE2\x80\x93", "\xE2\x80\x94", ".", ":", ")", "="}) {
      if (s.substr(at).starts_with(gap)) {
        at += gap.size();
        more = true;
      }
    }
  }
  return at;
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
    const int number = std::atoi(std::string(s.substr(i, std::min<std::size_t>(end - i, 6))).c_str());
    end = PastGap(s, end);
    std::size_t length = 0;
    const int letter = LetterAt(s.substr(end), length);
    if (letter != 0) {
      keys[number] = letter;
      end += length;
    }
    i = end;
  }
}

// A line of keys and nothing else, as a table of number and letter gives
// them: «3 г», «1-в; 2-а».
bool OnlyKeys(std::string_view s) {
  constexpr std::string_view kBetween = " \t,;";
  bool any = false;
  for (std::size_t i = 0;;) {
    while (i < s.size() && kBetween.find(s[i]) != std::string_view::npos) ++i;
    if (i == s.size()) return any;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits) return false;
    i = PastGap(s, i);
    std::size_t length = 0;
    if (LetterAt(s.substr(i), length) == 0) return false;
    i += length;
    while (i < s.size() && (s[i] == '.' || s[i] == ')')) ++i;
    if (i < s.size() && kBetween.find(s[i]) == std::string_view::npos) return false;
    any = true;
  }
}

// The header row of a table of keys: «№ | Ответ», «Вопрос | Правильный ответ».
bool IsKeyTableHeader(std::string_view line) {
  static constexpr std::string_view kWords[] = {"№", "Номер", "номер", "Вопрос", "вопрос", "вопроса", "Правильный", "правильный",
                                                "Верный", "верный", "Ответ", "ответ", "ответа", "вариант"};
  bool answer = false;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    const std::string_view word = line.substr(at, end - at);
    if (!word.empty() && std::find(std::begin(kWords), std::end(kWords), word) == std::end(kWords)) return false;
    answer = answer || word.starts_with("Ответ") || word.starts_with("ответ");
    at = end + 1;
  }
  return answer;
}

bool IsKeyHeading(std::string_view line, std::string_view& rest) {
  for (const std::string_view heading : {"Ответы", "ответы", "Правильные ответы", "Ключ", "ключ", "ОТВЕТЫ", "КЛЮЧ"}) {
    if (line.starts_with(heading)) {
      rest = line.substr(heading.size());
      return true;
    }
  }
  rest = {};
  return IsKeyTableHeader(line);
}

}  // namespace

// The list of answers begins at its heading, or (after a whole question) at
// a line of keys alone.
bool NumberedQuestions::KeysBegin(const TestLine& line, std::string_view content, std::string_view& rest) const {
  if (IsKeyHeading(content, rest)) return true;
  return draft_ && draft_->options.size() >= kOptions && line.level < 0 && OnlyKeys(content);
}

void NumberedQuestions::Take(const TestLine& line) {
  const std::string_view content = Trimmed(line.text);
  if (content.empty()) return;
  std::string_view rest;
  if (inKeys_ || KeysBegin(line, content, rest)) {
    if (!inKeys_) End();
    inKeys_ = true;
    TakeKeys(rest.empty() ? content : rest, keys_);
    return;
  }
  // An item of a list under its question's, or of bullets, is an option
  // whatever it says.
  if (draft_ && ((draft_->level >= 0 && line.level > draft_->level) || line.bullet)) {
    const std::string_view body = Trimmed(line.body);
    const std::optional<OptionLine> option = OptionAt(body);
    return AddOption(option ? option->text : body, option && option->mark ? &*option : nullptr, line.emphasised);
  }
  const std::optional<Start> start = QuestionStart(content);
  if (start && !(draft_ && NumberedOption(*start))) return Begin(line.number, *start, line.level);
  if (!draft_) return;  // a title or a word before the first question
  if (const std::optional<OptionLine> option = OptionAt(content); option && OptionFits(*option)) {
    draft_->numbered = draft_->numbered || (content.front() >= '1' && content.front() <= '4');
    return AddOption(option->text, &*option, line.emphasised);
  }
  if (start) {  // "2)" under a question numbered with a point: its second option
    draft_->numbered = true;
    return AddOption(start->rest, nullptr, line.emphasised);
  }
  // A line more of the question, or of its last option. A document's
  // paragraph is never an option's second line: after the options, it is
  // a word between questions.
  if (document_ && !draft_->options.empty()) return;
  std::string& text = draft_->options.empty() ? draft_->text : draft_->options.back().text;
  if (!draft_->options.empty() || !IsInstruction(content)) text.append(text.empty() ? "" : " ").append(content);
}

// Each question judged in the order read, once the key list, if any, is.
void NumberedQuestions::Finish() {
  End();
  for (Draft& draft : drafts_) Judge(draft);
  drafts_.clear();
}

void NumberedQuestions::AddOption(std::string_view text, const OptionLine* option, bool emphasised) {
  const bool mark = option != nullptr && option->mark;
  draft_->marked = draft_->marked || mark;
  draft_->options.push_back({std::string(text), mark && option->right, emphasised});
}

// A numbered line under a question numbered with a point is its next option.
bool NumberedQuestions::NumberedOption(const Start& start) const {
  return start.parenthesis && draft_->pointed && !start.rest.empty() &&
         start.number == static_cast<int>(draft_->options.size()) + 1 && (draft_->options.empty() || draft_->numbered);
}

// A lettered option fits where its letter is the next one; a marked one anywhere.
bool NumberedQuestions::OptionFits(const OptionLine& option) const {
  return option.letter == 0 || option.mark || option.letter == static_cast<int>(draft_->options.size()) + 1;
}

void NumberedQuestions::Begin(long line, const Start& start, int level) {
  End();
  draft_ = Draft{line, start.number, start.pointed, level, IsInstruction(start.rest) ? std::string() : std::string(start.rest), {}, false, false};
}

// Questions past the 100 000th are not kept waiting for the key list:
// they are told as skipped, and memory stays bounded whatever the file.
void NumberedQuestions::End() {
  constexpr std::size_t kKept = 100000;
  if (!draft_) return;
  anyOptions_ = anyOptions_ || !draft_->options.empty();
  if (drafts_.size() < kKept) {
    drafts_.push_back(std::move(*draft_));
  } else {
    Note(bank_, Skip(draft_->line, draft_->text, "в файле больше 100 000 вопросов, дальше они не читаются"));
  }
  draft_.reset();
}

// The right option is the one marked; else the one the key list names;
// else, in a document, the ones in bold or underlined, where not all are.
void NumberedQuestions::Judge(Draft& draft) {
  const auto key = keys_.find(draft.number);
  const std::size_t emphasised = static_cast<std::size_t>(
      std::count_if(draft.options.begin(), draft.options.end(), [](const Option& o) { return o.emphasised; }));
  if (draft.marked) {
  } else if (key != keys_.end() && key->second <= static_cast<int>(draft.options.size())) {
    draft.options[static_cast<std::size_t>(key->second - 1)].right = true;
  } else if (emphasised < draft.options.size()) {
    for (Option& option : draft.options) option.right = option.emphasised;
  }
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
    const char* none = document_ ? "верный вариант не отмечен ни знаком, ни жирным шрифтом или подчёркиванием, ни в списке ответов"
                                 : "верный вариант не отмечен ни знаком, ни в списке ответов";
    return Note(bank_, Skip(draft.line, draft.text, rights == 0 ? none : "верных вариантов " + std::to_string(rights) + ", а в тесте он один"));
  }
  BankQuestion question;
  question.line = draft.line;
  question.text = draft.text;
  for (std::size_t i = 0; i < kOptions; ++i) question.options[i] = draft.options[i].text;
  question.right = right;
  Keep(bank_, std::move(question), draft.text);
}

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
  NumberedQuestions reader(bank, false);
  ForEachLine(text, [&reader](const Line& line) {
    reader.Take({line.number, line.text, line.text});
    return true;
  });
  reader.Finish();
}

}  // namespace BankReading
