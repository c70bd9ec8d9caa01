#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "NumberedQuestions.h"
#include "QuestionBank.h"

namespace BankReading {

// A paragraph of a Word or LibreOffice document, as a test is read from it.
struct Paragraph {
  long number = 0;    // from 1, in the document's order, those of tables among them
  std::string label;  // the number or letter its list shows, "1.", "а)"; "" for none or a bullet
  std::string text;
  int level = -1;     // its depth in a list, from 0; -1 when in none
  bool bullet = false;
  bool emphasised = false;  // most of its letters bold or underlined
};

using TableCell = std::vector<Paragraph>;
using DocumentTable = std::vector<std::vector<TableCell>>;

// A paragraph's text as it is read, run by run, and how much of it is
// emphasised.
class ParagraphText {
 public:
  void Add(std::string_view text, bool emphasised);
  // The text read, its white space as a page shows it, into `paragraph`;
  // emphasised when more than half its letters are.
  void Into(Paragraph& paragraph) const;

 private:
  std::string text_;
  long letters_ = 0;
  long emphasised_ = 0;
};

// How a list counts: the styles Word and LibreOffice number lists in.
enum class CounterStyle { Decimal, LowerLatin, UpperLatin, LowerRussian, UpperRussian, LowerRoman, UpperRoman, Bullet, None };

// `value` as the style writes it: 3 as "3", "c", "C", "в", "В", "iii", "III".
std::string CounterText(int value, CounterStyle style);

// A document's paragraphs and tables, in order, read as a test: numbered
// questions in its text, and tables either of questions (a header row
// naming the columns) or of lines of the test, a row a line.
class DocumentQuestions {
 public:
  explicit DocumentQuestions(Bank& bank) : bank_(bank), numbered_(bank, true) {}

  // A table's start and end, and its rows' and cells'. A table in another's
  // cell is that cell's text.
  void BeginTable();
  void BeginRow();
  void BeginCell();
  void EndTable();

  // The next paragraph, of the text or of the table's cell; it is numbered
  // here, in the document's order.
  void Take(Paragraph paragraph);

  // False when nothing in the document was a question or like one.
  bool Finish();

 private:
  // A table's paragraphs past this many are dropped: a question table of
  // thousands of questions has tens of thousands.
  static constexpr long kTableParagraphs = 200000;

  void Line(const Paragraph& paragraph);
  void TakeTable();
  void TakeRow(const std::vector<TableCell>& row);

  Bank& bank_;
  NumberedQuestions numbered_;
  bool questionTable_ = false;
  long paragraphs_ = 0;
  int tables_ = 0;  // open, one inside another
  DocumentTable table_;
  long tableParagraphs_ = 0;
};

}  // namespace BankReading
