/*
 * Turns mouse events into clicks: a left press arms the label and keeps its time, and a release
 * inside the rectangle emits that time. The answering flag holds back only the assistant's press,
 * not these clicks.
 */
#include "OptionLabel.h"

#include <QAccessible>
#include <QMouseEvent>

OptionLabel::OptionLabel(int option, QWidget* parent) : QLabel(parent), option_(option) {}

void OptionLabel::PressForAssistant() {
  // A label that takes no clicks (the editor's preview) takes no presses either.
  if (answering_ && !testAttribute(Qt::WA_TransparentForMouseEvents)) emit pressedByAssistant();
}

void OptionLabel::SetAnswering(bool answering) {
  if (answering == answering_) return;
  answering_ = answering;
  QAccessible::State changed;
  // These flags mark which states changed, not their new values, so answering_ is already set when
  // a reader asks.
  changed.invisible = true;
  changed.disabled = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

void OptionLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  pressedAt_ = event->timestamp();
  event->accept();
}

void OptionLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this instead of a second press, so the release that follows finds nothing armed.
  pressed_ = false;
  event->accept();
}

void OptionLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked(pressedAt_);
}
