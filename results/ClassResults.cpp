/*
 * Judges tests against an answer key and reduces them to counts from which the summary tables are
 * made. ClassSummary::Add takes one test at a time; a complete test judged with a key also lands
 * in two tables indexed by its number right, byScore_ and rightByScore_. Complete, Discrimination
 * and Reliability work from those tables alone, so the tests themselves need not be kept.
 * QuestionSummaryTable turns the figures into typed cells, and QuestionSummaryCsv writes the same
 * cells as text.
 */
#include "ClassResults.h"

#include "CsvLine.h"

#include <algorithm>
#include <charconv>
#include <utility>

AnswerKey::AnswerKey(const QuestionTable& table) {
  // The table numbers questions from 1 and the vectors from 0, hence the minus one in Text and
  // Key. A question number out of range makes at() throw.
  for (int q = 1; q <= QuestionTable::kRecords; ++q) {
    keys_.push_back(table.Field(q, QuestionTable::kKeyField));
    texts_.push_back(table.Field(q, QuestionTable::kQuestionField));
  }
}

const std::string& AnswerKey::Text(int question) const { return texts_.at(static_cast<std::size_t>(question - 1)); }

const std::string& AnswerKey::Key(int question) const { return keys_.at(static_cast<std::size_t>(question - 1)); }

bool AnswerKey::IsRight(int question, const std::string& answer) const { return IsRightAnswer(answer, Key(question)); }

int AnswerKey::RightOf(const std::vector<std::string>& answers) const {
  int right = 0;
  for (std::size_t q = 0; q < answers.size() && q < QuestionTable::kRecords; ++q) {
    // An answer whose line is missing is not known to be right, whatever the key.
    right += IsRight(static_cast<int>(q) + 1, answers[q]) ? 1 : 0;
  }
  return right;
}

std::string RightAnswers(const JournalTest& test, const AnswerKey& key) {
  // An empty text keeps "nothing known" apart from "0", which means answers were judged and none
  // was right.
  return test.answers.empty() ? "" : std::to_string(key.RightOf(test.answers));
}

void ClassSummary::Add(const JournalTest& test, const AnswerKey* key) {
  ++tests_;
  if (test.grade.empty()) ++unfinished_;
  for (int grade = kLowestGrade; grade <= kHighestGrade; ++grade) {
    // The grade is matched as text, so one outside 2 to 5 adds to the tests but to neither the
    // grades nor the unfinished.
    if (test.grade == std::to_string(grade)) ++grades_[static_cast<std::size_t>(grade - kLowestGrade)];
  }
  // Every figure per question is over the same tests: the complete ones.
  if (key == nullptr || test.answers.size() != questions_.size()) return;
  // Kept until the whole test is judged, because the row of rightByScore_ to raise depends on the
  // final score.
  std::array<bool, kQuestions> right{};
  for (std::size_t q = 0; q < questions_.size(); ++q) {
    Question& question = questions_[q];
    ++question.answered;
    right[q] = key->IsRight(static_cast<int>(q) + 1, test.answers[q]);
    if (right[q]) ++question.right;
    const std::string& answer = test.answers[q];
    // Only a lone digit "1" to "4" is an option; an empty text or "12" goes to otherAnswer. The
    // options and otherAnswer therefore add up to answered.
    if (answer.size() == 1 && answer[0] >= '1' && answer[0] < '1' + kOptions) {
      ++question.chose[static_cast<std::size_t>(answer[0] - '1')];
    } else {
      ++question.otherAnswer;
    }
  }
  const auto score = static_cast<std::size_t>(std::count(right.begin(), right.end(), true));
  ++byScore_[score];
  // A test right on questions 1 and 3 only has score 2: it raises byScore_[2], rightByScore_[2][0]
  // and rightByScore_[2][2].
  for (std::size_t q = 0; q < right.size(); ++q) rightByScore_[score][q] += right[q] ? 1 : 0;
}

long long ClassSummary::Complete() const {
  long long complete = 0;
  for (const long long n : byScore_) complete += n;
  return complete;
}

// Walks the scores from one end, taking tests until the group is full; the last score taken gives
// only a proportional part. With 10 complete tests and a share of 0.27 the group is 2.7 tests. If
// one test scored 10 and four scored 9, three of them right on this question, the result is (1 + 3
// * 1.7 / 4) / 2.7, about 0.84. There must be a complete test, or the final division is 0 by 0.
double ClassSummary::GroupShareRight(int question, double share, bool fromTop) const {
  const double group = share * static_cast<double>(Complete());
  double left = group;
  double right = 0;
  for (int i = 0; i <= kQuestions && left > 0; ++i) {
    const auto score = static_cast<std::size_t>(fromTop ? kQuestions - i : i);
    const auto tests = static_cast<double>(byScore_[score]);
    if (tests == 0) continue;
    const double taken = std::min(tests, left);
    right += static_cast<double>(rightByScore_[score][static_cast<std::size_t>(question - 1)]) * taken / tests;
    left -= taken;
  }
  return right / group;
}

std::optional<double> ClassSummary::Discrimination(int question) const {
  constexpr double kGroup = 0.27;
  // Guards the division in GroupShareRight. A single complete test fills both groups and gives 0.
  if (Complete() == 0) return std::nullopt;
  return GroupShareRight(question, kGroup, true) - GroupShareRight(question, kGroup, false);
}

std::optional<double> ClassSummary::Reliability() const {
  const auto n = static_cast<double>(Complete());
  if (n < 2) return std::nullopt;
  double sum = 0;
  double squares = 0;
  for (int s = 0; s <= kQuestions; ++s) {
    sum += s * static_cast<double>(byScore_[static_cast<std::size_t>(s)]);
    squares += s * s * static_cast<double>(byScore_[static_cast<std::size_t>(s)]);
  }
  // Variance of the scores over n, not n - 1, to agree with p * (1 - p), which is also a variance
  // over n.
  const double variance = squares / n - (sum / n) * (sum / n);
  // Equal scores leave nothing to divide by below.
  if (variance <= 0) return std::nullopt;
  double items = 0;
  for (int q = 0; q < kQuestions; ++q) {
    double right = 0;
    for (const auto& atScore : rightByScore_) right += static_cast<double>(atScore[static_cast<std::size_t>(q)]);
    const double p = right / n;
    items += p * (1 - p);
  }
  // Two tests scoring 10 and 0 have variance 25 and items 10 * 0.25 = 2.5, giving 10 / 9 * (1 -
  // 0.1) = 1. The result is negative when items exceeds the variance.
  return kQuestions / (kQuestions - 1.0) * (1 - items / variance);
}

long long ClassSummary::WithGrade(int grade) const {
  return grade < kLowestGrade || grade > kHighestGrade ? 0 : grades_[static_cast<std::size_t>(grade - kLowestGrade)];
}

std::vector<ClassSummary::Question> ClassSummary::Questions() const {
  std::vector<Question> questions(questions_.begin(), questions_.end());
  // The stored counters leave number at 0; it is filled in only in the copy handed out.
  for (std::size_t q = 0; q < questions.size(); ++q) questions[q].number = static_cast<int>(q) + 1;
  return questions;
}

std::vector<ClassSummary::Question> ClassSummary::HardestFirst() const {
  std::vector<Question> questions = Questions();
  // right/answered compared without division; the unanswered go last.
  std::stable_sort(questions.begin(), questions.end(), [](const Question& a, const Question& b) {
    // Must come before the products: with answered at 0 both are 0, so an unanswered question
    // would tie with all the others and break the ordering the sort relies on.
    if ((a.answered == 0) != (b.answered == 0)) return b.answered == 0;
    // For 3 of 4 against 2 of 3 the products are 9 and 8, so 2 of 3 comes first.
    return a.right * b.answered < b.right * a.answered;
  });
  return questions;
}

// Not printf, whose decimal separator is the locale's: a program with a
// window runs in the user's, and a Russian one writes a comma.
std::string Decimal(std::optional<double> value) {
  if (!value) return "";
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, *value, std::chars_format::fixed, 2);
  // to_chars writes no terminating zero, so the string is cut at the end it returns.
  return std::string(text, end.ptr);
}

namespace {

TableCell Text(std::string text) { return {TableCell::Kind::Text, std::move(text), 0}; }

TableCell Whole(long long value) { return {TableCell::Kind::Whole, std::to_string(value), static_cast<double>(value)}; }

// Two decimals in the CSV, the exact value in a workbook.
TableCell Fraction(std::optional<double> value) {
  return value ? TableCell{TableCell::Kind::Fraction, Decimal(value), *value} : Text("");
}

// A whole percentage, rounded half up, in the CSV.
TableCell Percent(long long part, long long whole) {
  if (whole == 0) return Text("");
  // Adding half the divisor rounds in integers: 1 of 8 gives (100 + 4) / 8 = 13, while the value
  // stays 0.125.
  return {TableCell::Kind::Percent, std::to_string((part * 100 + whole / 2) / whole),
          static_cast<double>(part) / static_cast<double>(whole)};
}

}  // namespace

std::vector<TableRow> QuestionSummaryTable(const ClassSummary& summary, const AnswerKey& key) {
  std::vector<TableRow> table;
  TableRow& header = table.emplace_back();
  for (const char* column : {"вопрос", "текст вопроса", "верный ответ", "ответов", "верных", "верных в %",
                             "выбрали 1", "выбрали 2", "выбрали 3", "выбрали 4", "другой ответ", "различение"}) {
    header.push_back(Text(column));
  }
  for (const ClassSummary::Question& q : summary.Questions()) {
    // This reference, like header, is good only until the table grows again, so the row is filled
    // before the next emplace_back. Its cells must keep the order and number of the header's
    // twelve columns.
    TableRow& row = table.emplace_back();
    // A key as the program reads one is a number, so that a sheet sets it
    // apart from the question's number as it does the other counts.
    const std::string& right = key.Key(q.number);
    const bool option = right.size() == 1 && right[0] >= '1' && right[0] <= '4';
    row = {Whole(q.number), Text(key.Text(q.number)), option ? Whole(right[0] - '0') : Text(right), Whole(q.answered),
           Whole(q.right), Percent(q.right, q.answered)};
    for (const long long chose : q.chose) row.push_back(Whole(chose));
    row.push_back(Whole(q.otherAnswer));
    row.push_back(Fraction(summary.Discrimination(q.number)));
  }
  // This row has just two cells, and the second is an empty text when there is no reliability.
  table.push_back({Text("надёжность (KR-20)"), Fraction(summary.Reliability())});
  return table;
}

std::string QuestionSummaryCsv(const ClassSummary& summary, const AnswerKey& key) {
  std::string csv;
  for (const TableRow& row : QuestionSummaryTable(summary, key)) {
    CsvLine line(csv);
    for (const TableCell& cell : row) {
      // The kind decides, not the look of the text: a missing percentage or fraction is a Text
      // cell and is written as text.
      if (cell.kind == TableCell::Kind::Text) line.Text(cell.text);
      else line.Number(cell.text);
    }
    line.End();
  }
  return csv;
}
