// Tests kept in a spreadsheet and saved as CSV: a header row naming the
// columns, in Russian or English (the question, four options, the right
// one), then a question a row; the right one as its number, its letter or
// its text. Fields are split at «;», «,» or a tab, whichever the header
// row is split by, and may be quoted as spreadsheets quote them ("" for a
// quote, line breaks within).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BankReading.h"
#include "Utf8.h"

namespace BankReading {
namespace {

struct Row {
  long line = 0;
  std::vector<std::string> fields;
};

// The rows of `text`, each from the line it starts on, split at `separator`.
class Rows {
 public:
  Rows(std::string_view text, char separator) : text_(text), separator_(separator) {}

  std::optional<Row> Next() {
    if (at_ >= text_.size()) return std::nullopt;
    Row row{line_, {std::string()}};
    bool quoted = false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (quoted) {
        if (c == '"' && at_ < text_.size() && text_[at_] == '"') {
          row.fields.back() += '"';
          ++at_;
        } else if (c == '"') {
          quoted = false;
        } else {
          if (c == '\n') ++line_;
          row.fields.back() += c;
        }
      } else if (c == '"' && Trimmed(row.fields.back()).empty()) {
        row.fields.back().clear();
        quoted = true;
      } else if (c == separator_) {
        row.fields.emplace_back();
      } else if (c == '\r' || c == '\n') {
        if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
        ++line_;
        return row;
      } else {
        row.fields.back() += c;
      }
    }
    return row;
  }

 private:
  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  long line_ = 1;
};

// A header's or a key's word in lower case, Russian's letters as well as
// Latin ones: «Вопрос» and «вопрос» name one column.
std::string LowerWord(std::string_view s) {
  const std::string ascii = Lowered(Trimmed(s));
  std::string out;
  for (std::size_t at = 0; at < ascii.size();) {
    char32_t c = Utf8::Next(ascii, at);
    if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
    if (c == U'Ё') c = U'ё';
    Utf8::Append(out, c);
  }
  return out;
}

// Which column holds what: the question, the four options, the right one.
struct Columns {
  int question = -1;
  std::array<int, kOptions> options{-1, -1, -1, -1};
  int right = -1;

  bool Whole() const {
    for (const int o : options) {
      if (o < 0) return false;
    }
    return question >= 0 && right >= 0;
  }
};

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
  const char last = word.back();
  if (last >= '1' && last <= '4') return last - '0';
  if (last >= 'a' && last <= 'd') return last - 'a' + 1;
  return 0;
}

Columns ColumnsOf(const Row& header) {
  Columns columns;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string word = LowerWord(header.fields[i]);
    const int index = static_cast<int>(i);
    if (const int option = OptionHeader(word); option != 0) {
      columns.options[static_cast<std::size_t>(option - 1)] = index;
    } else if (StartsWithAny(word, {"верн", "правильн", "ключ", "right", "correct", "key"})) {
      columns.right = index;
    } else if (StartsWithAny(word, {"вопрос", "текст вопроса", "question", "text"}) && columns.question < 0) {
      columns.question = index;
    }
  }
  return columns;
}

// The separator the header row is split by: the one of «;», tab and «,» that
// gives it a whole set of columns.
std::optional<std::pair<char, Columns>> HeaderOf(std::string_view text) {
  for (const char separator : {';', '\t', ','}) {
    Rows rows(text, separator);
    const std::optional<Row> header = rows.Next();
    if (!header) return std::nullopt;
    const Columns columns = ColumnsOf(*header);
    if (columns.Whole()) return std::pair(separator, columns);
  }
  return std::nullopt;
}

// The right option a cell names: its number, its letter, or its very text.
int RightOf(std::string_view cell, const std::array<std::string, kOptions>& options) {
  const std::string word = LowerWord(cell);
  constexpr std::array<std::array<std::string_view, 4>, 3> kNames = {{
      {"1", "2", "3", "4"}, {"а", "б", "в", "г"}, {"a", "b", "c", "d"},
  }};
  for (const auto& names : kNames) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (word == names[i]) return static_cast<int>(i) + 1;
    }
  }
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!Trimmed(cell).empty() && Trimmed(cell) == Trimmed(options[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string Cell(const Row& row, int column) {
  return column < static_cast<int>(row.fields.size()) ? Collapsed(row.fields[static_cast<std::size_t>(column)]) : std::string();
}

}  // namespace

bool LooksLikeCsvTable(std::string_view text) { return HeaderOf(text).has_value(); }

void ReadCsvTable(std::string_view text, Bank& bank) {
  const std::optional<std::pair<char, Columns>> header = HeaderOf(text);
  if (!header) return;
  const Columns& columns = header->second;
  Rows rows(text, header->first);
  rows.Next();
  for (std::optional<Row> row = rows.Next(); row; row = rows.Next()) {
    if (row->fields.size() == 1 && Trimmed(row->fields[0]).empty()) continue;  // a blank line
    BankQuestion q;
    q.line = row->line;
    q.text = Cell(*row, columns.question);
    for (std::size_t o = 0; o < kOptions; ++o) q.options[o] = Cell(*row, columns.options[o]);
    const std::string right = Cell(*row, columns.right);
    q.right = RightOf(right, q.options);
    if (q.right == 0) {
      Note(bank, Skip(q.line, q.text,
                      right.empty() ? "не указан верный вариант"
                                    : "верный вариант «" + right + "» — не номер, не буква и не текст одного из вариантов"));
      continue;
    }
    const std::string start = q.text;
    Keep(bank, std::move(q), start);
  }
}

}  // namespace BankReading
