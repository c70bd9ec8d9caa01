#pragma once

#include <map>
#include <string>
#include <vector>

#include "ClassList.h"
#include "ClassResults.h"
#include "JournalReport.h"
#include "StudentNames.h"

// The grades ready for the school's register: a row per listed student, in
// the list's order, with the list's own columns as given, the grade of the
// last finished test, how many were finished, the best grade and a note;
// then the names typed that are on no list, each as typed. Tests are added
// as the journal is read; memory is the list's and the names'.
// What the class list says of a typed name where a class is shown beside
// it: the listed name where that is written otherwise, «нет в списке», or
// nothing for a name as listed.
std::string ListRemark(const StudentNames::Match& match, const ClassList& list, const std::string& typed);

// The table, for the CSV, the page and the workbook: its header, its rows,
// and which columns hold numbers.
struct GradesTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> numbers;
};

class ClassGrades {
 public:
  // `key`, if any, adds how many of the last finished test's answers are right.
  ClassGrades(const ClassList& list, const AnswerKey* key);

  // Takes the test; returns what the list says of its name where a class is
  // shown beside it: the listed name where that is written otherwise, «нет в
  // списке», or nothing for a name as listed.
  std::string Add(const JournalTest& test);

  GradesTable Table() const;

  // The table as CSV, as every CSV the tools print is written.
  std::string Csv() const;

 private:
  struct Record {
    std::string lastGrade;
    std::string lastRight;
    int finished = 0;
    int best = 0;
    bool unfinishedLast = false;
    std::vector<std::string> typed;  // names typed with a wrong letter, or that fit more than one
  };

  void Take(Record& record, const JournalTest& test) const;
  std::string Note(const Record& record, bool listed) const;
  std::vector<std::string> Row(const std::vector<std::string>& cells, const Record& record, const std::string& note) const;

  const ClassList& list_;
  const AnswerKey* key_;
  StudentNames names_;
  std::vector<Record> listed_;
  std::map<std::string, std::pair<std::string, Record>> unlisted_;  // by the name folded: as first typed, and its record
  std::size_t columns_ = 1;  // the list's, the name's among them
};
