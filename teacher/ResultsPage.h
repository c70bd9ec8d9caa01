#pragma once

#include <string>
#include <string_view>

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
};

// `key` may be null: then there is no marking of answers and no chart of
// the questions.
std::string Start(const Heading& heading, const ClassSummary& summary, const AnswerKey* key);
std::string Row(const JournalTest& test, const AnswerKey* key);
std::string End();

// How every page begins: a file that begins otherwise is not one of ours.
inline constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>Результаты теста</title>\n";

// The widest bar, in pixels; every bar's width is its share of that.
inline constexpr int kBarWidth = 400;

}  // namespace ResultsPage
