// Tests kept in a spreadsheet and saved as CSV, read as a question table
// (QuestionTable.h). Fields are split at «;», «,» or a tab, whichever the header
// row is split by, and may be quoted as spreadsheets quote them ("" for a
// quote, line breaks within).
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "QuestionTable.h"

namespace BankReading {
namespace {

// The rows of `text`, each from the line it starts on, split at `separator`.
class Rows {
 public:
  Rows(std::string_view text, char separator) : text_(text), separator_(separator) {}

  std::optional<TableRow> Next() {
    if (at_ >= text_.size()) return std::nullopt;
    TableRow row{line_, {std::string()}};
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

// The separator the header row is split by: the one of «;», tab and «,» that
// gives it a whole set of columns.
std::optional<std::pair<char, QuestionTable>> HeaderOf(std::string_view text) {
  for (const char separator : {';', '\t', ','}) {
    Rows rows(text, separator);
    const std::optional<TableRow> header = rows.Next();
    if (!header) return std::nullopt;
    QuestionTable table;
    if (table.TakeHeader(*header)) return std::pair(separator, table);
  }
  return std::nullopt;
}

}  // namespace

bool LooksLikeCsvTable(std::string_view text) { return HeaderOf(text).has_value(); }

void ForEachCsvRow(std::string_view text, const std::function<void(const TableRow&)>& take) {
  const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
  char separator = ';';
  for (const char c : {'\t', ','}) {
    if (std::count(first.begin(), first.end(), c) > std::count(first.begin(), first.end(), separator)) separator = c;
  }
  Rows rows(text, separator);
  for (std::optional<TableRow> row = rows.Next(); row; row = rows.Next()) take(*row);
}

void ReadCsvTable(std::string_view text, Bank& bank) {
  const std::optional<std::pair<char, QuestionTable>> header = HeaderOf(text);
  if (!header) return;
  Rows rows(text, header->first);
  rows.Next();
  for (std::optional<TableRow> row = rows.Next(); row; row = rows.Next()) header->second.Take(*row, bank);
}

}  // namespace BankReading
