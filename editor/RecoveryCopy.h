#pragma once

#include <QLockFile>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "QuestionDocument.h"
#include "SystemFile.h"

// Unsaved work kept aside while the teacher edits, so that logging out, a
// closed terminal (SIGTERM, SIGHUP) or a crash loses none of it: the ten
// questions as they stand, in the user's data folder. Each editor keeps its
// own copy of its own file (or new file), locked while it runs: two editors
// on one file never write or remove each other's copy, and one still running
// is never offered as left behind. A copy left by an editor no longer running
// is offered when its file is next opened, or at the next new file.
class RecoveryCopy {
 public:
  // This editor's copy of its work on `fileName`, as the file is now on the
  // disk (a copy offered later says whether it changed since); empty for a
  // new file not yet named.
  explicit RecoveryCopy(const QString& fileName);
  ~RecoveryCopy();  // the copy stays: whoever ends the editor without saving leaves it
  RecoveryCopy(const RecoveryCopy&) = delete;
  RecoveryCopy& operator=(const RecoveryCopy&) = delete;

  // Writes the copy whole; how it failed when it could not (a full disk,
  // a folder not the user's), for the teacher to be told.
  Sys::Status Keep(const QuestionSet& questions);
  void Remove();

  // A copy another editor left, no longer running.
  struct LeftBehind {
    QString path;
    QuestionSet questions;
    bool fileChangedSince = false;  // the file is not what that editor began on
  };
  // Those of this copy's file, the newest first, each locked against
  // another editor offering it at the same time.
  std::vector<LeftBehind> Left();
  // The teacher answered for it: restored into this editor's work, or
  // thrown away. Until then it stays, whatever ends the editor.
  void Settle(const LeftBehind& copy);

  // Where the copies are: "proverka/recovery" in the user's data folder.
  static QString Folder();

 private:
  QString fileName_;
  QString key_;  // the file's, shared by every editor's copy of it
  QString path_;
  QByteArray opened_;  // the file's digest as the work began on it; empty for none
  std::unique_ptr<QLockFile> lock_;
  std::map<QString, std::unique_ptr<QLockFile>> offering_;  // the copies Left gave, by their paths
};
