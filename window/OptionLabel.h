#pragma once

#include <QLabel>

// An answer option: a label that reports a single click of the left button
// anywhere inside it. The second press of a double click is not a click, so a
// student who double-clicks answers once and sees the next question first.
class OptionLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit OptionLabel(QWidget* parent);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};
