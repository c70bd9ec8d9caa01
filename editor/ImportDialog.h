#pragma once

#include <QDialog>
#include <vector>

#include "QuestionBank.h"

class BankQuestionModel;
class QLabel;
class QPushButton;

// The questions of a bank to take into the editor: each usable one to tick,
// with its right option, and what was skipped and why. Ten ticked replace
// all the questions, one ticked the question being written.
class ImportDialog final : public QDialog {
 public:
  // The bank must outlive the dialog; `open` is the number of the question
  // being written, from 1.
  ImportDialog(const Bank& bank, const QString& fileName, int open, QWidget* parent);

  // The usable questions ticked, from 0, in the bank's order.
  std::vector<int> Ticked() const;
  bool ReplacesAll() const { return replacesAll_; }

 private:
  void UpdateButtons();

  BankQuestionModel* model_ = nullptr;
  QPushButton* all_ = nullptr;
  QPushButton* one_ = nullptr;
  QLabel* count_ = nullptr;
  bool replacesAll_ = false;
};
