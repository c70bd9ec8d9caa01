#pragma once

#include <QDialog>
#include <optional>

#include "SystemFile.h"

class QLabel;
class QPlainTextEdit;

// The class list of a folder, spisok.txt, to type, paste a column into, or
// fill from the table a register exported (CSV, Excel, LibreOffice), and
// save: a student a line, the name first, the register's columns after «;».
// It is saved only over the list it opened, unchanged since, or where there
// was none.
class ClassListDialog final : public QDialog {
 public:
  ClassListDialog(const QString& folder, QWidget* parent);

 private:
  void Open();
  void Import();
  bool Save();
  void Say(const QString& text);

  QString file_;
  std::optional<Sys::Snapshot> opened_;  // the list as it was read; none where there was none
  QPlainTextEdit* text_ = nullptr;
  QLabel* said_ = nullptr;
};
