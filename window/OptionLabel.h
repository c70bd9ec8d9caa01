#pragma once

#include <QLabel>

// An answer option: a label that reports a single click of the left button
// anywhere inside it, with the time of its press. The second press of a
// double click is not a click, so a student who double-clicks answers once
// and sees the next question first.
class OptionLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit OptionLabel(QWidget* parent);

 signals:
  void clicked(quint64 pressedAt);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
  quint64 pressedAt_ = 0;
};
