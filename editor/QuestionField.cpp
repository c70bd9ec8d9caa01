/*
 * Plain-text edit box of fixed height whose input is kept free of line breaks. Typed Enter is
 * turned away in the key handler, while pasted or dropped text is flattened by OnOneLine before
 * insertion.
 */
#include "QuestionField.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QMimeData>
#include <QRegularExpression>

namespace {

constexpr int kShownLines = 3;

}  // namespace

QString OnOneLine(QString text) {
  // The + takes a whole run at once: "a\r\n\r\nb" becomes "a b", with one space.
  static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
  return text.replace(lineBreaks, QStringLiteral(" "));
}

QuestionField::QuestionField(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Wrapped text never needs it, and it would take a line of the three.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Doubled for top and bottom: a frame of 1 and a margin of 4 add 10 pixels.
  const int frame = 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
  setFixedHeight(fontMetrics().lineSpacing() * kShownLines + frame);
}

void QuestionField::setText(const QString& text) {
  if (toPlainText() != text) setPlainText(text);
}

void QuestionField::setSelection(int start, int length) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(start);
  // KeepAnchor leaves the anchor at start, so the caret ends after the selection.
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void QuestionField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void QuestionField::insertFromMimeData(const QMimeData* source) { insertPlainText(OnOneLine(source->text())); }
