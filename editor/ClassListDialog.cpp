/*
 * Lets a class list be typed, pasted or imported into one text box and written to the list file of
 * a folder. The constructor builds the widgets and then calls Open, which fills the box and keeps
 * a snapshot of the file. Import replaces only the text in the box. Save parses whatever stands
 * there and hands the snapshot to the replacing write, so that a list changed by someone else in
 * between is not overwritten. Outcomes are reported in the label under the text.
 */
#include "ClassListDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "BankFile.h"
#include "ClassList.h"
#include "FileError.h"
#include "ScreenFit.h"

namespace {

// The text box separates lines with a single LF, so each CR LF pair is reduced to one before the
// text is shown.
QString Text(const ClassList& list) { return QString::fromStdString(ClassListText(list)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

ClassListDialog::ClassListDialog(const QString& folder, QWidget* parent)
    : QDialog(parent), file_(QDir(folder).filePath(QString::fromUtf8(kClassListFile))) {
  setObjectName(QStringLiteral("ClassListDialog"));
  setWindowTitle(QString::fromUtf8("Список класса — %1").arg(QDir(folder).dirName()));
  auto* layout = new QVBoxLayout(ScrollingContent(this));
  auto* about = new QLabel(QString::fromUtf8("По ученику в строке: фамилия и имя (можно с отчеством), за ними через «;» — почта, "
                                             "логин или номер из электронного журнала. Первая строка может быть заголовком "
                                             "(«ФИО; E-mail»). Можно вставить столбец из таблицы или взять список из выгрузки "
                                             "журнала."),
                           this);
  about->setWordWrap(true);
  about->setTextFormat(Qt::PlainText);
  layout->addWidget(about);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("ClassListText"));
  text_->setAccessibleName(QString::fromUtf8("Список класса"));
  // Tab moves on to the next control instead of typing a tab character, so the buttons can be
  // reached from the keyboard.
  text_->setTabChangesFocus(true);
  about->setBuddy(text_);
  layout->addWidget(text_, 1);
  said_ = new QLabel(this);
  said_->setObjectName(QStringLiteral("ClassListSaid"));
  said_->setWordWrap(true);
  // Messages can carry file names and error texts; as plain text, characters such as < are shown
  // as they are, not read as markup.
  said_->setTextFormat(Qt::PlainText);
  layout->addWidget(said_);
  auto* buttons = new QDialogButtonBox(this);
  // The action role neither accepts nor rejects the dialog, so it stays open after an import and
  // the button needs its own connection.
  auto* import = buttons->addButton(QString::fromUtf8("&Из таблицы журнала…"), QDialogButtonBox::ActionRole);
  buttons->addButton(QString::fromUtf8("&Сохранить"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Отмена"), QDialogButtonBox::RejectRole);
  connect(import, &QPushButton::clicked, this, [this] { Import(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The dialog closes only once the list is written; a failed save leaves it open with the typed
    // text intact.
    if (Save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Open writes to both the text box and the label, so it must come after they are created.
  Open();
  PlaceOnScreen(this, QSize(560, 440), parentWidget());
}

void ClassListDialog::Say(const QString& text) { said_->setText(text); }

void ClassListDialog::Open() {
  Sys::File file;
  Sys::Snapshot seen;
  // The snapshot is taken before the list is read. If the file changes between the two, the
  // snapshot is the older one, and the later save is refused instead of losing that change.
  if (Sys::File::OpenForReading(file_.toStdString(), file, &seen).Ok()) opened_ = seen;
  try {
    if (const std::optional<ClassList> list = ReadClassList(file_.toStdString())) {
      text_->setPlainText(Text(*list));
      return Say(QString::fromUtf8("Учеников в списке: %1.").arg(list->students.size()));
    }
    // With no list to read, Save must pass no snapshot, which stands for a file that was not
    // there.
    opened_.reset();
    Say(QString::fromUtf8("Списка класса в этой папке ещё нет: он будет записан в %1.").arg(QDir::toNativeSeparators(file_)));
  } catch (const FileError& e) {
    Say(QString::fromStdString(e.what()));
  }
}

// The register's export read by the same code as a test kept in a sheet;
// the names from the column its header names.
void ClassListDialog::Import() {
  const QString name = QFileDialog::getOpenFileName(this, QString::fromUtf8("Таблица из электронного журнала"), QFileInfo(file_).absolutePath(),
                                                    QString::fromUtf8("Таблицы (*.csv *.xlsx *.ods *.txt);;Все файлы (*)"));
  if (name.isEmpty()) return;
  try {
    // The table is read and turned into a list before the box is touched, so a file that cannot be
    // read leaves the typed text as it was.
    const ClassList list = ClassListFromRows(TableInFile(name.toStdString()));
    text_->setPlainText(Text(list));
    Say(QString::fromUtf8("Из «%1» взято учеников: %2. Проверьте список и сохраните его.")
            .arg(QFileInfo(name).fileName())
            .arg(list.students.size()));
  } catch (const FileError& e) {
    Say(QString::fromStdString(e.what()));
  }
}

// In UTF-8 with its mark, which Notepad and every editor read, whatever
// letters the names have; over the list opened, or none.
bool ClassListDialog::Save() {
  // What gets written is the parsed list turned back into text, not the raw contents of the box.
  const ClassList list = ParseClassList(text_->toPlainText().toStdString());
  const std::string bytes = std::string("\xEF\xBB\xBF").append(ClassListText(list));
  const Sys::Status status = Sys::ReplaceWhole(file_.toStdString(), bytes, opened_ ? &*opened_ : nullptr);
  if (status.Ok()) return true;
  // A list changed meanwhile has its own message, because the remedy is to open it again; other
  // failures give the reason from the write.
  Say(status.reason == Sys::Reason::ChangedMeanwhile
          ? QString::fromUtf8("Список изменили, пока он был открыт здесь: откройте его снова, чтобы не потерять чужие правки.")
          : QString::fromStdString("Не удалось сохранить список: " + WriteFailure(file_.toStdString(), status) + "."));
  return false;
}
