#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A bank of questions in one of Moodle's formats, GIFT, Aiken or Moodle
// XML, read as Moodle reads it, or a test typed as teachers type one
// (numbered questions, their options marked or keyed) or kept in a
// spreadsheet saved as CSV, or the same in a Word or LibreOffice document
// or a workbook, keeping the multiple-choice questions the test can give:
// four options, one of them right. Text is UTF-8 throughout.
enum class BankFormat { Gift, Aiken, MoodleXml, Numbered, CsvTable, WordDocument, OpenDocumentText, ExcelWorkbook, OpenDocumentSheet };

struct BankQuestion {
  long line = 0;  // where it starts in the bank, from 1: a line, a document's paragraph, a sheet's row
  std::string text;
  std::array<std::string, 4> options;
  int right = 0;  // 1 to 4
};

// A question of the bank the test cannot give, and why.
struct SkippedQuestion {
  long line = 0;
  std::string start;  // its title or first words
  std::string why;
};

struct Bank {
  BankFormat format = BankFormat::Gift;
  std::vector<BankQuestion> usable;
  std::vector<SkippedQuestion> skipped;  // the first thousand
  long long moreSkipped = 0;             // skipped beyond those
};

// The format `text` is a bank in, judged by what it holds; none for text
// that is neither, such as a question file of the program's own.
std::optional<BankFormat> BankFormatOf(std::string_view text);

// A bank's questions. An office file's `text` is its bytes, and a
// FileError tells of a damaged one or one with no test in it.
Bank ReadBank(std::string_view text, BankFormat format);

// The format's name as messages give it: "GIFT", "Aiken", "Moodle XML".
const char* BankFormatName(BankFormat format);

// What the place a question starts at is called in the format: "строка",
// or "абзац" in a document.
const char* BankPlaceName(BankFormat format);

// The questions `--pick` names, "1,4,7-14", by their numbers among the
// usable ones, in the order given; or, when the list is malformed or names a
// number outside 1 to `usable`, what is wrong with it.
struct Pick {
  std::vector<int> numbers;
  std::string wrong;
};
Pick ParsePick(std::string_view list, int usable);
