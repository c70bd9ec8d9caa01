#pragma once

#include <QAccessibleWidget>

// What a screen reader sees of an answer option: a button named "Вариант N:"
// and the option's text, whose press action answers as a click does.
class OptionAccessible final : public QAccessibleWidget {
 public:
  explicit OptionAccessible(QWidget* option);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

  // Makes every option an OptionAccessible; once is enough.
  static void Install();
};
