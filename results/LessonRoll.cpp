/*
 * Keeps one flag per listed student, at the student's index in the list: Saw sets it, NotStarted
 * names those still unset, Forget clears them.
 */
#include "LessonRoll.h"

#include "ClassGrades.h"

LessonRoll::LessonRoll(ClassList list) : list_(std::move(list)), names_(list_.students), seen_(list_.students.size(), false) {}

std::string LessonRoll::Saw(const std::string& typed) {
  if (FoldedName(typed).empty()) return "";
  const StudentNames::Match match = names_.Find(typed);
  using Kind = StudentNames::Match::Kind;
  // A listed or near match sets a flag; other kinds get their remark without marking anyone.
  if (match.kind == Kind::Listed || match.kind == Kind::Near) seen_[static_cast<std::size_t>(match.students.front())] = true;
  return ListRemark(match, list_, typed);
}

std::vector<std::string> LessonRoll::NotStarted() const {
  std::vector<std::string> names;
  for (std::size_t s = 0; s < seen_.size(); ++s) {
    if (!seen_[s]) names.push_back(list_.students[s].name);
  }
  return names;
}

void LessonRoll::Forget() { seen_.assign(seen_.size(), false); }
