/*
 * Presents option labels to Qt's accessibility layer. Once Install has registered the factory, Qt
 * offers it an object's class name, and a match gets an interface that reads name and state from
 * the label at each query and hands a press back to it.
 */
#include "OptionAccessible.h"

#include "OptionLabel.h"

namespace {

QAccessibleInterface* ForOptions(const QString& className, QObject* object) {
  // Null declines the object; the class name check is what makes the static cast in Label valid.
  if (className != QLatin1String(OptionLabel::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
  return new OptionAccessible(static_cast<QWidget*>(object));
}

OptionLabel* Label(QWidget* widget) { return static_cast<OptionLabel*>(widget); }

}  // namespace

OptionAccessible::OptionAccessible(QWidget* option) : QAccessibleWidget(option, QAccessible::Button) {}

QString OptionAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return QAccessibleWidget::text(t);
  // The caption as shown, without the line break the window adds after it.
  const OptionLabel* label = Label(widget());
  return QString::fromUtf8("Вариант %1: %2").arg(label->Option()).arg(label->text().trimmed());
}

QAccessible::State OptionAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  if (!Label(widget())->Answering()) {
    state.invisible = true;
    state.disabled = true;
    state.focusable = false;
  }
  return state;
}

QStringList OptionAccessible::actionNames() const { return {pressAction()}; }

void OptionAccessible::doAction(const QString& actionName) {
  // The label decides whether the press counts, so one arriving after answering has stopped does
  // nothing.
  if (actionName == pressAction()) Label(widget())->PressForAssistant();
}

void OptionAccessible::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(ForOptions);
}
