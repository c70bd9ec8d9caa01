#include "QuestionEditor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoCommand>
#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

#include "FileError.h"
#include "FormLayout.h"
#include "LabelStyle.h"
#include "MenuStyle.h"
#include "BankFile.h"
#include "ClassListDialog.h"
#include "Convert.h"
#include "ExportCommand.h"
#include "ImportDialog.h"
#include "LessonWindow.h"
#include "MainWindow.h"
#include "ProgramIcon.h"
#include "QuestionField.h"
#include "RecoveryCopy.h"
#include "TrialRun.h"
#include "TeacherGuide.h"

// One change to the questions, undone and redone whole.
class SetQuestions final : public QUndoCommand {
 public:
  SetQuestions(QuestionEditor& editor, QuestionSet before, QuestionSet after, int field)
      : editor_(editor), before_(std::move(before)), after_(std::move(after)), field_(field) {}
  void undo() override { editor_.Replace(before_); }
  void redo() override { editor_.Replace(after_); }
  // Typing in one field is one step, not one a letter.
  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const SetQuestions*>(other);
    if (next->field_ != field_ || field_ < 0) return false;
    after_ = next->after_;
    // Typed and erased again: back where the step began, which may be the saved text.
    setObsolete(after_ == before_);
    return true;
  }

 private:
  QuestionEditor& editor_;
  QuestionSet before_;
  QuestionSet after_;
  int field_;  // question * 10 + field for typing; -1 for a choice, never merged
};

namespace {

const char* const kFieldNames[] = {"вопросе", "варианте 1", "варианте 2", "варианте 3", "варианте 4"};

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString ShortName(const QString& fileName) {
  return fileName.isEmpty() ? QString::fromUtf8("Новый файл") : QFileInfo(fileName).fileName();
}

// Why a file gives no question to import: it is no bank, or what its
// first skipped questions lacked.
QString NothingToImport(const std::optional<Bank>& bank, const QString& file) {
  if (!bank) return QString::fromStdString(NotABank(file.toStdString()));
  QString said = QString::fromUtf8("В «%1» нет вопросов с четырьмя вариантами и одним верным.").arg(file);
  constexpr std::size_t kTold = 3;
  for (std::size_t i = 0; i < bank->skipped.size() && i < kTold; ++i) {
    const SkippedQuestion& s = bank->skipped[i];
    said += QString::fromUtf8("\n%1 %2, «%3»: %4.")
                .arg(QString::fromUtf8(BankPlaceName(bank->format)))
                .arg(s.line)
                .arg(QString::fromStdString(s.start), QString::fromStdString(s.why));
  }
  return said;
}

}  // namespace

QuestionEditor::QuestionEditor(const QString& fileName) {
  setObjectName(QStringLiteral("QuestionEditor"));
  BuildForm();
  BuildMenus();
  // There from the start: made at its first message, it would push the form
  // and the preview up as it came.
  setStatusBar(new QStatusBar(this));
  connect(&undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
  constexpr int kRecoveryDelayMs = 1000;
  recoveryTimer_.setSingleShot(true);
  recoveryTimer_.setInterval(kRecoveryDelayMs);
  connect(&recoveryTimer_, &QTimer::timeout, this, [this] { KeepUnsavedWork(); });
  // Started by a change and not again until it has run, so that steady
  // typing is kept within a second too. To the timer itself: the stack,
  // going after it, still signals as it empties.
  connect(&undo_, &QUndoStack::indexChanged, &recoveryTimer_, [this] {
    if (!recoveryTimer_.isActive()) recoveryTimer_.start();
  });
  Replace(set_, true);
  // A file that is there but cannot be opened is not taken as a new one to write over.
  if (!fileName.isEmpty() && QFileInfo::exists(fileName) && Open(fileName)) return;
  SetCurrentFile(QFileInfo::exists(fileName) ? QString() : fileName, std::nullopt);
  OfferRecovery();
}

// The whole screen: all ten questions in the list, the notes of each, and
// the student's window at its own size where there is room for it.
void QuestionEditor::ShowAtBestSize() { showMaximized(); }

void QuestionEditor::KeepUnsavedWork() {
  recoveryTimer_.stop();
  if (!Unsaved()) return recovery_->Remove();
  const Sys::Status kept = recovery_->Keep(set_);
  // Told once, and again only after a copy was written in between.
  if (!kept.Ok() && !recoveryFailed_) {
    statusBar()->showMessage(QString::fromUtf8("Копия несохранённой работы не записывается (в папку «%1»: %2): если "
                                               "редактор закроют, не сохранив, она пропадёт. Сохраните файл.")
                                 .arg(RecoveryCopy::Folder(), Utf8(SystemReason(kept))));
  }
  recoveryFailed_ = !kept.Ok();
}

// Every open, save, new file and recovery ends here: the file worked on,
// as it is on the disk now (nothing for a new file), and a recovery copy of
// this editor's own for it.
void QuestionEditor::SetCurrentFile(const QString& fileName, const std::optional<Sys::Snapshot>& onDisk) {
  fileName_ = fileName;
  haveSnapshot_ = onDisk.has_value();
  if (onDisk) openedAs_ = *onDisk;
  olderThanDisk_ = false;
  recoveryTimer_.stop();
  if (recovery_) recovery_->Remove();
  recovery_ = std::make_unique<RecoveryCopy>(fileName_);
  UpdateTitle();
}

// Work another editor of this file left unsaved (the session ended, it
// crashed), offered when the file is opened again, or a new file begun. It
// stays until the teacher answers: restored, or thrown away.
void QuestionEditor::OfferRecovery() {
  for (const RecoveryCopy::LeftBehind& copy : recovery_->Left()) {
    if (copy.questions == set_ && !copy.fileChangedSince) {
      recovery_->Settle(copy);
      continue;
    }
    QString said = fileName_.isEmpty()
                       ? QString::fromUtf8("Остались несохранённые вопросы нового файла: редактор закрыли, не сохранив "
                                           "их (например, при выходе из системы). Восстановить их?")
                       : QString::fromUtf8("В «%1» остались изменения, которые не были сохранены: редактор закрыли, не "
                                           "сохранив их (например, при выходе из системы). Восстановить их?")
                             .arg(ShortName(fileName_));
    if (copy.fileChangedSince) {
      said += QString::fromUtf8("\n\nС тех пор файл на диске изменили (его сохранил другой учитель или другая "
                                "программа). Восстановленные изменения не запишутся поверх без вопроса, а "
                                "сохранённая версия откроется рядом, в другом окне.");
    }
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("Несохранённые изменения"), said, QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("Recovery"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* restore = box.addButton(QString::fromUtf8("Восстановить"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QString::fromUtf8("Отбросить"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    // Closed any other way (the session ending, Escape), the copy is offered next time.
    if (box.clickedButton() == discard) recovery_->Settle(copy);
    if (box.clickedButton() == restore && Restore(copy)) return;
  }
}

// The copy's work becomes this editor's, kept in its own copy before the
// one it came from goes; a file saved over since is opened beside.
bool QuestionEditor::Restore(const RecoveryCopy::LeftBehind& copy) {
  undo_.push(new SetQuestions(*this, set_, copy.questions, -1));
  KeepUnsavedWork();
  if (recoveryFailed_) return true;  // the other copy stays, the only one there is
  recovery_->Settle(copy);
  olderThanDisk_ = copy.fileChangedSince;
  if (olderThanDisk_) OpenBeside(fileName_);
  statusBar()->showMessage(olderThanDisk_ ? QString::fromUtf8("Несохранённые изменения восстановлены; сохранённая с тех "
                                                              "пор версия файла открыта рядом.")
                                          : QString::fromUtf8("Несохранённые изменения восстановлены: сохраните их."));
  return true;
}

// Another editor of `fileName`, beside this one, with its own history and recovery copy.
void QuestionEditor::OpenBeside(const QString& fileName) {
  auto* other = new QuestionEditor(fileName);
  other->setAttribute(Qt::WA_DeleteOnClose);
  other->resize(size());
  other->move(pos() + QPoint(FormLayout::kScreenFrame, FormLayout::kScreenFrame));
  other->show();
}

QuestionEditor::~QuestionEditor() = default;

void QuestionEditor::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QString::fromUtf8("&Файл"));
  const auto add = [this](QMenu* menu, const char* text, QKeySequence keys, auto slot) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add(file, "&Создать", QKeySequence::New, [this] { NewFile(); });
  add(file, "&Открыть…", QKeySequence::Open, [this] {
    if (!MayDiscard()) return;
    const QString name = QFileDialog::getOpenFileName(this, QString::fromUtf8("Открыть файл вопросов"), QString(),
                                                      QString::fromUtf8("Файлы вопросов (*.txt);;Все файлы (*)"));
    if (!name.isEmpty()) Open(name);
  });
  add(file, "Со&хранить", QKeySequence::Save, [this] { Save(); });
  QAction* saveAs = add(file, "Сохранить &как…", QKeySequence::SaveAs, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("Сохранить файл вопросов"), fileName_,
                                                      QString::fromUtf8("Файлы вопросов (*.txt)"));
    if (!name.isEmpty()) SaveAs(name);
  });
  // Ctrl+Shift+S everywhere, as Windows has none of its own.
  if (!saveAs->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))) {
    saveAs->setShortcuts(saveAs->shortcuts() << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  }
  file->addSeparator();
  add(file, "&Пробный запуск", QKeySequence(Qt::Key_F5), [this] {
    if (ReadyToSave()) trial_.Start(set_, 0);
  });
  add(file, "Пробный запуск с &этого вопроса", QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] {
    if (ReadyToSave()) trial_.Start(set_, selected_);
  });
  add(file, "&Итоги класса…", QKeySequence(), [this] { ClassResults(ResultsForm::Page); });
  add(file, "Сохранить в &Excel…", QKeySequence(), [this] { ClassResults(ResultsForm::Workbook); });
  add(file, "&Урок…", QKeySequence(), [this] { FollowLesson(); });
  add(file, "Список к&ласса…", QKeySequence(), [this] { EditClassList(); });
  add(file, "Импорт &вопросов…", QKeySequence(), [this] { ImportQuestions(); });
  add(file, "Экспорт для &Moodle…", QKeySequence(), [this] {
    const QString said = ExportForMoodle(this, set_, fileName_);
    if (!said.isEmpty()) statusBar()->showMessage(said);
  });
  file->addSeparator();
  add(file, "В&ыход", QKeySequence::Quit, [this] { close(); });
  QMenu* edit = menuBar()->addMenu(QString::fromUtf8("&Правка"));
  QAction* undo = undo_.createUndoAction(this, QString::fromUtf8("&Отменить"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undo_.createRedoAction(this, QString::fromUtf8("&Повторить"));
  // Ctrl+Y, as the teacher's documents and Windows have it, and the desktop's own.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
  redo->setShortcuts(redoKeys);
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  // For the mouse: the field with the focus does the work, its own keys too;
  // where the focus has no such work (the list), nothing happens.
  const auto onField = [this](const char* slot) {
    return [this, slot] {
      QWidget* field = focusWidget();
      const QByteArray signature = QByteArray(slot) + "()";
      if (field != nullptr && field->metaObject()->indexOfSlot(signature.constData()) >= 0) {
        QMetaObject::invokeMethod(field, slot);
      }
    };
  };
  add(edit, "&Вырезать", QKeySequence::Cut, onField("cut"));
  add(edit, "&Копировать", QKeySequence::Copy, onField("copy"));
  add(edit, "Вст&авить", QKeySequence::Paste, onField("paste"));
  add(edit, "Выделить вс&ё", QKeySequence::SelectAll, onField("selectAll"));
  edit->addSeparator();
  add(edit, "Вопрос вы&ше", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), [this] { MoveQuestion(-1); });
  add(edit, "Вопрос н&иже", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), [this] { MoveQuestion(1); });
  add(edit, "Вариант в&ыше", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up), [this] { MoveOption(-1); });
  add(edit, "Вариант ни&же", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down), [this] { MoveOption(1); });
  edit->addSeparator();
  add(edit, "&Следующий вопрос", QKeySequence(Qt::CTRL | Qt::Key_PageDown),
      [this] { Select(std::min(selected_ + 1, QuestionTable::kRecords - 1)); });
  add(edit, "П&редыдущий вопрос", QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { Select(std::max(selected_ - 1, 0)); });
  QMenu* help = menuBar()->addMenu(QString::fromUtf8("&Справка"));
  add(help, "&Руководство учителя", QKeySequence::HelpContents, [this] { OpenTeacherGuide(this); });
  add(help, "&О программе", QKeySequence(), [this] { About(); });
  auto* roomy = new MenuStyle;
  roomy->setParent(this);
  for (QMenu* menu : {file, edit, help}) menu->setStyle(roomy);
}

void QuestionEditor::ClassResults(ResultsForm form) {
  const QString said = ShowClassResults(this, fileName_, form);
  if (!said.isEmpty()) statusBar()->showMessage(said);
}

// A window of its own over the class folder chosen, the open file's by
// default; several lessons can be followed at once.
// The class list beside the questions: the folder of the file open, or, for
// a new one, the folder chosen.
void QuestionEditor::EditClassList() {
  QString folder = fileName_.isEmpty() ? QString() : QFileInfo(fileName_).absolutePath();
  if (folder.isEmpty()) folder = QFileDialog::getExistingDirectory(this, QString::fromUtf8("Папка класса"), QDir::currentPath());
  if (folder.isEmpty()) return;
  ClassListDialog dialog(folder, this);
  if (dialog.exec() == QDialog::Accepted) statusBar()->showMessage(QString::fromUtf8("Список класса сохранён."));
}

void QuestionEditor::FollowLesson() {
  const QString start = fileName_.isEmpty() ? QDir::currentPath() : QFileInfo(fileName_).absolutePath();
  const QString folder = QFileDialog::getExistingDirectory(this, QString::fromUtf8("Папка класса"), start);
  if (folder.isEmpty()) return;
  auto* lesson = new LessonWindow(folder, this);
  lesson->show();
}

// The bank is read aside, so that the window stays alive; one that takes
// longer than half a second says that it is being read.
std::optional<Bank> QuestionEditor::ReadBankShowingProgress(const QString& name) {
  constexpr int kQuietMs = 500;
  QProgressDialog progress(QString::fromUtf8("Читается банк «%1»…").arg(QFileInfo(name).fileName()), QString(), 0, 0, this);
  progress.setObjectName(QStringLiteral("ReadingBank"));
  progress.setWindowTitle(QString::fromUtf8("Импорт вопросов"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kQuietMs);
  progress.setCancelButton(nullptr);
  std::future<std::optional<Bank>> reading =
      std::async(std::launch::async, [file = name.toStdString()] { return BankInFile(file); });
  while (reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    progress.setValue(0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return reading.get();
}

// Questions from a Moodle bank, ticked in a list: ten replace them all, one
// the question open; either is one undoable change, to be saved as any other.
void QuestionEditor::ImportQuestions() {
  const QString name = QFileDialog::getOpenFileName(
      this, QString::fromUtf8("Импорт вопросов"), QString(),
      QString::fromUtf8("Тесты и банки Moodle (*.gift *.txt *.xml *.csv *.docx *.odt *.xlsx *.ods);;Все файлы (*)"));
  if (name.isEmpty()) return;
  std::optional<Bank> bank;
  try {
    bank = ReadBankShowingProgress(name);
  } catch (const FileError& e) {
    QMessageBox::warning(this, QString::fromUtf8("Импорт вопросов"), QString::fromUtf8(e.what()));
    return;
  }
  if (!bank || bank->usable.empty()) {
    QMessageBox::warning(this, QString::fromUtf8("Импорт вопросов"), NothingToImport(bank, QFileInfo(name).fileName()));
    return;
  }
  ImportDialog dialog(*bank, name, selected_ + 1, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::vector<int> ticked = dialog.Ticked();
  QuestionSet after = set_;
  const auto take = [&](std::size_t into, int from) {
    const BankQuestion& q = bank->usable[static_cast<std::size_t>(from)];
    after[into] = {q.text, q.options, q.right};
  };
  if (dialog.ReplacesAll()) {
    for (std::size_t i = 0; i < after.size(); ++i) take(i, ticked[i]);
  } else {
    take(static_cast<std::size_t>(selected_), ticked.front());
  }
  undo_.push(new SetQuestions(*this, set_, after, -1));
}

void QuestionEditor::About() {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8("О программе"),
                  QString::fromUtf8("Редактор вопросов «Проверки знаний», версия %1.\n\n"
                                    "Свободная программа: её можно распространять и изменять на условиях "
                                    "GNU General Public License версии 3 или (по вашему выбору) любой более поздней.")
                      .arg(QStringLiteral(PROVERKA_VERSION)),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("About"));
  box.setTextFormat(Qt::PlainText);
  box.setIconPixmap(ProgramIcon(QStringLiteral("editor-")).pixmap(64));
  box.exec();
}

void QuestionEditor::Select(int question) { list_->setCurrentRow(question); }

void QuestionEditor::Replace(const QuestionSet& questions, bool everyRow) {
  const QuestionSet before = std::exchange(set_, questions);
  for (int i = 0; i < QuestionTable::kRecords; ++i) {
    if (everyRow || !(before[static_cast<std::size_t>(i)] == set_[static_cast<std::size_t>(i)])) ListRow(i);
  }
  ShowSelected();
  Refresh();
  ShowNotes();
}

// The selected question moves `by` places, and stays selected.
void QuestionEditor::MoveQuestion(int by) {
  const int to = selected_ + by;
  if (to < 0 || to >= QuestionTable::kRecords) return;
  const int from = selected_;
  undo_.push(new SetQuestions(*this, set_, WithQuestionsSwapped(set_, from, to), -1));
  Select(to);
}

// The option whose field has the cursor moves `by` places, the right answer
// with it, and the cursor goes with it.
void QuestionEditor::MoveOption(int by) {
  int from = 0;
  for (int o = 1; o <= 4; ++o) {
    if (options_[static_cast<std::size_t>(o - 1)]->hasFocus()) from = o;
  }
  const int to = from + by;
  if (from == 0 || to < 1 || to > 4) return;
  QuestionSet after = set_;
  after[static_cast<std::size_t>(selected_)] = WithOptionsSwapped(set_[static_cast<std::size_t>(selected_)], from, to);
  undo_.push(new SetQuestions(*this, set_, after, -1));
  options_[static_cast<std::size_t>(to - 1)]->setFocus();
}

void QuestionEditor::UpdateTitle() {
  setWindowTitle(ShortName(fileName_) + QStringLiteral("[*] — ") + QString::fromUtf8("Редактор вопросов"));
  setWindowModified(Unsaved());
}

bool QuestionEditor::Unsaved() const { return needsSave_ || !undo_.isClean(); }

void QuestionEditor::FieldsEdited() {
  if (showing_) return;
  QuestionSet after = set_;
  EditedQuestion& q = after[static_cast<std::size_t>(selected_)];
  q.text = question_->text().toStdString();
  for (int o = 0; o < 4; ++o) {
    QLineEdit* option = options_[static_cast<std::size_t>(o)];
    // Several lines pasted are shown, checked and saved as the one line the file keeps.
    if (const QString one = OnOneLine(option->text()); one != option->text()) {
      const int at = option->cursorPosition();
      option->setText(one);
      option->setCursorPosition(std::min(at, static_cast<int>(one.size())));
    }
    q.options[static_cast<std::size_t>(o)] = option->text().toStdString();
  }
  const int chosen = rights_->checkedId();
  q.right = chosen > 0 ? chosen : 0;
  int field = -1;
  if (q.right == set_[static_cast<std::size_t>(selected_)].right) {
    field = selected_ * 10 + (question_->hasFocus() ? 0 : 1);
    for (int o = 0; o < 4; ++o) {
      if (options_[static_cast<std::size_t>(o)]->hasFocus()) field = selected_ * 10 + 1 + o;
    }
  }
  if (after == set_) return;  // the option already right, chosen again
  undo_.push(new SetQuestions(*this, set_, after, field));
}

bool QuestionEditor::Open(const QString& fileName) {
  Sys::Snapshot snapshot;
  OpenedQuestions opened;
  try {
    opened = OpenQuestionFile(fileName.toStdString(), FieldFits, snapshot);
  } catch (const FileError& e) {
    QMessageBox::warning(this, QString::fromUtf8("Редактор вопросов"), QString::fromUtf8(e.what()));
    return false;
  }
  needsSave_ = !opened.inProgramForm;
  selected_ = 0;
  undo_.clear();
  fileNotes_.clear();
  const bool journal = LooksLikeJournal(fileName.toStdString());
  // What the program reads as questions, whatever is wrong in them, the
  // teacher may save over from here; anything else stays refused on saving.
  ownQuestions_ = opened.loads && !journal;
  if (!opened.loads) fileNotes_ << QString::fromUtf8("Программа этот файл не прочитает.");
  if (journal) {
    fileNotes_ << QString::fromUtf8("Это журнал, а не файл вопросов: в него программа записывает ответы "
                                    "учеников. Сохранить вопросы поверх него нельзя, только в новый файл.");
  }
  for (const std::string& note : opened.notes) fileNotes_ << Utf8(note);
  Replace(opened.questions, true);
  SetCurrentFile(fileName, snapshot);
  OfferRecovery();
  return true;
}

bool QuestionEditor::ReadyToSave() {
  for (int q = 0; q < QuestionTable::kRecords; ++q) {
    if (set_[static_cast<std::size_t>(q)].right == 0) {
      Select(q);
      QMessageBox::warning(this, QString::fromUtf8("Файл не сохранён"),
                           QString::fromUtf8("У вопроса %1 не выбран верный ответ: отметьте его.").arg(q + 1));
      return false;
    }
  }
  if (const auto at = FindUnencodable(set_)) {
    Select(at->question - 1);
    // The character itself, selected in its field.
    const auto select = [&at](auto* edit) {
      const QString text = edit->text();
      int position = 0;
      for (long n = 1; n < at->found.column && position < text.size(); ++n) {
        position += text.at(position).isHighSurrogate() ? 2 : 1;
      }
      edit->setFocus();
      edit->setSelection(position, position < text.size() && text.at(position).isHighSurrogate() ? 2 : 1);
    };
    if (at->field == 0) {
      select(question_);
    } else {
      select(options_[static_cast<std::size_t>(at->field - 1)]);
    }
    QMessageBox::warning(this, QString::fromUtf8("Файл не сохранён"),
                         QString::fromUtf8("В вопросе %1, в %2, символ «%3» (знак %4): этой буквы нет в кодировке "
                                           "файла (Windows-1251), а программа читает файл только в ней. Замените "
                                           "его; файл не изменён.")
                             .arg(at->question)
                             .arg(QString::fromUtf8(kFieldNames[at->field]), Utf8(at->found.character))
                             .arg(at->found.column));
    return false;
  }
  return true;
}

// What the checker would say of the saved file, shown before it is written.
bool QuestionEditor::MaySaveWithProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return true;
  constexpr std::size_t kShown = 10;
  QStringList lines;
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) lines << Utf8(problems[i]);
  if (problems.size() > kShown) lines << QString::fromUtf8("…и ещё %1.").arg(problems.size() - kShown);
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8("Проверка файла"),
                  QString::fromUtf8("Проверка нашла проблемы (%1):\n\n%2\n\nСохранить всё равно?")
                      .arg(problems.size())
                      .arg(lines.join(QLatin1Char('\n'))),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("SaveProblems"));
  box.setTextFormat(Qt::PlainText);
  QPushButton* save = box.addButton(QString::fromUtf8("Сохранить"), QMessageBox::AcceptRole);
  box.setDefaultButton(box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole));
  box.exec();
  return box.clickedButton() == save;
}

bool QuestionEditor::Write(const QString& fileName) {
  const std::string name = fileName.toStdString();
  // The file this editor opened as questions, unchanged since (checked as
  // it is written), is the teacher's own, whatever faults it had.
  const bool ours = haveSnapshot_ && fileName == fileName_;
  if (!(ours && ownQuestions_)) {
    try {
      GuardOutput(name, QuestionFileKind(), {}, "Сохраните вопросы в новый файл: Файл → Сохранить как….");
    } catch (const FileError& e) {
      QMessageBox::warning(this, QString::fromUtf8("Файл не сохранён"), QString::fromUtf8(e.what()));
      return false;
    }
  }
  const std::vector<std::string> problems = ProblemsOnSave(set_, FieldFits, name);
  if (!MaySaveWithProblems(problems)) return false;
  if (ours && olderThanDisk_ && !MayOverwriteTheirs()) return false;
  // A colleague's save is looked for as the file is written, not only before
  // the question above: it may land while that is open.
  Sys::Status status = Sys::ReplaceWhole(name, QuestionFileBytesOf(set_), ours ? &openedAs_ : nullptr);
  if (status.reason == Sys::Reason::ChangedMeanwhile) {
    if (!MayOverwriteTheirs()) return false;
    status = Sys::ReplaceWhole(name, QuestionFileBytesOf(set_));
  }
  if (!status.Ok()) {
    QMessageBox::warning(this, QString::fromUtf8("Файл не сохранён"),
                         QString::fromUtf8("Не удалось записать «%1»: %2. Файл не изменён.")
                             .arg(fileName, Utf8(WriteFailure(name, status))));
    return false;
  }
  Sys::File written;
  Sys::Snapshot onDisk;
  const bool known = Sys::File::OpenForReading(name, written, &onDisk).Ok();
  needsSave_ = false;
  ownQuestions_ = true;
  fileNotes_.clear();  // the file is now what the program reads
  ShowNotes();
  undo_.setClean();
  SetCurrentFile(fileName, known ? std::optional<Sys::Snapshot>(onDisk) : std::nullopt);
  statusBar()->showMessage(problems.empty() ? QString::fromUtf8("Сохранено. Проверка не нашла проблем.")
                                             : QString::fromUtf8("Сохранено, но с проблемами: %1.").arg(problems.size()));
  return true;
}

bool QuestionEditor::Save() {
  if (fileName_.isEmpty()) {
    const QString name = QFileDialog::getSaveFileName(this, QString::fromUtf8("Сохранить файл вопросов"),
                                                      QStringLiteral("vopros.txt"), QString::fromUtf8("Файлы вопросов (*.txt)"));
    return !name.isEmpty() && SaveAs(name);
  }
  return ReadyToSave() && Write(fileName_);
}

// Asked before anyone's save is written over; the default, and Escape,
// write nothing, and their version can be opened beside to take from it.
bool QuestionEditor::MayOverwriteTheirs() {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8("Файл изменился"),
                  QString::fromUtf8("«%1» изменили на диске после того, как работа над ним началась здесь: его "
                                    "сохранил другой учитель или другая программа. Записать ваши вопросы поверх "
                                    "их версии?")
                      .arg(fileName_),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("FileChanged"));
  box.setTextFormat(Qt::PlainText);
  QPushButton* overwrite = box.addButton(QString::fromUtf8("Записать поверх"), QMessageBox::DestructiveRole);
  QPushButton* beside = box.addButton(QString::fromUtf8("Открыть их версию рядом"), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == beside) OpenBeside(fileName_);
  return box.clickedButton() == overwrite;
}

bool QuestionEditor::SaveAs(const QString& fileName) { return ReadyToSave() && Write(fileName); }

void QuestionEditor::NewFile() {
  if (!MayDiscard()) return;
  needsSave_ = false;
  ownQuestions_ = false;
  selected_ = 0;
  undo_.clear();
  fileNotes_.clear();
  Replace(QuestionSet{}, true);
  SetCurrentFile(QString(), std::nullopt);
  OfferRecovery();
}

bool QuestionEditor::MayDiscard() {
  if (!Unsaved()) return true;
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Редактор вопросов"),
                  QString::fromUtf8("Сохранить изменения в «%1»?").arg(ShortName(fileName_)), QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("UnsavedChanges"));
  QPushButton* save = box.addButton(QString::fromUtf8("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QString::fromUtf8("Не сохранять"), QMessageBox::DestructiveRole);
  box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == save) return Save();
  if (box.clickedButton() != discard) return false;
  recoveryTimer_.stop();
  recovery_->Remove();
  return true;
}

// Undo and redo in a field are the editor's, whose history has the field's
// typing as steps: a field that took the keys would undo only its own
// letters and leave a move or an import standing.
bool QuestionEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
    if (undo || redo) {
      if (event->type() == QEvent::KeyPress) (undo ? undo_.undo() : undo_.redo());
      event->accept();
      return event->type() == QEvent::KeyPress;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void QuestionEditor::closeEvent(QCloseEvent* event) {
  if (MayDiscard()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// The real program on the questions as they stand, in a scratch folder of
// its own: the class's journal is never touched. From question `first`, the
// questions come in turn from there, so that the one being written is seen
// at once.
