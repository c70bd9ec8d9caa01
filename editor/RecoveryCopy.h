#pragma once

#include <QString>
#include <optional>

#include "QuestionDocument.h"

// Unsaved work kept aside while the teacher edits, so that logging out, a
// closed terminal (SIGTERM, SIGHUP) or a crash loses none of it: the ten
// questions as they stand, one copy a question file, in the user's data
// folder. A copy is offered when its file is next opened, and goes once
// the work is saved or discarded.
class RecoveryCopy {
 public:
  // For the question file `fileName`; empty for a new file not yet named.
  explicit RecoveryCopy(const QString& fileName);

  // Writes the copy whole, or leaves the last one where it cannot: the copy
  // is a safety net, and the editor goes on without it.
  void Keep(const QuestionSet& questions) const;
  std::optional<QuestionSet> Find() const;
  void Remove() const;

  // Where the copies are: "proverka/recovery" in the user's data folder.
  static QString Folder();

 private:
  QString path_;
  QString fileName_;
};
