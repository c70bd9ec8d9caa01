#include "ClassGrades.h"

#include <algorithm>
#include <cstdlib>

#include "CsvLine.h"

namespace {

// A grade the journal gives, 2 to 5; 0 for any other.
int GradeOf(const std::string& grade) {
  return grade.size() == 1 && grade[0] >= '2' && grade[0] <= '5' ? grade[0] - '0' : 0;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

ClassGrades::ClassGrades(const ClassList& list, const AnswerKey* key)
    : list_(list), key_(key), names_(list.students), listed_(list.students.size()) {
  columns_ = std::max<std::size_t>(1, list.header.size());
  for (const ListedStudent& s : list.students) columns_ = std::max(columns_, s.columns.size() + 1);
}

void ClassGrades::Take(Record& record, const JournalTest& test) const {
  record.unfinishedLast = test.grade.empty();
  if (test.grade.empty()) return;
  ++record.finished;
  record.lastGrade = test.grade;
  record.best = std::max(record.best, GradeOf(test.grade));
  if (key_ != nullptr) record.lastRight = RightAnswers(test, *key_);
}

void ClassGrades::Add(const JournalTest& test) {
  // A test closed before its end has no name in a journal without an index: it is no one's.
  if (FoldedName(test.name).empty()) return;
  const StudentNames::Match match = names_.Find(test.name);
  using Kind = StudentNames::Match::Kind;
  if (match.kind == Kind::Listed || match.kind == Kind::Near) {
    Record& record = listed_[static_cast<std::size_t>(match.students.front())];
    if (match.kind == Kind::Near) AddOnce(record.typed, test.name);
    return Take(record, test);
  }
  auto& [typed, record] = unlisted_[FoldedName(test.name)];
  if (typed.empty()) typed = test.name;
  if (match.kind == Kind::Ambiguous) {
    for (const int s : match.students) AddOnce(record.typed, list_.students[static_cast<std::size_t>(s)].name);
  }
  Take(record, test);
}

std::string ClassGrades::Note(const Record& record, bool listed) const {
  std::string note;
  const auto add = [&note](const std::string& said) { note.append(note.empty() ? "" : "; ").append(said); };
  if (listed && record.finished == 0 && !record.unfinishedLast) add("не проходил(а)");
  if (record.unfinishedLast) add("последний тест не закончен");
  if (!listed && record.typed.empty()) add("нет в списке");
  std::string names;
  for (const std::string& n : record.typed) names.append(names.empty() ? "" : ", ").append("«" + n + "»");
  if (!names.empty()) add(listed ? "имя набрано с ошибкой: " + names : "подходит к нескольким в списке: " + names);
  return note;
}

void ClassGrades::AppendRow(std::string& out, const std::vector<std::string>& cells, const Record& record,
                            const std::string& note) const {
  CsvLine line(out);
  for (std::size_t c = 0; c < columns_; ++c) line.Text(c < cells.size() ? cells[c] : std::string());
  line.Number(record.lastGrade);
  if (key_ != nullptr) line.Number(record.lastRight);
  line.Number(std::to_string(record.finished));
  line.Number(record.best == 0 ? std::string() : std::to_string(record.best));
  line.Text(note);
  line.End();
}

std::string ClassGrades::Csv() const {
  std::string out;
  std::vector<std::string> header = list_.header;
  if (header.empty()) header.push_back("Ученик");
  for (std::size_t c = header.size(); c < columns_; ++c) header.push_back("Столбец " + std::to_string(c + 1));
  header.resize(columns_);
  header.push_back("Оценка");
  if (key_ != nullptr) header.push_back("Верных ответов");
  for (const char* column : {"Законченных тестов", "Лучшая оценка", "Замечание"}) header.push_back(column);
  CsvLine head(out);
  for (const std::string& h : header) head.Text(h);
  head.End();
  for (std::size_t s = 0; s < listed_.size(); ++s) {
    const ListedStudent& student = list_.students[s];
    std::vector<std::string> cells = {student.name};
    cells.insert(cells.end(), student.columns.begin(), student.columns.end());
    AppendRow(out, cells, listed_[s], Note(listed_[s], true));
  }
  for (const auto& [folded, unlisted] : unlisted_) AppendRow(out, {unlisted.first}, unlisted.second, Note(unlisted.second, false));
  return out;
}
