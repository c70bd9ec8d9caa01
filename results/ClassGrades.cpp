/*
 * Gathers the tests of a class into one record per student and turns the records into a table or
 * CSV. Add matches the typed name against the list and picks the listed student's record or one
 * kept under the folded name; Take then updates it. Table builds its rows with Row and Note, and
 * Csv prints what Table returns. Tests must be added oldest first, since the last finished one
 * added gives the grade shown.
 */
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

std::string ListRemark(const StudentNames::Match& match, const ClassList& list, const std::string& typed) {
  using Kind = StudentNames::Match::Kind;
  if (match.kind == Kind::Ambiguous) return "подходит к нескольким в списке";
  if (match.kind == Kind::Unlisted) return "нет в списке";
  const std::string& listed = list.students[static_cast<std::size_t>(match.students.front())].name;
  if (match.kind == Kind::Near) return "по списку: " + listed + " (имя набрано с ошибкой)";
  return listed == typed ? std::string() : "по списку: " + listed;
}

// Keeps a reference to `list` and the bare `key` pointer, so both must outlive this object. The
// width is that of the widest among the header and the students, the name counting as one column:
// a header of 2 and a student with 3 further columns give 4.
ClassGrades::ClassGrades(const ClassList& list, const AnswerKey* key)
    : list_(list), key_(key), names_(list.students), listed_(list.students.size()) {
  columns_ = std::max<std::size_t>(1, list.header.size());
  for (const ListedStudent& s : list.students) columns_ = std::max(columns_, s.columns.size() + 1);
}

void ClassGrades::Take(Record& record, const JournalTest& test) const {
  // Set by every test, so a later finished one clears it; an unfinished test leaves the earlier
  // grade, count and best as they were.
  record.unfinishedLast = test.grade.empty();
  if (test.grade.empty()) return;
  ++record.finished;
  record.lastGrade = test.grade;
  record.best = std::max(record.best, GradeOf(test.grade));
  if (key_ != nullptr) record.lastRight = RightAnswers(test, *key_);
}

std::string ClassGrades::Add(const JournalTest& test) {
  // A test closed before its end has no name in a journal without an index: it is no one's.
  if (FoldedName(test.name).empty()) return "";
  const StudentNames::Match match = names_.Find(test.name);
  using Kind = StudentNames::Match::Kind;
  if (match.kind == Kind::Listed || match.kind == Kind::Near) {
    // One index serves both `list_.students` and `listed_`, which the constructor made equally
    // long.
    const std::size_t s = static_cast<std::size_t>(match.students.front());
    Record& record = listed_[s];
    if (match.kind == Kind::Near) AddOnce(record.typed, test.name);
    Take(record, test);
    return ListRemark(match, list_, test.name);
  }
  // Spellings that fold alike share one record, shown under the first of them.
  auto& [typed, record] = unlisted_[FoldedName(test.name)];
  if (typed.empty()) typed = test.name;
  if (match.kind == Kind::Ambiguous) {
    // Here the record's `typed` holds the listed names that fit, not what was typed; Note tells
    // the two uses apart by its `listed` argument.
    for (const int s : match.students) AddOnce(record.typed, list_.students[static_cast<std::size_t>(s)].name);
  }
  Take(record, test);
  return ListRemark(match, list_, test.name);
}

std::string ClassGrades::Note(const Record& record, bool listed) const {
  std::string note;
  const auto add = [&note](const std::string& said) { note.append(note.empty() ? "" : "; ").append(said); };
  // Nothing finished and no unfinished test last means that no test was taken at all.
  if (listed && record.finished == 0 && !record.unfinishedLast) add("не проходил(а)");
  if (record.unfinishedLast) add("последний тест не закончен");
  if (!listed && record.typed.empty()) add("нет в списке");
  std::string names;
  for (const std::string& n : record.typed) names.append(names.empty() ? "" : ", ").append("«" + n + "»");
  if (!names.empty()) add(listed ? "имя набрано с ошибкой: " + names : "подходит к нескольким в списке: " + names);
  return note;
}

std::vector<std::string> ClassGrades::Row(const std::vector<std::string>& cells, const Record& record,
                                          const std::string& note) const {
  std::vector<std::string> row(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), columns_)));
  // Short rows are filled with empty cells so that the grade falls in the same column for
  // everyone. The cells pushed next must keep the order of Table's header.
  row.resize(columns_);
  row.push_back(record.lastGrade);
  if (key_ != nullptr) row.push_back(record.lastRight);
  row.push_back(std::to_string(record.finished));
  row.push_back(record.best == 0 ? std::string() : std::to_string(record.best));
  row.push_back(note);
  return row;
}

GradesTable ClassGrades::Table() const {
  GradesTable table;
  table.header = list_.header;
  if (table.header.empty()) table.header.push_back("Ученик");
  for (std::size_t c = table.header.size(); c < columns_; ++c) table.header.push_back("Столбец " + std::to_string(c + 1));
  table.header.resize(columns_);
  table.numbers.assign(columns_, false);
  table.header.push_back("Оценка");
  if (key_ != nullptr) table.header.push_back("Верных ответов");
  for (const char* column : {"Законченных тестов", "Лучшая оценка"}) table.header.push_back(column);
  // Marks the columns added since as numbers, so it must run before the remark's header is pushed:
  // with 2 list columns and no key, `numbers` becomes false, false, true, true, true, then false
  // for the remark.
  table.numbers.resize(table.header.size(), true);
  table.header.push_back("Замечание");
  table.numbers.push_back(false);
  for (std::size_t s = 0; s < listed_.size(); ++s) {
    const ListedStudent& student = list_.students[s];
    std::vector<std::string> cells = {student.name};
    cells.insert(cells.end(), student.columns.begin(), student.columns.end());
    table.rows.push_back(Row(cells, listed_[s], Note(listed_[s], true)));
  }
  // These rows follow the order of the folded names, not that of the journal.
  for (const auto& [folded, unlisted] : unlisted_) table.rows.push_back(Row({unlisted.first}, unlisted.second, Note(unlisted.second, false)));
  return table;
}

std::string ClassGrades::Csv() const {
  const GradesTable table = Table();
  std::string out;
  const auto line = [&out, &table](const std::vector<std::string>& cells, bool header) {
    CsvLine csv(out);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // Number writes a cell without quotes or apostrophe, so only columns marked numeric go that
      // way.
      if (!header && table.numbers[c]) {
        csv.Number(cells[c]);
      } else {
        csv.Text(cells[c]);
      }
    }
    csv.End();
  };
  line(table.header, true);
  for (const std::vector<std::string>& row : table.rows) line(row, false);
  return out;
}
