#pragma once

#include <QLabel>

// An answer option: a label that reports a single click of the left button
// anywhere inside it, with the time of its press. The second press of a
// double click is not a click, so a student who double-clicks answers once
// and sees the next question first. To a screen reader it is a button,
// "Вариант N: text", whose press action answers as a click does.
class OptionLabel final : public QLabel {
  Q_OBJECT

 public:
  OptionLabel(int option, QWidget* parent);

  int Option() const { return option_; }

  // For the accessible button: a press with no time of its own.
  void PressForAssistant();

  // Whether the option can answer now. While it cannot (a box is open, the
  // test has ended or failed) a screen reader does not see it at all, and
  // its press does nothing.
  void SetAnswering(bool answering);
  bool Answering() const { return answering_; }

  // A press already taken is forgotten: its release, if it comes, is no click.
  void ForgetPress() { pressed_ = false; }

 signals:
  void clicked(quint64 pressedAt);
  void pressedByAssistant();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int option_;
  bool answering_ = false;
  bool pressed_ = false;
  quint64 pressedAt_ = 0;
};
