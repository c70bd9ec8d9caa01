#pragma once

#include <string>
#include <vector>

#include "ClassList.h"
#include "StudentNames.h"

// Who of the class list a lesson has seen so far: each test's name matched
// to the list as it comes, and the listed students not seen yet, for the
// teacher to see who has not started.
class LessonRoll {
 public:
  explicit LessonRoll(ClassList list);

  // What the list says of the name (ListRemark); its student is seen.
  std::string Saw(const std::string& typed);

  // The listed students not seen yet, in the list's order.
  std::vector<std::string> NotStarted() const;

  // No one seen: the journal is read again from its start.
  void Forget();

 private:
  ClassList list_;
  StudentNames names_;
  std::vector<bool> seen_;
};
