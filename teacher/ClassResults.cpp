/*
 * Marks answers against a question file's key and totals them over a journal. AnswerKey copies the
 * keys out of a QuestionTable; ClassSummary::Add takes one test at a time and keeps only counters,
 * from which the lists and the CSV are worked out on request. Callers count questions from 1 while
 * the arrays count from 0, so each crossing between them adds or takes away one.
 */
#include "ClassResults.h"

#include <algorithm>

AnswerKey::AnswerKey(const QuestionTable& table) {
  for (int q = 1; q <= QuestionTable::kRecords; ++q) keys_.push_back(table.Field(q, 1));
}

// A number outside the table throws std::out_of_range; 0 does too, since it wraps to a huge index.
const std::string& AnswerKey::Key(int question) const { return keys_.at(static_cast<std::size_t>(question - 1)); }

bool AnswerKey::IsRight(int question, const std::string& answer) const { return answer == Key(question); }

// A test with known answers but none right gives "0", which differs from the empty text for no
// answers. Answers beyond the table's questions are ignored.
std::string RightAnswers(const JournalTest& test, const AnswerKey& key) {
  if (test.answers.empty()) return "";
  int right = 0;
  for (std::size_t q = 0; q < test.answers.size() && q < QuestionTable::kRecords; ++q) {
    right += key.IsRight(static_cast<int>(q) + 1, test.answers[q]) ? 1 : 0;
  }
  return std::to_string(right);
}

void ClassSummary::Add(const JournalTest& test, const AnswerKey* key) {
  ++tests_;
  if (test.grade.empty()) ++unfinished_;
  // Grades are compared as text, so one that is neither empty nor "2" to "5" adds to the tests but
  // to no grade and not to the unfinished.
  for (int grade = kLowestGrade; grade <= kHighestGrade; ++grade) {
    if (test.grade == std::to_string(grade)) ++grades_[static_cast<std::size_t>(grade - kLowestGrade)];
  }
  if (key == nullptr) return;
  for (std::size_t q = 0; q < test.answers.size() && q < questions_.size(); ++q) {
    ++questions_[q].answered;
    if (key->IsRight(static_cast<int>(q) + 1, test.answers[q])) ++questions_[q].right;
  }
}

long long ClassSummary::WithGrade(int grade) const {
  return grade < kLowestGrade || grade > kHighestGrade ? 0 : grades_[static_cast<std::size_t>(grade - kLowestGrade)];
}

std::vector<ClassSummary::Question> ClassSummary::Questions() const {
  std::vector<Question> questions(questions_.begin(), questions_.end());
  // The stored counters leave `number` at 0; it is filled in only on these copies.
  for (std::size_t q = 0; q < questions.size(); ++q) questions[q].number = static_cast<int>(q) + 1;
  return questions;
}

std::vector<ClassSummary::Question> ClassSummary::HardestFirst() const {
  std::vector<Question> questions = Questions();
  // right/answered compared without division; the unanswered go last.
  std::stable_sort(questions.begin(), questions.end(), [](const Question& a, const Question& b) {
    // This test must come first: with 0 of 0 both products below are 0, so an unanswered question
    // would tie with every other and the order would be inconsistent. For 1 of 3 against 2 of 4,
    // the products are 4 and 6, so the first counts as harder.
    if ((a.answered == 0) != (b.answered == 0)) return b.answered == 0;
    return a.right * b.answered < b.right * a.answered;
  });
  return questions;
}

std::string QuestionSummaryCsv(const ClassSummary& summary, const AnswerKey& key) {
  std::string csv = "вопрос,верный ответ,ответов,верных,верных в %\r\n";
  for (const ClassSummary::Question& q : summary.Questions()) {
    csv += std::to_string(q.number) + "," + CsvCell(key.Key(q.number)) + "," + std::to_string(q.answered) + "," +
           std::to_string(q.right) + ",";
    // Adding half the divisor rounds to the nearest whole percent: 2 of 3 gives (200 + 1) / 3 =
    // 67. A question nobody answered gets an empty cell, which also avoids dividing by zero.
    if (q.answered > 0) csv += std::to_string((q.right * 100 + q.answered / 2) / q.answered);
    csv += "\r\n";
  }
  return csv;
}
