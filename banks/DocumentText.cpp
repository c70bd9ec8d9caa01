/*
 * Turns a document's paragraphs and tables into questions. A caller gathers runs in ParagraphText,
 * writes list labels with CounterText and hands paragraphs and table boundaries to
 * DocumentQuestions in document order. Paragraphs outside tables go straight on to numbered_ as
 * lines; those in a table wait in table_ until the outermost one ends, as its first row decides
 * how the rest is read. Finish comes last. Both ways fill the same Bank.
 */
#include "DocumentText.h"

#include <algorithm>
#include <array>

#include "BankReading.h"
#include "QuestionTable.h"

namespace BankReading {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The letters of the alphabets lists count in; Word's Russian list leaves
// out ё, й, ъ, ы and ь, as lists are lettered in Russian.
constexpr std::array<std::string_view, 26> kLatin = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                     "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 28> kRussian = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н", "о",
                                                       "п", "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "э", "ю", "я"};
// A table of its own, as Cyrillic letters take two bytes in UTF-8 and cannot be shifted to upper
// case like the Latin ones. Its order must match kRussian.
constexpr std::array<std::string_view, 28> kRussianUpper = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О",
                                                            "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Э", "Ю", "Я"};

// Past the alphabet's end a letter doubles: y, z, aa, bb.
template <std::size_t N>
std::string Lettered(int value, const std::array<std::string_view, N>& letters) {
  // `value` must be at least 1, which CounterText sees to. In Latin, 28 gives index 27, so letter
  // 1 is written twice: "bb". Four letters are the most, so 105 reads "aaaa" just as 79 does.
  const std::size_t index = static_cast<std::size_t>(value - 1);
  std::string out;
  for (std::size_t i = 0; i <= std::min<std::size_t>(index / N, 3); ++i) out.append(letters[index % N]);
  return out;
}

std::string Roman(int value, bool upper) {
  static constexpr std::pair<int, std::string_view> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                                 {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                                 {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string out;
  // Largest first, with pairs such as "iv" in their place among the rest, so plain subtraction is
  // enough: 49 takes "xl", then "ix".
  for (const auto& [worth, digits] : kDigits) {
    for (; value >= worth; value -= worth) out.append(digits);
  }
  if (upper) std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
  return out;
}

// Whether a paragraph is a bare list label that a table's next cell
// continues: "1.", "а)".
bool IsLabel(const Paragraph& p) { return p.text.empty() && !p.label.empty(); }

}  // namespace

void ParagraphText::Add(std::string_view text, bool emphasised) {
  for (const char c : text) {
    // A letter is a byte that starts a character and is not a space.
    if (!IsSpace(c) && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++letters_;
      emphasised_ += emphasised;
    }
  }
  text_.append(text);
}

void ParagraphText::Into(Paragraph& paragraph) const {
  // Collapsed only here, over the whole text, as a stretch of white space may begin in one run and
  // end in the next.
  paragraph.text = Collapsed(text_);
  // Exactly half is not enough: 5 of 10 letters leave it plain, 6 make it emphasised.
  paragraph.emphasised = letters_ > 0 && emphasised_ * 2 > letters_;
}

std::string CounterText(int value, CounterStyle style) {
  // Letters and Roman numerals begin at 1, so a zero in those styles is written in digits;
  // Lettered would otherwise index from below the alphabet.
  if (value < 1 && style != CounterStyle::Decimal) style = CounterStyle::Decimal;
  switch (style) {
    case CounterStyle::Decimal: return std::to_string(value);
    case CounterStyle::LowerLatin: return Lettered(value, kLatin);
    case CounterStyle::UpperLatin: {
      std::string out = Lettered(value, kLatin);
      std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
      return out;
    }
    case CounterStyle::LowerRussian: return Lettered(value, kRussian);
    case CounterStyle::UpperRussian: return Lettered(value, kRussianUpper);
    // Thousands are written by repeating "m", so larger numbers go in digits to keep the label
    // short.
    case CounterStyle::LowerRoman: return value < 4000 ? Roman(value, false) : std::to_string(value);
    case CounterStyle::UpperRoman: return value < 4000 ? Roman(value, true) : std::to_string(value);
    case CounterStyle::Bullet:
    case CounterStyle::None: return "";
  }
  return "";
}

void DocumentQuestions::BeginTable() {
  // Only the outermost table starts afresh. An inner one just deepens the count, and its rows and
  // cells are ignored, so its paragraphs land in the outer cell still open.
  if (++tables_ > 1) return;
  table_.clear();
  tableParagraphs_ = 0;
}

void DocumentQuestions::BeginRow() {
  if (tables_ == 1) table_.emplace_back();
}

void DocumentQuestions::BeginCell() {
  if (tables_ == 1 && !table_.empty()) table_.back().emplace_back();
}

void DocumentQuestions::EndTable() {
  // An end without a start changes nothing.
  if (tables_ > 0 && --tables_ == 0) TakeTable();
}

void DocumentQuestions::Take(Paragraph paragraph) {
  // Counted before anything can be dropped, so later paragraphs keep their place in the document.
  paragraph.number = ++paragraphs_;
  if (tables_ == 0) return Line(paragraph);
  if (table_.empty() || table_.back().empty() || tableParagraphs_ >= kTableParagraphs) return;
  ++tableParagraphs_;
  table_.back().back().push_back(std::move(paragraph));
}

void DocumentQuestions::Line(const Paragraph& paragraph) {
  const std::string text = paragraph.label.empty() ? paragraph.text : paragraph.label + " " + paragraph.text;
  numbered_.Take({paragraph.number, text, paragraph.text, paragraph.level, paragraph.bullet, paragraph.emphasised});
}

void DocumentQuestions::TakeTable() {
  if (table_.empty()) return;
  // The text of a cell, its paragraphs one after another.
  const auto cellText = [](const TableCell& cell) {
    std::string text;
    for (const Paragraph& p : cell) text.append(text.empty() ? "" : " ").append(p.label).append(p.label.empty() ? "" : " ").append(p.text);
    return text;
  };
  const auto row = [&](const std::vector<TableCell>& cells) {
    TableRow out;
    for (const TableCell& cell : cells) {
      // The row is placed by the first paragraph in it; numbers start at 1, so 0 still means none
      // found.
      if (out.line == 0 && !cell.empty()) out.line = cell.front().number;
      out.fields.push_back(cellText(cell));
    }
    return out;
  };
  QuestionTable questions;
  // Under a header the rows go to bank_ directly, past numbered_. Without one, the first row is a
  // line of the test like the others.
  if (questions.TakeHeader(row(table_.front()))) {
    questionTable_ = true;
    for (std::size_t r = 1; r < table_.size(); ++r) questions.Take(row(table_[r]), bank_);
  } else {
    for (const std::vector<TableCell>& cells : table_) TakeRow(cells);
  }
  table_.clear();
}

// A row of single paragraphs is one line of the test, its cells a space
// apart («3 | г», «а) | Париж»); any other row's paragraphs are lines each.
void DocumentQuestions::TakeRow(const std::vector<TableCell>& row) {
  const bool single = std::all_of(row.begin(), row.end(), [](const TableCell& cell) { return cell.size() <= 1; });
  if (!single) {
    for (const TableCell& cell : row) {
      for (const Paragraph& p : cell) Line(p);
    }
    return;
  }
  Paragraph line;
  const Paragraph* longest = nullptr;
  for (const TableCell& cell : row) {
    if (cell.empty() || (cell.front().text.empty() && cell.front().label.empty())) continue;
    const Paragraph& p = cell.front();
    if (line.number == 0) line.number = p.number;
    line.text.append(line.text.empty() ? "" : " ").append(p.label);
    if (!p.label.empty() && !p.text.empty()) line.text.append(" ");
    line.text.append(p.text);
    // The longest text speaks for the row's emphasis, so a bold "а)" beside a plain "Париж" does
    // not mark the option. Bare list labels are left out, and of equal lengths the first wins.
    if (!IsLabel(p) && (longest == nullptr || p.text.size() > longest->text.size())) longest = &p;
  }
  if (line.number == 0) return;
  line.emphasised = longest != nullptr && longest->emphasised;
  // The labels are already within the text, so this paragraph has none of its own and keeps level
  // -1.
  Line(line);
}

bool DocumentQuestions::Finish() {
  // Finished before the bank is looked at, so that questions added at this point count. A table
  // with a proper header is enough for true, even if none of its rows was usable.
  numbered_.Finish();
  return questionTable_ || !bank_.usable.empty() || numbered_.AnyOptions();
}

}  // namespace BankReading
