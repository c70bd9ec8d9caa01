#pragma once

#include <QPlainTextEdit>

// The question's text, wrapped over a few lines so that a long question is
// seen whole while it is written. It stays one line of the file: Enter adds
// no line, and pasted line breaks become spaces.
// A field's text as the question file keeps it: on one line, each run of
// line breaks (a paste from a document) a space.
QString OnOneLine(QString text);

class QuestionField final : public QPlainTextEdit {
 public:
  explicit QuestionField(QWidget* parent);

  QString text() const { return toPlainText(); }
  // Replaces the text without moving the view when it is already the same.
  void setText(const QString& text);
  // Selects `length` characters from `start`, as QLineEdit does.
  void setSelection(int start, int length);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};
