#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QSpacerItem>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "FormLayout.h"
#include "NameValidator.h"

namespace Prompts {
namespace {

QString Ok() { return QStringLiteral("OK"); }
QString Cancel() { return QString::fromUtf8("Отмена"); }

// Both dialogs size themselves from their layouts, so the room goes in as an
// empty item of that width.
void LeaveRoomForTitle(QWidget& dialog) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int room = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + FormLayout::kTitleBarButtons;
  dialog.layout()->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

}  // namespace

QString AskText(QWidget* parent, const QString& prompt, const QString& title) {
  // The name is asked before the window is shown. A hidden parent would only
  // make the system create the window early, which under Wine doubled the
  // time to the prompt; it is centred on the screen either way.
  QInputDialog dialog(parent != nullptr && parent->isVisible() ? parent : nullptr);
  dialog.setObjectName(QStringLiteral("NamePrompt"));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(QString());
  dialog.setOkButtonText(Ok());
  dialog.setCancelButtonText(Cancel());
  auto* edit = dialog.findChild<QLineEdit*>();
  edit->setValidator(new NameValidator(&dialog));
  QObject::connect(edit, &QLineEdit::inputRejected, &dialog, [&dialog, prompt] {
    dialog.setLabelText(prompt + QString::fromUtf8("\n(такой знак в журнал не записать: пишите русскими или "
                                                   "латинскими буквами)"));
  });
  LeaveRoomForTitle(dialog);
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool AskOkCancel(QWidget* parent, const QString& prompt, const QString& title) {
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("RepeatBox"));
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(title);
  box.setTextFormat(Qt::PlainText);
  box.setText(prompt);
  QPushButton* ok = box.addButton(Ok(), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(Cancel(), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  LeaveRoomForTitle(box);
  // The box opens under the pointer that gave the last answer: the second
  // press of a double click there must not answer the box too.
  for (QPushButton* button : {ok, cancel}) button->setAttribute(Qt::WA_TransparentForMouseEvents);
  QTimer::singleShot(QApplication::doubleClickInterval(), &box, [ok, cancel] {
    for (QPushButton* button : {ok, cancel}) button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  });
  box.exec();
  return box.clickedButton() == ok;
}

void ShowError(QWidget* parent, const QString& message) {
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setIcon(QMessageBox::Critical);
  box.setWindowTitle(QString::fromUtf8(FormLayout::kTitle));
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  box.setDefaultButton(box.addButton(Ok(), QMessageBox::AcceptRole));
  LeaveRoomForTitle(box);
  box.exec();
}

void UseRussianToolkitTexts() {
  static bool done = false;
  if (std::exchange(done, true)) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

QString AskFolder(const QString& title, const QString& start) {
  QFileDialog dialog(nullptr, title, start);
  dialog.setObjectName(QStringLiteral("FolderChooser"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Qt's own chooser, so that its words can be Russian on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  UseRussianToolkitTexts();  // only now: most starts never show the chooser
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Папка:"));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Показывать:"));
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("Выбрать"));
  dialog.setLabelText(QFileDialog::Reject, Cancel());
  LeaveRoomForTitle(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace Prompts
