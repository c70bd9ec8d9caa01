#pragma once

#include <array>
#include <string>
#include <vector>

#include "JournalReport.h"
#include "QuestionFile.h"

// What a question file says is right: the key line of each question, judged
// as the program judges it (the option written must equal the key exactly).
// The file may have changed since a test was taken; the key is today's.
class AnswerKey {
 public:
  explicit AnswerKey(const QuestionTable& table);

  // `question` counts from 1.
  const std::string& Key(int question) const;
  bool IsRight(int question, const std::string& answer) const;

 private:
  std::vector<std::string> keys_;
};

// How many of a test's answers are right, as a table shows it: empty when
// none of its answers is known (they could not be told from another test's).
std::string RightAnswers(const JournalTest& test, const AnswerKey& key);

// Counts over a journal, a test at a time, in memory that does not grow:
// the grades given, and for each question how many answered it and how many
// rightly.
class ClassSummary {
 public:
  struct Question {
    int number = 0;
    long long answered = 0;
    long long right = 0;
  };

  static constexpr int kLowestGrade = 2;
  static constexpr int kHighestGrade = 5;

  void Add(const JournalTest& test, const AnswerKey* key);

  long long Tests() const { return tests_; }
  long long WithGrade(int grade) const;
  long long Unfinished() const { return unfinished_; }
  // The questions in their own order, and by share of right answers, the
  // lowest first (ties in question order; those nobody answered last).
  std::vector<Question> Questions() const;
  std::vector<Question> HardestFirst() const;

 private:
  long long tests_ = 0;
  long long unfinished_ = 0;
  std::array<long long, kHighestGrade - kLowestGrade + 1> grades_{};
  std::array<Question, QuestionTable::kRecords> questions_{};
};

// The summary per question as CSV: a header row, then a row per question.
std::string QuestionSummaryCsv(const ClassSummary& summary, const AnswerKey& key);
