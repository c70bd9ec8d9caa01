/*
 * Answers blocking dialogs from timers, which still fire because a modal dialog runs an event loop
 * of its own. The helpers return at once, so a test calls them before the code that opens the
 * dialog, and text passed as a pointer must stay alive until the answer runs. Each poll counts 10
 * ms towards the 5000 ms limit.
 */
#include "ModalScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kPollMs = 10;
constexpr int kGiveUpMs = 5000;

void Poll(std::function<void(QWidget*)> answer, int waitedMs) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) {
    if (waitedMs >= kGiveUpMs) {
      ADD_FAILURE() << "no modal dialog opened";
      return;
    }
    QTimer::singleShot(kPollMs, [answer = std::move(answer), waitedMs] { Poll(answer, waitedMs + kPollMs); });
    return;
  }
  // The answer may close or even delete the dialog; the QPointer then reads null and the close is
  // skipped.
  QPointer<QWidget> guard(modal);
  answer(modal);
  if (guard && guard->isVisible()) guard->close();
}

}  // namespace

void WhenModalOpens(std::function<void(QWidget* modal)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] { Poll(answer, 0); });
}

void AnswerNamePrompt(const char* name) {
  WhenModalOpens([name](QWidget* modal) {
    auto* field = modal->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromUtf8(name));
    QTest::keyClick(field, Qt::Key_Return);
  });
}

void PressInMessageBox(const char* buttonText) {
  WhenModalOpens([buttonText](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QString::fromUtf8(buttonText)) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << buttonText;
  });
}
