#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ClassGrades.h"
#include "ClassResults.h"
#include "JournalReport.h"

// The class's results as one self-contained HTML page: no script, nothing
// loaded from elsewhere, laid out for A4. It is written in three parts so
// that a journal of any size streams through: the start (the summary and its
// charts, then the head of the table), a row per test, and the end.
namespace ResultsPage {

// Text made safe to put in the page, as an element's content or an
// attribute's value.
std::string Escape(std::string_view text);

// What the page says at its top: the files it was made from, and when.
struct Heading {
  std::string journal;
  std::string keyFile;  // empty without a key
  std::string madeOn;   // "23.12.2026, 20:01"
  std::vector<std::string> notices;  // what the reading said of the journal as a whole
};

// The notes the rows have had, numbered as they first come: a row's cell
// gives only its note's number, and the end of the table each note in full,
// once. There are few kinds of note, so this stays small.
class Notes {
 public:
  // "примечание 1" for the first note seen, and so on; empty for none.
  std::string Mark(const std::string& note);
  const std::vector<std::string>& Seen() const { return seen_; }

 private:
  std::vector<std::string> seen_;
};

// `key` may be null: then there is no marking of answers and no chart of
// the questions.
std::string Start(const Heading& heading, const ClassSummary& summary, const AnswerKey* key);
// `listed`, where there is a class list, is what it says of the name: the
// listed one, or «нет в списке», shown under the name typed.
std::string Row(const JournalTest& test, const AnswerKey* key, Notes& notes, const std::string& listed = "");
void AppendRow(std::string& page, const JournalTest& test, const AnswerKey* key, Notes& notes, const std::string& listed = "");
// `ledger`, where there is a class list, is its grades, printed after the tests.
std::string End(const Notes& notes, const GradesTable* ledger = nullptr);

// How every page begins.
inline constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>Результаты теста</title>\n";

// The widest bar, in pixels; every bar's width is its share of that.
inline constexpr int kBarWidth = 400;

}  // namespace ResultsPage
