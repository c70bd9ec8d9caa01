/*
 * Turns the rows of a table into questions of a Bank. Rows come one at a time: until the columns
 * are known each is tried as a header, the first non-blank one before that as a question in the
 * usual column order. Once the columns are settled they stay so, and every later row is read by
 * them into a usable question or a skipped one with its reason. Column positions count from 0 with
 * -1 for not found, while options are numbered from 1.
 */
#include "QuestionTable.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "Utf8.h"

namespace BankReading {
namespace {

// A header's or a key's word in lower case, Russian's letters as well as
// Latin ones: «Вопрос» and «вопрос» name one column.
std::string LowerWord(std::string_view s) { return Utf8::Lowered(Trimmed(s)); }

bool StartsWithAny(const std::string& word, std::initializer_list<std::string_view> starts) {
  for (const std::string_view start : starts) {
    if (word.starts_with(start)) return true;
  }
  return false;
}

// The option a header names, from 1: «Вариант 2», «Ответ 2», «Option B», «B»; 0 for none.
int OptionHeader(const std::string& word) {
  if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'd') return word[0] - 'a' + 1;
  if (!StartsWithAny(word, {"вариант", "ответ", "option", "answer", "choice"})) return 0;
  // The last byte is enough: «Ответ 2» gives 2, "Option B" gives 2, and a bare «Ответ» ends in a
  // byte of a Cyrillic letter, so it gives 0.
  const char last = word.back();
  if (last >= '1' && last <= '4') return last - '0';
  if (last >= 'a' && last <= 'd') return last - 'a' + 1;
  return 0;
}

// The right option a cell names: its number, its letter, or its very text;
// 0 for none, and -1 where it is the number of one option and the text of
// another («2» among the options «4», «3», «2», «1»), as no one can say which.
int RightOf(std::string_view cell, const std::array<std::string, kOptions>& options) {
  const std::string word = LowerWord(cell);
  constexpr std::array<std::array<std::string_view, 4>, 3> kNames = {{
      {"1", "2", "3", "4"}, {"а", "б", "в", "г"}, {"a", "b", "c", "d"},
  }};
  int named = 0;
  for (const auto& names : kNames) {
    for (std::size_t i = 0; i < names.size() && named == 0; ++i) {
      if (word == names[i]) named = static_cast<int>(i) + 1;
    }
  }
  int written = 0;
  for (std::size_t i = 0; i < options.size() && written == 0; ++i) {
    // Unlike the names above, the text is matched with its case kept, and the first of equal
    // options wins. An empty cell is ruled out first, or it would match an empty option.
    if (!Trimmed(cell).empty() && Trimmed(cell) == Trimmed(options[i])) written = static_cast<int>(i) + 1;
  }
  if (named != 0 && written != 0 && named != written) return -1;
  return named != 0 ? named : written;
}

// A row shorter than the header gives empty text for its missing cells.
std::string Cell(const TableRow& row, int column) {
  return column >= 0 && column < static_cast<int>(row.fields.size()) ? Collapsed(row.fields[static_cast<std::size_t>(column)]) : std::string();
}

}  // namespace

// Starts from a clean state, so columns found in a rejected row don't leak into the next try.
bool QuestionTable::TakeHeader(const TableRow& row) {
  *this = {};
  for (std::size_t i = 0; i < row.fields.size(); ++i) {
    const std::string word = LowerWord(row.fields[i]);
    const int index = static_cast<int>(i);
    if (const int option = OptionHeader(word); option != 0) {
      options_[static_cast<std::size_t>(option - 1)] = index;
    } else if (StartsWithAny(word, {"верн", "правильн", "ключ", "right", "correct", "key"})) {
      if (right_ < 0) right_ = index;  // «Ключевые слова» further on is no key
    } else if (StartsWithAny(word, {"вопрос", "текст вопроса", "question", "text"})) {
      if (question_ < 0) question_ = index;
    }
  }
  for (const int o : options_) {
    if (o < 0) return false;
  }
  return question_ >= 0 && right_ >= 0;
}

bool QuestionTable::TakeUnnamed(const TableRow& row) {
  if (row.fields.size() < 2 + kOptions) return false;
  std::array<std::string, kOptions> options;
  for (std::size_t o = 0; o < kOptions; ++o) options[o] = Collapsed(row.fields[o + 1]);
  // Columns are set only after this check, so a refused row leaves the table as it was. With
  // options 10, 20, 30, 40 and a sixth cell of 20, RightOf gives 2 and the row is taken.
  if (Trimmed(row.fields[0]).empty() || RightOf(row.fields[1 + kOptions], options) <= 0) return false;
  question_ = 0;
  for (int o = 0; o < kOptions; ++o) options_[static_cast<std::size_t>(o)] = o + 1;
  right_ = 1 + kOptions;
  return true;
}

void QuestionTable::Take(const TableRow& row, Bank& bank) const {
  const bool blank = std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return Trimmed(f).empty(); });
  if (blank) return;
  BankQuestion q;
  q.line = row.line;
  q.text = Cell(row, question_);
  for (std::size_t o = 0; o < kOptions; ++o) q.options[o] = Cell(row, options_[o]);
  const long options = std::count_if(q.options.begin(), q.options.end(), [](const std::string& o) { return !ShowsNothing(o); });
  if (options < kOptions) {
    return Note(bank, Skip(q.line, q.text, "вариантов " + std::to_string(options) + ", а в тесте их четыре"));
  }
  const std::string right = Cell(row, right_);
  q.right = RightOf(right, q.options);
  if (q.right == -1) {
    return Note(bank, Skip(q.line, q.text, "верный вариант «" + right + "» — номер одного варианта и текст другого: неясно, который верен"));
  }
  if (q.right == 0) {
    return Note(bank, Skip(q.line, q.text,
                           right.empty() ? "не указан верный вариант"
                                         : "верный вариант «" + right + "» — не номер, не буква и не текст одного из вариантов"));
  }
  // Copied first, as the move may empty q.text.
  const std::string start = q.text;
  Keep(bank, std::move(q), start);
}

void SheetQuestions::Take(const TableRow& row) {
  if (found_) return table_.Take(row, bank_);
  const bool blank = std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return Trimmed(f).empty(); });
  // Blank rows don't use up the tries; after ten others without a header, the rest of the sheet is
  // passed over.
  if (blank || looked_ >= kHeaderWithin) return;
  // The count grows even when the row is refused, so only the first non-blank row can be taken
  // without a header. It is itself a question and is read at once, whereas a header row yields
  // none.
  if (looked_++ == 0 && table_.TakeUnnamed(row)) {
    found_ = true;
    return table_.Take(row, bank_);
  }
  found_ = table_.TakeHeader(row);
}

}  // namespace BankReading
