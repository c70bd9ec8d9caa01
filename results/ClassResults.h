#pragma once

#include <array>
#include <optional>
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
  // How many of a test's answers, in question order, are right.
  int RightOf(const std::vector<std::string>& answers) const;
  // The question's text, for a label that says which question it is.
  const std::string& Text(int question) const;

 private:
  std::vector<std::string> keys_;
  std::vector<std::string> texts_;
};

// How many of a test's answers are right, as a table shows it: empty when
// none of its answers is known (they could not be told from another test's).
std::string RightAnswers(const JournalTest& test, const AnswerKey& key);

// Counts over a journal, a test at a time, in memory that does not grow:
// the grades given, and for each question how many answered it, how many
// rightly and how many chose each option.
//
// Everything said of a question is over the complete tests, those whose ten
// answers are all known, so that its figures add up; they are kept as counts
// by number right (0 to 10) for the item analysis: a question's
// discrimination is its share right among the top 27 % of those tests by
// number right less that among the bottom 27 % (tests tied at a group's edge
// count in proportion), and the reliability is KR-20.
class ClassSummary {
 public:
  static constexpr int kOptions = 4;

  struct Question {
    int number = 0;
    long long answered = 0;
    long long right = 0;
    std::array<long long, kOptions> chose{};  // answers "1" to "4"
    long long otherAnswer = 0;                // any other text the journal holds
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

  // The complete tests the item analysis is over.
  long long Complete() const;
  // Both need a complete test, KR-20 two and scores that differ.
  std::optional<double> Discrimination(int question) const;
  std::optional<double> Reliability() const;

 private:
  static constexpr int kQuestions = QuestionTable::kRecords;

  // The share right on `question` among the `share` of complete tests with
  // the most right answers (from the top) or the fewest.
  double GroupShareRight(int question, double share, bool fromTop) const;

  long long tests_ = 0;
  long long unfinished_ = 0;
  std::array<long long, kHighestGrade - kLowestGrade + 1> grades_{};
  std::array<Question, kQuestions> questions_{};
  std::array<long long, kQuestions + 1> byScore_{};  // complete tests by number right
  std::array<std::array<long long, kQuestions>, kQuestions + 1> rightByScore_{};
};

// A fraction with two decimals and a point, as CSV and the page write it;
// empty for none.
std::string Decimal(std::optional<double> value);

// A cell of a table the report writes: its text as the CSV gives it and,
// for a number, its value, which a workbook keeps as a number.
struct TableCell {
  enum class Kind { Text, Whole, Fraction, Percent };
  Kind kind = Kind::Text;
  std::string text;
  double value = 0;  // a Percent's is the share itself, from 0 to 1
};
using TableRow = std::vector<TableCell>;

// The summary per question: a header row, a row per question, and a last
// row with the test's reliability.
std::vector<TableRow> QuestionSummaryTable(const ClassSummary& summary, const AnswerKey& key);
std::string QuestionSummaryCsv(const ClassSummary& summary, const AnswerKey& key);
