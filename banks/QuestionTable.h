#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "BankReading.h"

namespace BankReading {

struct TableRow {
  long line = 0;  // the row's number, or the line it starts on
  std::vector<std::string> fields;
};

// A test kept as a table, in a spreadsheet or a document: a header row
// naming the columns, in Russian or English (the question, four options, the
// right one, maybe a picture), then a question a row, the right one as its
// number, its letter or its text.
class QuestionTable {
 public:
  // Whether `row` names the columns; the rows after it are then questions.
  bool TakeHeader(const TableRow& row);

  // Whether `row`, with no header above it, is a question in the columns
  // teachers keep one in: the question, four options, and the right one
  // named by its number, letter or text. The rows are then read so.
  bool TakeUnnamed(const TableRow& row);

  void Take(const TableRow& row, Bank& bank) const;

 private:
  int question_ = -1;
  std::array<int, kOptions> options_{-1, -1, -1, -1};
  int right_ = -1;
};

// The rows of CSV text, split at whichever of «;», a tab and «,» its first
// line has most of, quoted as spreadsheets quote (CsvTable.cpp).
void ForEachCsvRow(std::string_view text, const std::function<void(const TableRow&)>& take);

// A sheet's rows as a question table: its header row among the first ones,
// as a title may stand above it, then the questions; or, with no header,
// questions from the first row in the columns teachers keep them in.
class SheetQuestions {
 public:
  explicit SheetQuestions(Bank& bank) : bank_(bank) {}

  void Take(const TableRow& row);
  // Whether a header row was found.
  bool Found() const { return found_; }

 private:
  static constexpr int kHeaderWithin = 10;

  Bank& bank_;
  QuestionTable table_;
  bool found_ = false;
  int looked_ = 0;
};

}  // namespace BankReading
