#pragma once

#include <QTemporaryDir>
#include <memory>

#include "QuestionDocument.h"

class QProcess;
class QWidget;

// The questions as they stand, tried in the student's own program: one run
// at a time, in a scratch folder of its own whose journal goes with it, and
// ended with the editor that started it.
class TrialRun {
 public:
  explicit TrialRun(QWidget* editor) : editor_(editor) {}
  ~TrialRun();
  TrialRun(const TrialRun&) = delete;
  TrialRun& operator=(const TrialRun&) = delete;

  // Starts the program on `questions` from question `first` (0 to 9), or
  // says why it cannot; nothing while a run goes on.
  void Start(const QuestionSet& questions, int first);

 private:
  void Ended();

  QWidget* editor_;
  QProcess* process_ = nullptr;  // a child of the editor, for the editor's tests to find
  std::unique_ptr<QTemporaryDir> folder_;
};
