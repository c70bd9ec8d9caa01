#pragma once

#include <string>
#include <string_view>

#include "QuestionBank.h"

// What the readers of the bank formats share: lines, white space, HTML made
// plain, and the noting of a skipped question.
namespace BankReading {

inline constexpr int kOptions = 4;

struct Line {
  long number = 0;
  std::string_view text;
};

// Hands each line to `take` until it returns false; lines end at CR LF, LF
// or CR, as text from any editor does. Nothing is kept: a bank of blank
// lines costs no more memory than one of questions.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  long number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (!take(Line{number++, text.substr(0, end)})) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
}

bool Blank(std::string_view s);
// Whether a text shows nothing: only spaces, the no-break ones of a page
// (&#160;) and the zero-width ones among them. Such an option is none.
bool ShowsNothing(std::string_view text);
std::string_view Trimmed(std::string_view s);

// Runs of white space, line breaks among them, become one space, as a page
// shows them; the ends are trimmed.
std::string Collapsed(std::string_view s);

// Plain text over several lines as one: each line break a space (or none
// beside a space already there), spaces within kept, the ends trimmed.
std::string JoinedLines(std::string_view s);

// `s` with its ASCII letters in lower case, as markup's names and words
// are compared.
std::string Lowered(std::string_view s);

// Where a tag of XML or HTML whose name starts at `from` ends: the first >
// outside quotes, as a quoted value may hold one; npos where none does.
std::size_t TagEnd(std::string_view markup, std::size_t from);

// HTML as its words, read as a browser's tokenizer reads them: tags dropped,
// a < that starts none kept as text, block elements and <br> a space apart
// from the words about them, comments, styles and scripts gone, HTML's named
// character references and &#NN; &#xHH; read (any other & is text); and
// whether it shows a picture, which plain text cannot.
struct HtmlText {
  std::string text;
  bool picture = false;
};
HtmlText PlainFromHtml(std::string_view html);

// Why a question whose HTML shows a picture is skipped.
inline constexpr const char* kPictureSkipped = "в вопросе рисунок, а тест показывает только текст";

// A skipped question, with a start of its text short enough for one line.
SkippedQuestion Skip(long line, std::string_view start, std::string why);

// A question read whole: usable, or skipped with why (an empty text, a
// control character in one).
void Keep(Bank& bank, BankQuestion question, std::string_view start);

// The first skipped questions are kept to be told one by one; the rest, in a
// bank of a great many, are only counted.
void Note(Bank& bank, SkippedQuestion skipped);

// Moodle XML's questions, of which the multiple-choice ones with four
// options and one at 100 % are usable.
void ReadMoodleXml(std::string_view text, Bank& bank);

// A test as teachers type one: numbered questions and their options, the
// right one marked or given in a list of answers (NumberedText.cpp).
bool LooksNumbered(std::string_view text);
void ReadNumberedText(std::string_view text, Bank& bank);

// A test kept in a spreadsheet and saved as CSV: a header row naming the
// question, the four options and the right one, a question a row (CsvTable.cpp).
bool LooksLikeCsvTable(std::string_view text);
void ReadCsvTable(std::string_view text, Bank& bank);

}  // namespace BankReading
