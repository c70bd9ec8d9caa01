#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <array>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ClassResultsCommand.h"
#include "QuestionBank.h"
#include "QuestionDocument.h"
#include "RecoveryCopy.h"
#include "TrialRun.h"
#include "SystemFile.h"

class MainWindow;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QuestionField;
class PreviewPicture;
class QListWidget;

// The question editor: the ten questions in a list, the selected one in a
// form (the question, four options, which is right), and below them the
// student's own window showing it as the student will see it.
class QuestionEditor final : public QMainWindow {
 public:
  explicit QuestionEditor(const QString& fileName);
  ~QuestionEditor() override;

  // Shown over the whole screen, scrolling where the screen is smaller than
  // the form and the student's window need.
  void ShowAtBestSize();

  // Each returns false when it did not happen; why has been shown.

  bool Open(const QString& fileName);
  bool Save();
  bool SaveAs(const QString& fileName);

  const QuestionSet& Questions() const { return set_; }
  void Select(int question);

  // Writes the recovery copy of work not saved, or removes a copy of work
  // that is saved now: at once, as when the session ends, rather than
  // a moment after the last change.
  void KeepUnsavedWork();
  // Asks about unsaved work, as closing does; false when the teacher chose
  // to stay.
  bool MayClose() { return MayDiscard(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SetQuestions;

  void BuildForm();
  bool MayOverwriteTheirs();
  void AddProblemLine(QGridLayout* form, int row, QWidget* field);
  void BuildMenus();
  // The questions replaced, as an undo step does: the list's rows that
  // changed (or every row), the selected question's fields and preview.
  void Replace(const QuestionSet& questions, bool everyRow = false);
  void ListRow(int question);
  void UpdateTitle();
  void FieldsEdited();
  void MoveQuestion(int by);
  void MoveOption(int by);
  void ShowSelected();
  void Refresh();
  void ShowNotes();
  void About();
  void ImportQuestions();
  std::optional<Bank> ReadBankShowingProgress(const QString& name);
  void ClassResults(ResultsForm form);
  void FollowLesson();
  void EditClassList();
  void NewFile();
  bool MayDiscard();
  bool Unsaved() const;
  bool ReadyToSave();
  bool MaySaveWithProblems(const std::vector<std::string>& problems);
  bool Write(const QString& fileName);
  void SetCurrentFile(const QString& fileName, const std::optional<Sys::Snapshot>& onDisk);
  void OfferRecovery();
  bool Restore(const RecoveryCopy::LeftBehind& copy);
  void OpenBeside(const QString& fileName);

  QuestionSet set_;
  int selected_ = 0;
  bool showing_ = false;  // the fields are being filled, not edited
  // The file worked on, and what the editor knows of it on the disk; every
  // open, save, new file and recovery sets them in SetCurrentFile.
  QString fileName_;
  bool haveSnapshot_ = false;
  bool needsSave_ = false;  // opened from a form the program does not read as it stands
  bool ownQuestions_ = false;  // opened here as questions the program reads: the teacher's to save over
  bool olderThanDisk_ = false;  // the work began on a version of the file saved over since
  Sys::Snapshot openedAs_;
  std::unique_ptr<RecoveryCopy> recovery_;
  bool recoveryFailed_ = false;  // the last copy could not be written, and the teacher was told
  QUndoStack undo_;
  QListWidget* list_ = nullptr;
  QuestionField* question_ = nullptr;
  QLabel* questionLines_ = nullptr;  // how many of the student's lines it takes
  std::array<QLineEdit*, 4> options_{};
  QButtonGroup* rights_ = nullptr;
  QLabel* notes_ = nullptr;
  QStringList fileNotes_;  // on the file as opened, until it is saved
  std::map<QWidget*, QLabel*> problemLines_;
  MainWindow* preview_ = nullptr;
  PreviewPicture* picture_ = nullptr;
  TrialRun trial_{this};
  QTimer recoveryTimer_;  // the copy is written a moment after the last change
};
