#pragma once

#include <QObject>

#include "ClassList.h"
#include "StudentNames.h"

class QCompleter;
class QLineEdit;
class QStringListModel;

// The class list's names offered under the name prompt as the student
// types, whatever the case, ё or е, or the order of the words; chosen with
// the arrows and Enter, or the mouse, or not at all: the field keeps what is
// typed, so a student not on the list still takes the test.
class NameOffer final : public QObject {
 public:
  NameOffer(ClassList list, QLineEdit* field);

 private:
  static constexpr std::size_t kOffered = 8;

  void Offer(const QString& typed);

  ClassList list_;
  StudentNames names_;
  QLineEdit* field_;
  QStringListModel* offered_;
  QCompleter* completer_;
};

// The class list in the folder the test is taken in, for the offer; none
// where there is none or it cannot be read, since the list only helps and
// the test goes on without it.
ClassList ListForTheNamePrompt();
