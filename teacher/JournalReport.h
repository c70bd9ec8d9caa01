#pragma once

#include <string>
#include <vector>

// One test as the journal recorded it.
struct JournalTest {
  long run;   // counted from the journal's headers, from 1
  long test;  // within its run, from 1
  std::string name;
  std::vector<std::string> answers;  // in question order
  std::string grade;                 // empty for a test left unfinished
};

// A journal line the report could not place.
struct JournalWarning {
  long line;
  std::string message;
};

struct JournalReading {
  std::vector<JournalTest> tests;
  std::vector<JournalWarning> warnings;
};

// Reads the bytes of a results journal. Never fails: what it cannot place
// becomes a warning and the reading goes on.
JournalReading ReadJournal(const std::string& bytes);

// The tests as CSV in UTF-8, with a header row.
std::string ToCsv(const std::vector<JournalTest>& tests);
