#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BlockReader.h"
#include "ClassFolderFiles.h"
#include "ClassWorkbook.h"
#include "Cp1251.h"
#include "FormLayout.h"
#include "LabelStyle.h"
#include "LessonModel.h"
#include "LessonWindow.h"
#include "ModalScript.h"
#include "QuestionDocument.h"
#include "PreviewPicture.h"
#include "QuestionEditor.h"
#include "RecoveryCopy.h"
#include "QuestionField.h"
#include "TeacherGuide.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

std::string Sample() { return ReadFile(SAMPLE_QUESTIONS); }

TEST(QuestionDocument, TheSampleOpensAndSavesUnchanged) {
  const OpenedQuestions opened = OpenQuestionBytes(Sample(), FieldFits);
  EXPECT_TRUE(opened.loads);
  EXPECT_TRUE(opened.notes.empty());
  EXPECT_EQ(QuestionFileBytesOf(opened.questions), Sample());
}

// What a file opens as, and what saving it writes.
TEST(QuestionDocument, OpensWhatTeachersWriteAndSavesTheProgramsFormat) {
  const std::string sample = Sample();
  const std::string utf8Lf = ReplaceAll(Cp1251::Decode(sample), "\r\n", "\n");
  std::string mixed = sample;
  mixed.replace(mixed.find("\r\n"), 2, "\n");
  const char* const mustSave = "Программа не прочитает этот файл в таком виде; сохраните его";
  const struct {
    const char* name;
    std::string bytes;
    const char* note;  // a part of a note the teacher must see; empty for none
    std::string saved;
    bool inProgramForm;  // it opens as saved, with nothing to save
  } cases[] = {
      {"the program's form", sample, "", sample, true},
      {"UTF-8 with LF", utf8Lf, mustSave, sample, false},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8Lf, mustSave, sample, false},
      {"Windows-1251 with LF", ReplaceAll(sample, "\r\n", "\n"), mustSave, sample, false},
      {"mixed line ends", mixed, mustSave, sample, false},
      {"an extra empty last line", sample + "\r\n", mustSave, sample, false},
      {"two blocks: the last is the program's", QuestionFileBytes("2") + sample, "Открыт последний", sample, true},
      {"a padded key", ReplaceAll(sample, "\r\n3\r\n", "\r\n3 \r\n"), "выберите верный вариант", "", true},
      {"59 lines", sample.substr(0, sample.rfind("\r\n", sample.size() - 3) + 2), "программа не прочитает файл", "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedQuestions opened = OpenQuestionBytes(c.bytes, FieldFits);
    EXPECT_EQ(opened.inProgramForm, c.inProgramForm);
    // What the teacher sees: the notes on the file, and on its questions as they are.
    std::string notes;
    for (const std::string& note : opened.notes) notes += note + "\n";
    for (const std::string& note : KeyNotes(opened.questions)) notes += note + "\n";
    if (*c.note == '\0') {
      EXPECT_TRUE(notes.empty()) << notes;
    } else {
      EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
    }
    if (!c.saved.empty()) {
      EXPECT_EQ(QuestionFileBytesOf(opened.questions), c.saved);
    }
  }
  QuestionSet edited = OpenQuestionBytes(sample, FieldFits).questions;
  edited[2].right = 4;
  edited[9].options[0] = "Ёлка, «ёж»";
  const std::string saved = QuestionFileBytesOf(edited);
  const std::vector<std::string_view> lines = SplitLines(saved);
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines.at(12), "4");
  EXPECT_EQ(lines.at(56), Cp1251::Encode("Ёлка, «ёж»"));
}

// The checker's advice, given on opening, names the file it is about.
TEST(QuestionDocument, ItsNotesNameTheFileToConvert) {
  const std::string utf8 = Cp1251::Decode(Sample());
  const OpenedQuestions opened = OpenQuestionBytes(utf8.substr(0, utf8.size() / 2) + "\xff", FieldFits, "5б/vopros.txt");
  std::string notes;
  for (const std::string& note : opened.notes) notes += note + "\n";
  EXPECT_NE(notes.find("proverka-check --convert 5б/vopros.txt 5б/vopros.txt"), std::string::npos) << notes;
}

// Where the editors' recovery copies go, file or folder: none from one test
// is there for the next to be offered.
void RemoveRecoveryCopies() {
  const QString proverka = QFileInfo(RecoveryCopy::Folder()).absolutePath();
  QDir(proverka).removeRecursively();
  QFile::remove(proverka);
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveRecoveryCopies();
    WriteFile("vopros.txt", Sample());
  }
  void TearDown() override {
    editor_.reset();
    RemoveRecoveryCopies();
  }

  QLineEdit* Field(const char* name) { return editor_->findChild<QLineEdit*>(QString::fromUtf8(name)); }
  QuestionField* Question() { return editor_->findChild<QuestionField*>(QStringLiteral("QuestionText")); }

  // Runs the File menu's `command`, answering its file chooser with `path`
  // (in the chooser's `filter`, if given), and then the dialog that follows
  // with `next`, if given.
  void RunWithFile(const char* command, const QString& path, const char* filter,
                   std::function<void(QWidget*)> next = nullptr) {
    WhenModalOpens([path, filter, next](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      if (filter != nullptr) chooser->selectNameFilter(QString::fromUtf8(filter));
      chooser->selectFile(path);
      if (next) WhenModalOpens(next);
      QMetaObject::invokeMethod(chooser, "accept");
    });
    for (QAction* action : editor_->findChildren<QAction*>()) {
      if (action->text() == QString::fromUtf8(command)) action->trigger();
    }
  }
  // Reads a message box's text into `said`.
  static std::function<void(QWidget*)> ReadBox(QString* said) {
    return [said](QWidget* box) { *said = qobject_cast<QMessageBox*>(box)->text(); };
  }

  QString Said(const char* label) { return editor_->findChild<QLabel*>(QString::fromUtf8(label))->text(); }

  TempFolder folder_;
  std::unique_ptr<QuestionEditor> editor_ = nullptr;
};

TEST_F(EditorTest, ThePreviewIsTheStudentsWindowShowingTheQuestionAsTyped) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  Question()->moveCursor(QTextCursor::End);
  QTest::keyClicks(Question(), QStringLiteral("!"));
  auto* preview = editor_->findChild<QWidget*>(QStringLiteral("Preview"));
  ASSERT_NE(preview, nullptr);
  for (int field = 2; field <= 6; ++field) {
    const FormLayout::Label& layout = FieldLabel(field);
    auto* label = preview->findChild<QLabel*>(QString::fromUtf8(layout.objectName));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), ToPixels(layout.rect)) << layout.objectName;
    EXPECT_EQ(label->font().family(), QString::fromUtf8(layout.font.family));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(layout.text.red, layout.text.green, layout.text.blue));
  }
  EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
            QString::fromUtf8("Сколько будет семь умножить на восемь?!"));
  // The preview only shows: not even a screen reader's press answers in it.
  QAccessible::queryAccessibleInterface(preview->findChild<QLabel*>(QStringLiteral("Label3")))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("test_rez.txt")));
}

// On a 1280×720 screen, less a taskbar and the title bar, the editor fits:
// there the student's window is drawn scaled down as a whole, each option
// where the scaled window has it; given room, it is the window itself, pixel
// for pixel. Either way it stands in the middle of its area.
TEST_F(EditorTest, FitsASmallScreenWithThePreviewScaledAsAWhole) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  // All of it fits a screen of 1280×720 with no scroll bar; on a smaller one, it scrolls.
  const QSize smallest = editor_->findChild<QScrollArea*>()->widget()->minimumSizeHint();
  EXPECT_LE(smallest.width(), 1280);
  EXPECT_LE(smallest.height(), 720 - 48 - 32) << smallest.height();
  auto* picture = editor_->findChild<PreviewPicture*>(QStringLiteral("PreviewPicture"));
  auto* preview = editor_->findChild<QWidget*>(QStringLiteral("Preview"));
  ASSERT_NE(picture, nullptr);
  const auto expectCentred = [picture] {
    const QRect shown = picture->Shown();
    EXPECT_LE(std::abs(shown.center().x() - picture->rect().center().x()), 1) << shown.x();
    EXPECT_LE(std::abs(shown.center().y() - picture->rect().center().y()), 1) << shown.y();
  };
  editor_->resize(editor_->sizeHint() + QSize(200, 0));
  QCoreApplication::processEvents();
  ASSERT_GE(picture->width(), preview->width());
  EXPECT_EQ(picture->Shown().size(), preview->size());
  expectCentred();
  // In the device's pixels, which at twice the density are twice as many.
  const qreal ratio = picture->devicePixelRatio();
  const auto inPixels = [ratio](const QRect& r) { return QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toRect(); };
  EXPECT_EQ(picture->grab().toImage().copy(inPixels(picture->Shown())), preview->grab().toImage());
  editor_->resize(smallest);
  QCoreApplication::processEvents();
  ASSERT_LT(picture->width(), preview->width());
  expectCentred();
  const QImage shown = picture->grab().toImage();
  const QRect where = picture->Shown();
  const double scale = double(where.width()) / preview->width();
  const FormLayout::Rgb fill = *FieldLabel(3).fill;
  for (int field = 3; field <= 6; ++field) {
    const QPointF centre = QRectF(ToPixels(FieldLabel(field).rect)).center() * scale + where.topLeft();
    const QColor seen = shown.pixelColor((centre * ratio).toPoint());
    EXPECT_LT(std::abs(seen.red() - fill.red) + std::abs(seen.green() - fill.green) + std::abs(seen.blue() - fill.blue), 30)
        << "option " << field - 2 << " at " << centre.x() << "," << centre.y();
  }
}

// A screen too small for the student's window at its own size gets the
// editor maximised; the form and the preview stay where they are as a
// field's warning comes and goes.
// The editor stays within the screen it opens on, at any scale: what does
// not fit scrolls, every part of it in reach.
TEST_F(EditorTest, ItsWindowsStayWithinTheScreen) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->ShowAtBestSize();
  QCoreApplication::processEvents();
  const QRect room = editor_->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(editor_->geometry())) << editor_->width() << "x" << editor_->height();
  // A new file's form as laid out: the question field its three lines high, its count of them under it.
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text() == QString::fromUtf8("&Создать")) action->trigger();
  }
  QCoreApplication::processEvents();
  auto* lines = editor_->findChild<QLabel*>(QStringLiteral("QuestionLines"));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(Question()->height(), Question()->minimumHeight());
  EXPECT_GE(lines->mapTo(editor_.get(), QPoint(0, 0)).y(), Question()->mapTo(editor_.get(), QPoint(0, Question()->height())).y());
  // The notes scroll in a room of their own, which the window's own scrolling reaches.
  auto* notes = editor_->findChild<QScrollArea*>(QStringLiteral("NotesRoom"));
  auto* scroll = qobject_cast<QScrollArea*>(editor_->centralWidget());
  ASSERT_NE(scroll, nullptr);
  scroll->ensureWidgetVisible(notes);
  QCoreApplication::processEvents();
  const QPoint shown = notes->mapTo(scroll->viewport(), QPoint(0, 0));
  EXPECT_LT(shown.y(), scroll->viewport()->height()) << "the notes are out of reach";
}

TEST_F(EditorTest, OpensAsLargeAsTheScreenAndStaysPutAsWarningsComeAndGo) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  const QSize screen = editor_->screen()->availableGeometry().size();
  ASSERT_GT(editor_->sizeHint().width() + 16, screen.width()) << screen.width() << "x" << screen.height();
  editor_->ShowAtBestSize();
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor_->isMaximized());
  auto* picture = editor_->findChild<PreviewPicture*>(QStringLiteral("PreviewPicture"));
  const auto where = [this, picture] { return std::pair(Field("Option4")->geometry(), picture->geometry()); };
  const auto before = where();
  const struct {
    const char* typed;
    bool warned;
  } edits[] = {{"ŋ", true}, {"сорок", false}, {"", true}, {"54", false}};
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.typed);
    Field("Option1")->setText(QString::fromUtf8(edit.typed));
    emit Field("Option1")->textEdited(Field("Option1")->text());
    QCoreApplication::processEvents();
    EXPECT_EQ(!Said("Option1Problem").isEmpty(), edit.warned);
    EXPECT_EQ(where(), before);
  }
  // Nor does it move when the status line first says something.
  ASSERT_TRUE(editor_->Save());
  QCoreApplication::processEvents();
  EXPECT_FALSE(editor_->statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(where(), before);
}

// The question is written over several lines of its field but stays one line
// of the file, and the field says how many of the student's lines it takes.
TEST_F(EditorTest, TheQuestionFieldWrapsButStaysOneLine) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QuestionField* question = Question();
  ASSERT_NE(question, nullptr);
  // The lines the question takes in the student's window, then the room there.
  const auto lines = [this] {
    const QString said = Said("QuestionLines");
    QList<int> numbers;
    for (const auto& match : QRegularExpression(QStringLiteral("\\d+")).globalMatch(said)) numbers.append(match.captured().toInt());
    EXPECT_EQ(numbers.size(), 2) << said.toStdString();
    return numbers.size() == 2 ? std::pair(numbers[0], numbers[1]) : std::pair(0, 0);
  };
  EXPECT_EQ(lines(), std::pair(2, 3));  // as the guide's picture shows it
  question->moveCursor(QTextCursor::End);
  QTest::keyClick(question, Qt::Key_Return);
  QTest::keyClick(question, Qt::Key_Enter);
  QApplication::clipboard()->setText(QString::fromUtf8(" Ответьте\r\nкратко,\nодним числом."));
  question->paste();
  EXPECT_EQ(editor_->Questions()[0].text, "Сколько будет семь умножить на восемь? Ответьте кратко, одним числом.");
  EXPECT_EQ(lines(), std::pair(3, 3));
  EXPECT_TRUE(Said("QuestionTextProblem").isEmpty());
  // Too long, it is said once, under the field: by how much, and what comes of it.
  question->setText(question->text().repeated(2));
  EXPECT_TRUE(Said("QuestionLines").isEmpty()) << Said("QuestionLines").toStdString();
  const QString said = Said("QuestionTextProblem");
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^Текст не поместится в окне ученика \\([4-9] строк[аи]?, а в окне 3\\): "
                                                   "конец будет обрезан\\.$"))
                  .match(said)
                  .hasMatch())
      << said.toStdString();
}

// An option that takes both its lines is shown whole, and said to be so;
// a third line is cut off; one that only just fits is warned of.
TEST_F(EditorTest, OptionMarksAgreeWithThePreview) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  const QString words = QString::fromUtf8("Меркурий ближе всех к Солнцу, и днём на нём жарче, чем где-либо ещё ");
  QString text;
  std::vector<Fit> seen;
  while (seen.empty() || seen.back() != Fit::CutOff) {
    text += words.at(text.size() % words.size());
    Field("Option1")->setText(text);
    emit Field("Option1")->textEdited(text);
    const Fit fit = FieldFit(3, text.toStdString());
    if (seen.empty() || seen.back() != fit) seen.push_back(fit);
    const QString said = Said("Option1Problem");
    switch (fit) {
      case Fit::Whole: ASSERT_TRUE(said.isEmpty()) << text.toStdString(); break;
      case Fit::Tight: ASSERT_TRUE(said.contains(QString::fromUtf8("едва помещается"))) << text.toStdString(); break;
      case Fit::CutOff: ASSERT_TRUE(said.contains(QString::fromUtf8("будет обрезан"))) << text.toStdString(); break;
    }
    // Two lines of the option are still whole.
    if (FieldLines(3, text.toStdString()).used <= 2) {
      ASSERT_NE(fit, Fit::CutOff) << text.toStdString();
    }
  }
  EXPECT_EQ(seen, (std::vector<Fit>{Fit::Whole, Fit::Tight, Fit::CutOff}));
}

TEST_F(EditorTest, ACharacterWindows1251LacksStopsTheSaveAndLeavesTheFile) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  // Typed as a keyboard layout would give it; QTest types only ASCII.
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ŋ"));
  QApplication::sendEvent(Field("Option2"), &typed);
  EXPECT_FALSE(Field("Option2")->toolTip().isEmpty());
  // The reason is said under the field, not only in its tooltip.
  auto* reason = editor_->findChild<QLabel*>(QStringLiteral("Option2Problem"));
  ASSERT_NE(reason, nullptr);
  EXPECT_TRUE(reason->isVisible());
  EXPECT_TRUE(reason->text().contains(QString::fromUtf8("этой буквы нет в кодировке файла (Windows-1251)"))) << reason->text().toStdString();
  EXPECT_TRUE(editor_->findChild<QLabel*>(QStringLiteral("Option1Problem"))->text().isEmpty());
  std::string said;
  WhenModalOpens([&said](QWidget* modal) { said = qobject_cast<QMessageBox*>(modal)->text().toStdString(); });
  EXPECT_FALSE(editor_->Save());
  EXPECT_NE(said.find("варианте 2, символ «ŋ»"), std::string::npos) << said;
  EXPECT_EQ(Field("Option2")->selectedText(), QString::fromUtf8("ŋ"));
  EXPECT_EQ(ReadFile("vopros.txt"), Sample());
}

TEST_F(EditorTest, UnsavedChangesAskBeforeClosing) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  editor_->findChild<QRadioButton*>(QStringLiteral("Right1"))->click();
  EXPECT_TRUE(editor_->isWindowModified());
  for (const char* answer : {"Отмена", "Не сохранять"}) {
    bool asked = false;
    WhenModalOpens([answer, &asked](QWidget* modal) {
      asked = modal->objectName() == QStringLiteral("UnsavedChanges");
      for (auto* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(answer)) return button->click();
      }
    });
    editor_->close();
    EXPECT_TRUE(asked) << answer;
    EXPECT_EQ(editor_->isVisible(), std::string(answer) == "Отмена") << answer;
  }
  EXPECT_EQ(ReadFile("vopros.txt"), Sample());
}

// A colleague's save since the file was opened is asked about: Enter, the
// default, writes nothing, and their version can be opened beside.
TEST_F(EditorTest, AFileChangedOnDiskIsNotOverwrittenUnasked) {
  const std::string theirs = QuestionFileBytes("4");
  const struct {
    const char* press;  // nothing: Enter
    bool written;
    bool beside;
  } answers[] = {{nullptr, false, false}, {"Открыть их версию рядом", false, true}, {"Записать поверх", true, false}};
  for (const auto& answer : answers) {
    WriteFile("vopros.txt", Sample());
    editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
    editor_->show();
    WriteFile("vopros.txt", theirs);  // another teacher saves meanwhile
    editor_->findChild<QRadioButton*>(QStringLiteral("Right1"))->click();
    const QuestionSet ours = editor_->Questions();
    QString asked;
    WhenModalOpens([&asked, &answer](QWidget* modal) {
      asked = modal->objectName();
      if (answer.press == nullptr) return QTest::keyClick(modal, Qt::Key_Return);
      for (auto* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(answer.press)) return button->click();
      }
    });
    EXPECT_EQ(editor_->Save(), answer.written);
    EXPECT_EQ(asked, QStringLiteral("FileChanged"));
    EXPECT_EQ(ReadFile("vopros.txt"), answer.written ? QuestionFileBytesOf(ours) : theirs);
    QuestionEditor* other = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != editor_.get() && window->isVisible() && window->objectName() == QStringLiteral("QuestionEditor")) {
        other = static_cast<QuestionEditor*>(window);
      }
    }
    EXPECT_EQ(other != nullptr, answer.beside);
    if (other != nullptr) {
      EXPECT_EQ(QuestionFileBytesOf(other->Questions()), theirs);
      EXPECT_EQ(editor_->Questions(), ours);  // and this one's work as it was
      other->close();
    }
  }
}

// A colleague's save that lands while the checker's box is open is found as
// the file is written, and asked about.
TEST_F(EditorTest, AColleaguesSaveDuringTheCheckIsNotOverwrittenUnasked) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  Field("Option2")->setText(QString());
  emit Field("Option2")->textEdited(QString());  // a problem, so the checker's box opens
  const std::string theirs = QuestionFileBytes("4");
  QStringList boxes;
  WhenModalOpens([&](QWidget* check) {
    boxes << check->windowTitle();
    WriteFile("vopros.txt", theirs);  // another teacher saves meanwhile
    WhenModalOpens([&boxes](QWidget* changed) {
      boxes << changed->windowTitle();
      for (auto* button : changed->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("Отмена")) return button->click();
      }
    });
    for (auto* button : check->findChildren<QPushButton*>()) {
      if (button->text() == QString::fromUtf8("Сохранить")) return button->click();
    }
  });
  EXPECT_FALSE(editor_->Save());
  EXPECT_EQ(boxes, QStringList({QString::fromUtf8("Проверка файла"), QString::fromUtf8("Файл изменился")}));
  EXPECT_EQ(ReadFile("vopros.txt"), theirs);
}

// Work the editor could not save (the session ended, it crashed) is kept
// aside a moment after each change, offered at the next open of its file,
// and gone once saved or thrown away.
TEST_F(EditorTest, UnsavedWorkIsOfferedAtTheNextOpen) {
  for (const char* answer : {"Восстановить", "Отбросить"}) {
    editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
    editor_->show();
    editor_->findChild<QRadioButton*>(QStringLiteral("Right1"))->click();
    const QuestionSet changed = editor_->Questions();
    QTest::qWait(1500);
    editor_.reset();  // as a crash would leave it: nothing asked, nothing saved
    EXPECT_EQ(QDir(RecoveryCopy::Folder()).entryList(QDir::Files).size(), 1) << answer;
    QString offered;
    WhenModalOpens([&offered, answer](QWidget* modal) {
      offered = modal->objectName();
      for (auto* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(answer)) return button->click();
      }
    });
    editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
    EXPECT_EQ(offered, QStringLiteral("Recovery")) << answer;
    const bool restored = std::string(answer) == "Восстановить";
    EXPECT_EQ(editor_->Questions() == changed, restored) << answer;
    EXPECT_EQ(editor_->isWindowModified(), restored) << answer;
    if (restored) {
      ASSERT_TRUE(editor_->Save());
    }
    EXPECT_TRUE(QDir(RecoveryCopy::Folder()).entryList(QDir::Files).isEmpty()) << answer;
    WriteFile("vopros.txt", Sample());
  }
}

// A file the editor opened as questions, with a fault the teacher mends, is
// the teacher's to save over: no refusal that it is not a question file.
TEST_F(EditorTest, TheTeachersOwnFileIsSavedOverWhateverItsFaults) {
  const std::string sample = Sample();
  WriteFile("vopros.txt", sample.substr(sample.find("\r\n")));  // question 1's key left empty
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  editor_->findChild<QRadioButton*>(QStringLiteral("Right2"))->click();
  // The checker may find what the window's fonts would cut, which is asked
  // about first, or nothing, and then nothing is asked: answered while the
  // save goes on, and only then.
  QString refused;
  bool saving = true;
  std::function<void()> answer = [&] {
    if (!saving) return;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box != nullptr && box->isVisible()) {
      refused = box->text();
      for (auto* button : box->findChildren<QPushButton*>()) {
        if (box->objectName() == QStringLiteral("SaveProblems") && button->text() == QString::fromUtf8("Сохранить")) {
          return button->click();
        }
      }
      return box->done(0);
    }
    QTimer::singleShot(10, editor_.get(), answer);
  };
  QTimer::singleShot(0, editor_.get(), answer);
  EXPECT_TRUE(editor_->Save()) << refused.toStdString();
  saving = false;
  EXPECT_EQ(ReadFile("vopros.txt").substr(0, 3), "2\r\n");
}

// The recovery copies there are, and the answer `press` gives to each
// recovery question asked while `act` runs (nothing: the box closed as the
// session's end closes it); how many were asked.
class RecoveryTest : public EditorTest {
 protected:

  static int Copies() { return QDir(RecoveryCopy::Folder()).entryList({QStringLiteral("*.txt")}, QDir::Files).size(); }

  // Looked for only while `act` runs, so that no answer is left waiting
  // when none is asked, to answer another test's box.
  static int Answering(const char* press, const std::function<void()>& act) {
    int asked = 0;
    QTimer looking;
    looking.setInterval(10);
    QObject::connect(&looking, &QTimer::timeout, [&asked, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box->objectName() != QStringLiteral("Recovery")) return;
      ++asked;
      if (press == nullptr) return box->done(0);
      for (auto* button : box->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(press)) return button->click();
      }
    });
    looking.start();
    act();
    return asked;
  }

  std::unique_ptr<QuestionEditor> Editing(const QString& file, int right) {
    auto editor = std::make_unique<QuestionEditor>(file);
    editor->show();
    editor->findChild<QRadioButton*>(QStringLiteral("Right%1").arg(right))->click();
    editor->KeepUnsavedWork();
    return editor;
  }
};

// Two editors on one file keep a copy each: neither writes nor removes the
// other's, one still running is never offered, and each left behind is.
TEST_F(RecoveryTest, TwoEditorsOnOneFileKeepACopyEach) {
  std::unique_ptr<QuestionEditor> a = Editing(QStringLiteral("vopros.txt"), 1);
  int asked = 0;
  std::unique_ptr<QuestionEditor> b;
  asked = Answering("Восстановить", [&] { b = Editing(QStringLiteral("vopros.txt"), 2); });
  EXPECT_EQ(asked, 0) << "the first editor's live work offered as left behind";
  const QuestionSet bWork = b->Questions();
  EXPECT_EQ(Copies(), 2);
  for (QAction* action : a->findChildren<QAction*>()) {
    if (action->text().startsWith(QString::fromUtf8("&Отменить"))) action->trigger();  // back to the saved text
  }
  a->KeepUnsavedWork();
  EXPECT_EQ(Copies(), 1);
  b.reset();  // killed
  std::unique_ptr<QuestionEditor> c;
  asked = Answering("Восстановить", [&] { c = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt")); });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(c->Questions(), bWork);
}

// Work on a new file, left behind, is offered at the next new file; a copy
// whose question was closed unanswered, as logging out closes it, stays.
TEST_F(RecoveryTest, ANewFilesWorkIsOfferedAndAnUnansweredCopyStays) {
  editor_ = std::make_unique<QuestionEditor>(QString());
  editor_->show();
  editor_->findChild<QRadioButton*>(QStringLiteral("Right3"))->click();
  const QuestionSet work = editor_->Questions();
  editor_->KeepUnsavedWork();
  editor_.reset();
  EXPECT_EQ(Answering(nullptr, [&] { editor_ = std::make_unique<QuestionEditor>(QString()); }), 1);
  EXPECT_EQ(Copies(), 1) << "a copy unanswered was removed";
  editor_.reset();
  EXPECT_EQ(Answering("Восстановить", [&] { editor_ = std::make_unique<QuestionEditor>(QString()); }), 1);
  EXPECT_EQ(editor_->Questions(), work);
}

// A copy is made within a second or two of a change however steadily the
// teacher goes on typing.
TEST_F(RecoveryTest, SteadyTypingIsKept) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QLineEdit* option = Field("Option1");
  QElapsedTimer typing;
  typing.start();
  while (typing.elapsed() < 2500 && Copies() == 0) {
    option->setText(option->text() + QStringLiteral("а"));
    emit option->textEdited(option->text());
    QTest::qWait(100);
  }
  EXPECT_EQ(Copies(), 1) << "nothing kept after " << typing.elapsed() << " ms of typing";
}

// A copy that cannot be written is said, not passed over.
TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsSaid) {
  const QString proverka = QFileInfo(RecoveryCopy::Folder()).absolutePath();
  QDir().mkpath(QFileInfo(proverka).absolutePath());
  WriteFile(proverka.toStdString(), "a file where the folder would be");
  editor_ = Editing(QStringLiteral("vopros.txt"), 1);
  EXPECT_NE(editor_->statusBar()->currentMessage().indexOf(QString::fromUtf8("не записывается")), -1)
      << editor_->statusBar()->currentMessage().toStdString();
}

// A copy of a file a colleague saved over since is offered with that said;
// restored, the colleague's version opens beside it, and saving asks first.
TEST_F(RecoveryTest, ACopyOfAFileSavedOverSinceKeepsBothVersions) {
  editor_ = Editing(QStringLiteral("vopros.txt"), 1);
  const QuestionSet ours = editor_->Questions();
  editor_.reset();
  const std::string theirs = QuestionFileBytes("4");
  WriteFile("vopros.txt", theirs);
  QString said;
  WhenModalOpens([&said](QWidget* modal) {
    said = qobject_cast<QMessageBox*>(modal)->text();
    for (auto* button : modal->findChildren<QPushButton*>()) {
      if (button->text() == QString::fromUtf8("Восстановить")) return button->click();
    }
  });
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  EXPECT_NE(said.indexOf(QString::fromUtf8("файл на диске изменили")), -1) << said.toStdString();
  EXPECT_EQ(editor_->Questions(), ours);
  int beside = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != editor_.get() && window->isVisible() && window->objectName() == QStringLiteral("QuestionEditor")) {
      EXPECT_EQ(QuestionFileBytesOf(static_cast<QuestionEditor*>(window)->Questions()), theirs);
      window->close();
      ++beside;
    }
  }
  EXPECT_EQ(beside, 1);
  QString asked;
  WhenModalOpens([&asked](QWidget* modal) {
    asked = modal->objectName();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  EXPECT_FALSE(editor_->Save());
  EXPECT_EQ(asked, QStringLiteral("FileChanged"));
  EXPECT_EQ(ReadFile("vopros.txt"), theirs);
}

// The shortcuts the teacher's documents name are the ones the menus have.
TEST_F(EditorTest, RedoIsCtrlYAsWellAsTheDesktopsOwn) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  QStringList redo;
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redo << action->text();
  }
  EXPECT_EQ(redo.size(), 1) << redo.join(QStringLiteral(", ")).toStdString();
}

// The menu's cut, copy, paste and select-all work on the field being typed
// in, and a paste there is a change like typing.
TEST_F(EditorTest, TheEditMenuCutsCopiesAndPastesInTheField) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QApplication::setActiveWindow(editor_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  const auto choose = [this](const char* text) {
    for (QAction* action : editor_->findChildren<QAction*>()) {
      if (action->text() == QString::fromUtf8(text)) return action->trigger();
    }
    ADD_FAILURE() << "no " << text;
  };
  Field("Option1")->setFocus();
  choose("Выделить вс&ё");
  choose("&Копировать");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("54"));
  Field("Option2")->setFocus();
  choose("Выделить вс&ё");
  choose("Вст&авить");
  EXPECT_EQ(editor_->Questions()[0].options[1], "54");
  choose("Выделить вс&ё");
  choose("&Вырезать");
  EXPECT_EQ(editor_->Questions()[0].options[1], "");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("54"));
  // Lines from a document, pasted into an option: shown, checked and saved on the one line the file keeps.
  QApplication::clipboard()->setText(QString::fromUtf8("первая строка\r\nвторая\nтретья"));
  choose("Вст&авить");
  const QString oneLine = QString::fromUtf8("первая строка вторая третья");
  EXPECT_EQ(Field("Option2")->text(), oneLine);
  EXPECT_EQ(editor_->Questions()[0].options[1], oneLine.toStdString());
}

// The notes under the form follow the questions as they are now: a key
// chosen takes its note away, and a save the notes on the file as opened.
TEST_F(EditorTest, TheNotesFollowTheQuestionsAsTheyAreNow) {
  WriteFile("nokey.txt", ReplaceAll(QuestionFileBytes("5"), "\r\n", "\n"));
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("nokey.txt"));
  editor_->show();
  const auto noted = [this](const char* text) { return Said("Notes").contains(QString::fromUtf8(text)); };
  EXPECT_TRUE(noted("У вопроса 1 номер верного ответа не от 1 до 4")) << Said("Notes").toStdString();
  EXPECT_TRUE(noted("сохраните его"));
  for (int q = 0; q < QuestionTable::kRecords; ++q) {
    editor_->findChild<QListWidget*>(QStringLiteral("QuestionList"))->setCurrentRow(q);
    editor_->findChild<QRadioButton*>(QStringLiteral("Right2"))->click();
    EXPECT_FALSE(noted(("У вопроса " + std::to_string(q + 1) + " ").c_str())) << Said("Notes").toStdString();
    if (q + 1 < QuestionTable::kRecords) {
      EXPECT_TRUE(noted("У вопроса 10 ")) << Said("Notes").toStdString();
    }
  }
  // Saved as a new file: the guard keeps a key of 5 from being taken for a question file's.
  ASSERT_TRUE(editor_->SaveAs(QStringLiteral("saved.txt")));
  EXPECT_TRUE(Said("Notes").isEmpty()) << Said("Notes").toStdString();
}

// In every menu an item's keys stand apart from its words, by at least two
// letters' room, as drawn.
// Within a menu no two items share the letter that picks them, and each
// command a teacher's other programs have a key for has it here.
TEST_F(EditorTest, EachMenusLettersAreItsItemsAlone) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  for (QAction* title : editor_->menuBar()->actions()) {
    std::map<QChar, QString> taken;
    for (QAction* action : title->menu()->actions()) {
      const qsizetype mark = action->text().indexOf(QLatin1Char('&'));
      if (action->isSeparator() || mark < 0) continue;
      const QChar letter = action->text().at(mark + 1).toLower();
      EXPECT_TRUE(taken.emplace(letter, action->text()).second)
          << action->text().toStdString() << " and " << taken[letter].toStdString();
    }
  }
  bool saveAs = false;
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text() == QString::fromUtf8("Сохранить &как…")) {
      saveAs = action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    }
  }
  EXPECT_TRUE(saveAs);
}

// Choosing the option already right changes nothing: no step to undo, nothing to save.
TEST_F(EditorTest, TheRightOptionChosenAgainIsNoChange) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  const int right = editor_->Questions()[0].right;
  editor_->findChild<QRadioButton*>(QStringLiteral("Right%1").arg(right))->click();
  EXPECT_FALSE(editor_->isWindowModified());
  bool undoable = true;
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text().startsWith(QString::fromUtf8("&Отменить"))) undoable = action->isEnabled();
  }
  EXPECT_FALSE(undoable);
}

TEST_F(EditorTest, AMenuItemsKeysStandApartFromItsWords) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  for (QAction* title : editor_->menuBar()->actions()) {
    QMenu* menu = title->menu();
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const QImage drawn = menu->grab().toImage();
    const int room = 2 * menu->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || action->shortcut().isEmpty()) continue;
      SCOPED_TRACE(action->text().toStdString());
      // The widest run of columns with no ink between two with ink.
      const qreal ratio = menu->devicePixelRatio();
      const QRectF logical = menu->actionGeometry(action);
      // Inside the item, clear of the menu's frame.
      const QRect row = QRectF(logical.topLeft() * ratio, logical.size() * ratio).toRect().adjusted(3, 3, -3, -3);
      const QColor paper = drawn.pixelColor(row.left() + 2, row.top() + 2);
      int last = -1;
      int widest = 0;
      for (int x = row.left(); x <= row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y <= row.bottom() && !ink; ++y) {
          const QColor c = drawn.pixelColor(x, y);
          ink = std::abs(c.lightness() - paper.lightness()) > 60;
        }
        if (!ink) continue;
        if (last >= 0) widest = std::max(widest, x - last - 1);
        last = x;
      }
      EXPECT_GE(widest / ratio, room) << "the widest gap is " << widest << " px";
    }
    menu->hide();
  }
}

// Each entry shows the right option and, first, what needs doing.
TEST_F(EditorTest, TheListShowsTheRightOptionAndAMarkFirst) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  auto* list = editor_->findChild<QListWidget*>(QStringLiteral("QuestionList"));
  EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("1. ✓3 Сколько будет семь\nумножить на восемь?"));
  EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // Every entry whole: each of its lines narrower than an entry's text may
  // be, with a scroll bar beside the list, so that none is ever cut with "…".
  editor_->show();
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const int room = list->viewport()->width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) -
                   2 * list->spacing() - 2 * margin;
  for (int row = 0; row < list->count(); ++row) {
    for (const QString& line : list->item(row)->text().split(QLatin1Char('\n'))) {
      EXPECT_LE(list->fontMetrics().horizontalAdvance(line), room) << line.toStdString();
    }
  }
  Field("Option2")->setText(QString());
  emit Field("Option2")->textEdited(QString());  // as the teacher's deleting it would
  // An entry as one line, whatever lines it is broken into.
  const auto entry = [](const QListWidgetItem* item) { return item->text().replace(QLatin1Char('\n'), QLatin1Char(' ')); };
  EXPECT_TRUE(entry(list->item(0)).startsWith(QString::fromUtf8("1. ✓3 ⚠ не заполнен: Сколько"))) << entry(list->item(0)).toStdString();
  // The field itself says so, outlined.
  EXPECT_TRUE(Said("Option2Problem").contains(QString::fromUtf8("Вариант не заполнен"))) << Said("Option2Problem").toStdString();
  EXPECT_TRUE(Field("Option2")->styleSheet().contains(QStringLiteral("border"))) << Field("Option2")->styleSheet().toStdString();
  EXPECT_TRUE(list->item(0)->toolTip().contains(QString::fromUtf8("Сколько будет семь умножить на восемь?")));
  // The mark in the colour of the field's outline: amber for what is to be
  // filled, red for a problem, the list's own colour once all is well.
  const struct {
    const char* typed;
    const char* mark;
  } marks[] = {{"", "⚠ не заполнен: "}, {"ŋ", "⚠ ошибка: "}, {"58", ""}};
  for (const auto& m : marks) {
    SCOPED_TRACE(m.typed);
    Field("Option2")->setText(QString::fromUtf8(m.typed));
    emit Field("Option2")->textEdited(Field("Option2")->text());
    const QListWidgetItem* item = list->item(0);
    EXPECT_TRUE(entry(item).startsWith(QString::fromUtf8("1. ✓3 %1Сколько").arg(QString::fromUtf8(m.mark))))
        << entry(item).toStdString();
    const QVariant colour = item->data(Qt::ForegroundRole);
    if (*m.mark == '\0') {
      EXPECT_FALSE(colour.isValid());
      EXPECT_TRUE(Field("Option2")->styleSheet().contains(QStringLiteral("palette(mid)"))) << Field("Option2")->styleSheet().toStdString();
    } else {
      EXPECT_TRUE(Field("Option2")->styleSheet().contains(colour.value<QColor>().name()))
          << Field("Option2")->styleSheet().toStdString() << " " << colour.value<QColor>().name().toStdString();
    }
  }
  // A key that names no option is said in words.
  WriteFile("nokey.txt", QuestionFileBytes("5"));
  const QuestionEditor noKey(QStringLiteral("nokey.txt"));
  const QString row = noKey.findChild<QListWidget*>(QStringLiteral("QuestionList"))->item(0)->text();
  EXPECT_TRUE(row.startsWith(QString::fromUtf8("1. нет верного "))) << row.toStdString();
}

// Moving a question and swapping two options are one undo step each, and the
// right answer stays with its option.
TEST_F(EditorTest, MovingAndSwappingAreOneUndoStepEach) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QApplication::setActiveWindow(editor_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  const QuestionSet before = editor_->Questions();
  const auto trigger = [this](const char* text) {
    for (QAction* action : editor_->findChildren<QAction*>()) {
      if (action->text() == QString::fromUtf8(text)) action->trigger();
    }
  };
  trigger("Вопрос н&иже");
  EXPECT_EQ(editor_->Questions()[1], before[0]);
  EXPECT_EQ(editor_->Questions()[0], before[1]);
  Field("Option3")->setFocus();  // the right option of what was question 1
  trigger("Вариант в&ыше");
  const EditedQuestion& moved = editor_->Questions()[1];
  EXPECT_EQ(moved.options[1], before[0].options[2]);
  EXPECT_EQ(moved.options[2], before[0].options[1]);
  EXPECT_EQ(moved.right, 2);
  EXPECT_TRUE(Field("Option2")->hasFocus());
  trigger("&Отменить");
  EXPECT_EQ(editor_->Questions()[1], before[0]);
  trigger("&Отменить");
  EXPECT_EQ(editor_->Questions(), before);
}

// Ctrl+Z and Ctrl+Y act on the editor's one history wherever the focus is:
// typing in a field is a step of it, and a move undone from inside a field
// is undone; undone back to the saved text, the title says it is saved.
TEST_F(EditorTest, OneHistoryWhereverTheFocusIs) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QApplication::setActiveWindow(editor_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  const QuestionSet saved = editor_->Questions();
  QLineEdit* option = Field("Option1");
  option->setFocus();
  QTest::keyClick(option, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);  // question 1 goes down
  EXPECT_EQ(editor_->Questions()[1], saved[0]);
  Field("Option1")->setFocus();
  QTest::keyClicks(Field("Option1"), QStringLiteral("abc"));
  QTest::keyClicks(Question(), QStringLiteral("xyz"));
  EXPECT_TRUE(editor_->isWindowModified());
  for (QWidget* focus : std::initializer_list<QWidget*>{Question(), Field("Option1"), Field("Option4")}) {
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
  }
  EXPECT_EQ(editor_->Questions(), saved);
  EXPECT_FALSE(editor_->isWindowModified());
  QTest::keyClick(Question(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor_->Questions()[1], saved[0]);
  QTest::keyClick(Question(), Qt::Key_Z, Qt::ControlModifier);
  // Typed and erased again is no change.
  QTest::keyClicks(Field("Option2"), QStringLiteral("q"));
  QTest::keyClick(Field("Option2"), Qt::Key_Backspace);
  EXPECT_FALSE(editor_->isWindowModified());
  ASSERT_TRUE(editor_->Save());
  EXPECT_EQ(ReadFile("vopros.txt"), Sample());
}

TEST_F(EditorTest, AboutGivesTheVersionAndTheLicence) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  QString said;
  QSize icon;
  WhenModalOpens([&said, &icon](QWidget* modal) {
    said = qobject_cast<QMessageBox*>(modal)->text();
    icon = qobject_cast<QMessageBox*>(modal)->iconPixmap().deviceIndependentSize().toSize();
  });
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text() == QString::fromUtf8("&О программе")) action->trigger();
  }
  EXPECT_TRUE(said.contains(QString::fromUtf8("версия ")) && said.contains(QStringLiteral("GNU General Public License")))
      << said.toStdString();
  // The editor's own icon, not the box's general one.
  EXPECT_EQ(icon, QSize(64, 64));
}

// Where the guide is looked for: beside the editor, as the zip and the
// installer put it, or in the installation's shared data, as the packages do.
TEST(TeacherGuide, IsFoundBesideTheProgramOrInTheSharedData) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::string found;  // empty for none
  } cases[] = {
      {"beside the program", {"bin/guide.html"}, "bin/guide.html"},
      {"in the shared data", {"share/proverka/guide.html"}, "share/proverka/guide.html"},
      {"in both: the one beside wins", {"share/proverka/guide.html", "bin/guide.html"}, "bin/guide.html"},
      {"nowhere", {}, ""},
      {"only a folder of that name", {"bin/guide.html/index.html"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    QDir().mkpath(QStringLiteral("bin"));
    for (const std::string& file : c.files) {
      QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
      WriteFile(file, "<!DOCTYPE html>");
    }
    const QString bin = QDir::current().absoluteFilePath(QStringLiteral("bin"));
    const QString expected = c.found.empty() ? QString() : QDir::current().absoluteFilePath(QString::fromStdString(c.found));
    EXPECT_EQ(TeacherGuideFile(bin), expected);
  }
}

// "Итоги класса…" and "Сохранить в Excel…" write the page and the workbook
// beside the journal chosen, with the saved questions as their key, and open
// them; a file of another kind in their place is left as it was, and the box
// says why.
TEST_F(EditorTest, ClassResultsAreWrittenBesideTheJournalAndOpened) {
  struct Case {
    const char* action;
    const char* file;
    std::function<bool(const std::string&)> looksRight;
  };
  const std::vector<Case> cases = {
      {"&Итоги класса…", "итоги.html",
       [](const std::string& page) {
         return page.find("Анна") != std::string::npos &&
                page.find("ответы сверены с файлом вопросов «vopros.txt»") != std::string::npos;
       }},
      {"Сохранить в &Excel…", "итоги.xlsx",
       [](const std::string& book) { return book.starts_with("PK\x03\x04") && book.ends_with(kWorkbookMark); }},
  };
  QDir().mkpath(QString::fromUtf8("5б"));
  WriteFile("5б/test_rez.txt", JournalHeader() + AnswerLines("3214231423") + FinalLines("Анна", 5));
  const QString journal = QDir::current().absoluteFilePath(QString::fromUtf8("5б/test_rez.txt"));
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const QString written = QDir::current().absoluteFilePath(QString::fromUtf8("5б/") + QString::fromUtf8(c.file));
    // The browser, standing in for the desktop's.
    QTextBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "setSource");
    RunWithFile(c.action, journal, nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(c.looksRight(ReadFile(written.toStdString())));
    EXPECT_EQ(browser.source(), QUrl::fromLocalFile(written));
    EXPECT_TRUE(editor_->statusBar()->currentMessage().contains(QString::fromUtf8("тестов: 1")))
        << editor_->statusBar()->currentMessage().toStdString();

    WriteFile(written.toStdString(), "заметки учителя");
    QString said;
    RunWithFile(c.action, journal, nullptr, ReadBox(&said));
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.file))) << said.toStdString();
    EXPECT_EQ(ReadFile(written.toStdString()), "заметки учителя");
  }
}

// A class that answered together in one folder: the class's results place
// every answer by the journal's index, as the report's table does, so each
// question's figures count both tests; without the index they count none.
TEST_F(EditorTest, ClassResultsOfAClassAnsweringTogetherCountEveryAnswer) {
  ClassFolderFiles class5b;
  const int anna = class5b.Start("Анна");
  const int boris = class5b.Start("Борис");
  for (int q = 1; q <= 10; ++q) class5b.Answer(anna, q, '3'), class5b.Answer(boris, q, '1');
  class5b.Final(anna, "Анна", 3);
  class5b.Final(boris, "Борис", 2);
  QDir().mkpath(QString::fromUtf8("5б"));
  WriteFile("5б/test_rez.txt", class5b.journal);
  WriteFile("5б/test_rez.idx", class5b.index);
  const QString journal = QDir::current().absoluteFilePath(QString::fromUtf8("5б/test_rez.txt"));
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QTextBrowser browser;  // standing in for the desktop's
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "setSource");
  RunWithFile("&Итоги класса…", journal, nullptr);
  const std::string page = ReadFile("5б/итоги.html");
  EXPECT_NE(page.find(" из 2)"), std::string::npos);
  EXPECT_EQ(page.find("нет ответов"), std::string::npos);
  QFile::remove(QString::fromUtf8("5б/test_rez.idx"));
  RunWithFile("&Итоги класса…", journal, nullptr);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_NE(ReadFile("5б/итоги.html").find("нет ответов"), std::string::npos);
}

// «Список класса…» fills the list from a register's table, saves it beside
// the questions, and opens it again as saved.
TEST_F(EditorTest, TheClassListIsTakenFromARegistersTableAndSaved) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  WriteFile("журнал.xlsx", ReadFile(std::string(BANKS) + "/office/register.xlsx"));
  const QString table = QDir::current().absoluteFilePath(QString::fromUtf8("журнал.xlsx"));
  QString shown;
  QString said;
  WhenModalOpens([&](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), QStringLiteral("ClassListDialog"));
    WhenModalOpens([table](QWidget* chooser) {
      qobject_cast<QFileDialog*>(chooser)->selectFile(table);
      QMetaObject::invokeMethod(chooser, "accept");
    });
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8("&Из таблицы журнала…")) b->click();
    }
    shown = modal->findChild<QPlainTextEdit*>(QStringLiteral("ClassListText"))->toPlainText();
    said = modal->findChild<QLabel*>(QStringLiteral("ClassListSaid"))->text();
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8("&Сохранить")) b->click();
    }
  });
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text() == QString::fromUtf8("Список к&ласса…")) action->trigger();
  }
  EXPECT_EQ(shown.toStdString(), "ФИО; Логин\nИванова Мария Петровна; ivanova.m\nОрлов Борис; orlov.b\nКим Вера Алексеевна; x\n");  // a formula gives its value
  EXPECT_TRUE(said.contains(QString::fromUtf8("взято учеников: 3"))) << said.toStdString();
  EXPECT_EQ(ReadFile("spisok.txt"), "\xEF\xBB\xBF" + ReplaceAll(shown.toStdString(), "\n", "\r\n"));
  WhenModalOpens([&shown](QWidget* modal) { shown = modal->findChild<QPlainTextEdit*>(QStringLiteral("ClassListText"))->toPlainText(); });
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text() == QString::fromUtf8("Список к&ласса…")) action->trigger();
  }
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8("ФИО; Логин\nИванова Мария Петровна"))) << shown.toStdString();
}

// With a class list in the folder, the lesson's window says who of it has
// not started, and gives the listed name beside one typed otherwise.
TEST_F(EditorTest, TheLessonWindowSaysWhoOfTheListHasNotStarted) {
  QDir().mkpath(QString::fromUtf8("7а"));
  WriteFile("7а/vopros.txt", QuestionFileBytes("1"));
  WriteFile("7а/spisok.txt", "Смирнова Анна\nОрлов Борис\nКим Вера\n");
  ClassFolderFiles class7a;
  const auto publish = [&class7a] {
    WriteFile("7а/test_rez.txt", class7a.journal);
    WriteFile("7а/test_rez.idx", class7a.index);
  };
  class7a.Answer(class7a.Start("анна смирнова"), 1, '1');
  publish();
  editor_ = std::make_unique<QuestionEditor>(QString::fromUtf8("7а/vopros.txt"));
  editor_->show();
  RunWithFile("&Урок…", QDir::current().absoluteFilePath(QString::fromUtf8("7а")), nullptr);
  auto* lesson = dynamic_cast<LessonWindow*>(editor_->findChild<QWidget*>(QStringLiteral("LessonWindow")));
  ASSERT_NE(lesson, nullptr);
  const auto status = [lesson] {
    lesson->Refresh();
    lesson->Refresh();
    return lesson->findChild<QLabel*>(QStringLiteral("LessonStatus"))->text().toStdString();
  };
  EXPECT_NE(status().find("Не начинали: 2 — Орлов Борис, Ким Вера."), std::string::npos) << status();
  class7a.Answer(class7a.Start("Орлов Барис"), 1, '2');
  publish();
  EXPECT_NE(status().find("Не начинали: 1 — Ким Вера."), std::string::npos) << status();
  auto* table = lesson->findChild<QTableView*>(QStringLiteral("LessonTable"));
  ASSERT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(table->model()->index(0, 1).data().toString(),
            QString::fromUtf8("Орлов Барис — по списку: Орлов Борис (имя набрано с ошибкой)"));
}

// The lesson's window over a class folder: a row for each test as the class
// answers, those under way first, those under way before it opened only when
// asked; a table a screen reader reads; results saved of its tests alone.
TEST_F(EditorTest, TheLessonWindowFollowsTheClassAndSavesItsTestsAlone) {
  QDir().mkpath(QString::fromUtf8("5б"));
  WriteFile("5б/vopros.txt", QuestionFileBytes("1"));
  ClassFolderFiles class5b;
  const auto publish = [&class5b] {
    WriteFile("5б/test_rez.txt", class5b.journal);
    WriteFile("5б/test_rez.idx", class5b.index);
  };
  const int anna = class5b.Start("Анна");
  for (int q = 1; q <= 10; ++q) class5b.Answer(anna, q, '1');
  class5b.Final(anna, "Анна", 5);
  const int boris = class5b.Start("Борис");
  for (int q = 1; q <= 3; ++q) class5b.Answer(boris, q, '2');
  publish();
  editor_ = std::make_unique<QuestionEditor>(QString::fromUtf8("5б/vopros.txt"));
  editor_->show();
  RunWithFile("&Урок…", QDir::current().absoluteFilePath(QString::fromUtf8("5б")), nullptr);
  // Found by name: the window has no meta-object of its own to be cast by.
  auto* lesson = dynamic_cast<LessonWindow*>(editor_->findChild<QWidget*>(QStringLiteral("LessonWindow")));
  ASSERT_NE(lesson, nullptr);
  auto* table = lesson->findChild<QTableView*>(QStringLiteral("LessonTable"));
  const auto rows = [lesson, table] {
    lesson->Refresh();
    lesson->Refresh();
    std::vector<std::string> shown;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->model()->columnCount(); ++c) cells << table->model()->index(r, c).data().toString();
      shown.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return shown;
  };
  EXPECT_EQ(rows(), std::vector<std::string>{});
  auto* underWay = lesson->findChild<QCheckBox*>(QStringLiteral("ShowUnderWay"));
  underWay->setChecked(true);
  EXPECT_EQ(rows(), std::vector<std::string>{"2|Борис|3 из 10|0|до открытия окна|"});
  underWay->setChecked(false);

  const int vera = class5b.Start("Вера");
  for (int q = 1; q <= 10; ++q) class5b.Answer(vera, q, q % 2 == 0 ? '1' : '3');
  class5b.Final(vera, "Вера", 3);
  const int gleb = class5b.Start("Глеб");
  class5b.Answer(gleb, 1, '1');
  publish();
  EXPECT_EQ(rows(), (std::vector<std::string>{"4|Глеб|1 из 10|1|только что|", "3|Вера|10 из 10|5|тест закончен|3"}));
  EXPECT_TRUE(lesson->findChild<QLabel*>(QStringLiteral("LessonStatus"))->text().startsWith(
      QString::fromUtf8("Тестов урока: 2, идут: 1, закончены: 1.")));
  // The key corrected and saved mid-lesson: the answers count by it at the next look.
  WriteFile("5б/vopros.txt", QuestionFileBytes("3"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"4|Глеб|1 из 10|0|только что|", "3|Вера|10 из 10|5|тест закончен|3"}));
  WriteFile("5б/vopros.txt", QuestionFileBytes("1"));
  rows();

  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(table);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8("Тесты урока"));
  ASSERT_NE(read->tableInterface(), nullptr);
  EXPECT_EQ(read->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), QString::fromUtf8("Глеб"));
  EXPECT_EQ(read->tableInterface()->columnDescription(4), QString::fromUtf8("Последний ответ"));

  const QString page = QDir::current().absoluteFilePath(QString::fromUtf8("5б/урок.html"));
  WhenModalOpens([page](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(page);
    QMetaObject::invokeMethod(chooser, "accept");
  });
  QTextBrowser browser;  // standing in for the desktop's
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "setSource");
  lesson->findChild<QPushButton*>(QStringLiteral("SaveLesson"))->click();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  const std::string saved = ReadFile(page.toStdString());
  EXPECT_NE(saved.find("Вера"), std::string::npos);
  EXPECT_NE(saved.find("Глеб"), std::string::npos);
  EXPECT_EQ(saved.find("Анна"), std::string::npos);
  EXPECT_EQ(saved.find("Борис"), std::string::npos);
}

// A test that has sent nothing for five minutes is marked silent, in words
// as well as colour; one finished or closed goes below those under way.
TEST(LessonModel, MarksTheSilentAndPutsTheFinishedLast) {
  LessonModel model(nullptr);
  const auto tell = [&model](JournalStep::Kind kind, long run, const char* name, int reached, qint64 at) {
    LessonTest test;
    test.run = run;
    test.test = 1;
    test.name = name;
    test.reached = reached;
    test.closed = kind == JournalStep::Kind::Closed;
    model.Take({kind, test}, at);
  };
  const auto column = [&model](int c) {
    QStringList cells;
    for (int r = 0; r < model.rowCount(); ++r) cells << model.index(r, c).data().toString();
    return cells.join(QLatin1Char('|')).toStdString();
  };
  tell(JournalStep::Kind::Started, 1, "Анна", 0, 0);
  tell(JournalStep::Kind::Answered, 2, "Борис", 1, 1000);
  tell(JournalStep::Kind::Answered, 3, "Вера", 4, 2000);
  LessonTest before;  // under way when the window opened, at 1500
  before.run = 0;
  before.test = 1;
  before.name = "Глеб";
  model.TakeUnderWay(before, 1500);
  model.ShowUnderWay(true);
  struct Moment {
    qint64 at;
    std::string last;
  };
  for (const Moment& m : {Moment{5000, "до открытия окна|только что|только что|только что"},
                          Moment{61000, "до открытия окна|1 мин назад|1 мин назад|59 с назад"},
                          Moment{300800, "до открытия окна|5 мин назад, молчит|4 мин назад|4 мин назад"},
                          Moment{301600, "до открытия окна, молчит|5 мин назад, молчит|5 мин назад, молчит|4 мин назад"}}) {
    model.Tick(m.at);
    EXPECT_EQ(column(LessonModel::kLast), m.last) << m.at;
  }
  EXPECT_TRUE(model.index(1, LessonModel::kName).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model.index(3, LessonModel::kName).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model.index(1, LessonModel::kName).data(Qt::ToolTipRole).toString().isEmpty());
  model.ShowUnderWay(false);
  tell(JournalStep::Kind::Closed, 1, "Анна", 0, 302000);
  model.Tick(302000);
  EXPECT_EQ(column(LessonModel::kName), "Борис|Вера|Анна");
  EXPECT_EQ(column(LessonModel::kLast), "5 мин назад, молчит|5 мин назад|окно закрыто");
  EXPECT_EQ(column(LessonModel::kGrade), "||не закончен");
  EXPECT_EQ(column(LessonModel::kRight), "—|—|—");
  EXPECT_EQ(column(LessonModel::kNumber), "2|3|1");
  EXPECT_EQ(model.Finished(), 0);  // a closed window is no finished test
  EXPECT_EQ(model.Closed(), 1);
}

// A lesson of more tests than the table keeps says how many there were.
TEST(LessonModel, CountsTheTestsItNoLongerShows) {
  LessonModel model(nullptr);
  for (long run = 1; run <= 2401; ++run) {
    LessonTest test;
    test.run = run;
    test.test = 1;
    model.Take({JournalStep::Kind::Started, test}, run);
  }
  model.Tick(2401);
  EXPECT_EQ(model.Tests(), 2000);
  EXPECT_EQ(model.Dropped(), 401);
  EXPECT_EQ(model.index(0, LessonModel::kNumber).data().toString(), QStringLiteral("402"));
}

// The lesson's window opens over the editor, within the screen, whatever its scale.
TEST_F(EditorTest, TheLessonWindowFitsTheScreenOverTheEditor) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->ShowAtBestSize();
  RunWithFile("&Урок…", QDir::currentPath(), nullptr);
  auto* lesson = editor_->findChild<QWidget*>(QStringLiteral("LessonWindow"));
  ASSERT_NE(lesson, nullptr);
  const QRect room = lesson->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(lesson->geometry())) << lesson->geometry().width() << "x" << lesson->geometry().height();
  EXPECT_TRUE(editor_->geometry().contains(lesson->geometry().center()));
  // Where there is room to, off the corner where the editor's menu is.
  if (room.width() > lesson->width() + 2 * FormLayout::kScreenFrame) {
    EXPECT_NE(lesson->geometry().topLeft(), room.topLeft());
  }
}

// "Экспорт для Moodle…" writes the questions as they stand in the format of
// the filter chosen; one Moodle would not take stops it, with a box saying
// which, and nothing is written.
TEST_F(EditorTest, ExportsForMoodleInTheFormatChosen) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  const auto exportTo = [this](const char* file, const char* filter, QString* said) {
    RunWithFile("Экспорт для &Moodle…", QDir::current().absoluteFilePath(QString::fromUtf8(file)), filter,
                said != nullptr ? ReadBox(said) : nullptr);
  };
  // The name typed says the format where the filter left chosen says another.
  exportTo("bank.xml", "GIFT (*.gift *.txt)", nullptr);
  EXPECT_TRUE(WithoutExportMark(ReadFile("bank.xml")).starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"));
  EXPECT_NE(ReadFile("bank.xml").find("Сколько будет семь умножить на восемь?"), std::string::npos);
  EXPECT_TRUE(editor_->statusBar()->currentMessage().contains(QString::fromUtf8("Moodle XML")))
      << editor_->statusBar()->currentMessage().toStdString();
  Field("Option2")->setText(QString());
  emit Field("Option2")->textEdited(QString());
  QString said;
  exportTo("bank.gift", "GIFT (*.gift *.txt)", &said);
  EXPECT_TRUE(said.contains(QString::fromUtf8("вопрос 1 нельзя перенести в GIFT: в варианте 2 нет текста")))
      << said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("bank.gift")));
}

// "Импорт вопросов…" lists a bank's usable questions to tick, a test's in
// a document as a bank's: one replaces the question open, ten replace all;
// each is one change, undone as one.
TEST_F(EditorTest, ImportsQuestionsFromABank) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  const QuestionSet before = editor_->Questions();
  // Ticks the bank's questions `ticked` (from 0) and presses `button`.
  const auto tick = [](std::vector<int> ticked, const char* button, QString* skipped) {
    return [ticked, button, skipped](QWidget* modal) {
      auto* list = modal->findChild<QListView*>(QStringLiteral("BankQuestions"));
      ASSERT_NE(list, nullptr);
      for (const int i : ticked) list->model()->setData(list->model()->index(i, 0), Qt::Checked, Qt::CheckStateRole);
      if (skipped != nullptr) *skipped = modal->findChild<QLabel*>(QStringLiteral("SkippedQuestions"))->text();
      for (QPushButton* b : modal->findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8(button)) {
          ASSERT_TRUE(b->isEnabled()) << button;
          b->click();
        }
      }
    };
  };
  editor_->findChild<QListWidget*>(QStringLiteral("QuestionList"))->setCurrentRow(2);
  // Named as the chooser names it on each system.
  WriteFile("geography.gift", ReadFile(std::string(BANKS) + "/geography.gift"));
  QString skipped;
  RunWithFile("Импорт &вопросов…", QDir::current().absoluteFilePath(QStringLiteral("geography.gift")), nullptr,
              tick({1}, "Заменить вопрос 3", &skipped));
  QuestionSet expected = before;
  expected[2] = {"Какая формула у воды?", {"H2O", "CO2", "NaCl", "O2"}, 1};
  EXPECT_EQ(editor_->Questions(), expected);
  EXPECT_TRUE(editor_->isWindowModified());
  EXPECT_TRUE(skipped.contains(QString::fromUtf8("это вопрос «верно/неверно»"))) << skipped.toStdString();

  std::string bank;
  for (int n = 1; n <= 12; ++n) bank += "Вопрос " + std::to_string(n) + "?\nA. а\nB. б\nC. в\nD. г\nANSWER: D\n\n";
  WriteFile("bank.txt", bank);
  RunWithFile("Импорт &вопросов…", QDir::current().absoluteFilePath(QStringLiteral("bank.txt")), nullptr,
              tick({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Заменить все десять", nullptr));
  for (int q = 0; q < 10; ++q) {
    EXPECT_EQ(editor_->Questions()[static_cast<std::size_t>(q)].text, "Вопрос " + std::to_string(q + 3) + "?");
  }
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->text() == QString::fromUtf8("&Отменить")) action->trigger();
  }
  EXPECT_EQ(editor_->Questions(), expected);
  // How many are ticked is said, and all or none are ticked at a press.
  std::vector<std::string> counts;
  RunWithFile("Импорт &вопросов…", QDir::current().absoluteFilePath(QStringLiteral("bank.txt")), nullptr,
              [&counts](QWidget* modal) {
                const auto press = [modal](const char* text) {
                  for (QPushButton* b : modal->findChildren<QPushButton*>()) {
                    if (b->text() == QString::fromUtf8(text)) b->click();
                  }
                };
                const auto said = [modal, &counts] {
                  bool replaceable = false;
                  for (QPushButton* b : modal->findChildren<QPushButton*>()) {
                    replaceable = replaceable || (b->text().startsWith(QString::fromUtf8("Заменить")) && b->isEnabled());
                  }
                  counts.push_back(modal->findChild<QLabel*>(QStringLiteral("TickedCount"))->text().toStdString() +
                                   (replaceable ? ", можно заменить" : ""));
                };
                said();
                press("Отметить первые десять");
                said();
                auto* list = modal->findChild<QListView*>(QStringLiteral("BankQuestions"));
                list->model()->setData(list->model()->index(11, 0), Qt::Checked, Qt::CheckStateRole);
                said();
                list->model()->setData(list->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
                list->model()->setData(list->model()->index(11, 0), Qt::Unchecked, Qt::CheckStateRole);
                said();
                press("Снять все");
                said();
                press("Отмена");
              });
  EXPECT_EQ(counts, (std::vector<std::string>{"Ничего не отмечено: отметьте десять вопросов или один.",
                                              "Отмечено десять: ими можно заменить все вопросы., можно заменить",
                                              "Отмечено 11, а в тесте десять: снимите 1.",
                                              "Отмечено 9: чтобы заменить все вопросы, отметьте ещё 1.",
                                              "Ничего не отмечено: отметьте десять вопросов или один."}));
  // A Word document, a skipped question told by its paragraph.
  WriteFile("тест.docx", ReadFile(std::string(BANKS) + "/office/numbered.docx"));
  RunWithFile("Импорт &вопросов…", QDir::current().absoluteFilePath(QString::fromUtf8("тест.docx")), nullptr,
              tick({0}, "Заменить вопрос 3", &skipped));
  EXPECT_EQ(editor_->Questions()[2], (EditedQuestion{"Столица Франции?", {"Лондон", "Париж", "Берлин", "Мадрид"}, 2}));
  EXPECT_TRUE(skipped.contains(QString::fromUtf8("абзац 18, «Какие из городов — столицы?»: верных вариантов 2"))) << skipped.toStdString();
}

// F1 opens the guide; where there is none, as in a build tree, it says so and
// where it looked.
TEST_F(EditorTest, F1OpensTheGuideOrSaysWhereItLooked) {
  ASSERT_TRUE(TeacherGuideFile(QCoreApplication::applicationDirPath()).isEmpty());
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QApplication::setActiveWindow(editor_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  QString said;
  WhenModalOpens([&said](QWidget* modal) { said = qobject_cast<QMessageBox*>(modal)->text(); });
  QTest::keyClick(editor_.get(), Qt::Key_F1);
  EXPECT_TRUE(said.contains(QStringLiteral("guide.html")) &&
              said.contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())))
      << said.toStdString();
}

TEST_F(EditorTest, SavingWritesTheChoiceAndTheTitleSaysSo) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  editor_->findChild<QRadioButton*>(QStringLiteral("Right1"))->click();
  EXPECT_TRUE(editor_->windowTitle().startsWith(QStringLiteral("vopros.txt[*]")));
  ASSERT_TRUE(editor_->Save());
  EXPECT_FALSE(editor_->isWindowModified());
  std::string expected = Sample();
  expected[0] = '1';  // question 1's key line
  EXPECT_EQ(ReadFile("vopros.txt"), expected);
}

// A file the program would not read as it stands (bare LF, UTF-8, Notepad's
// UTF-16 in either byte order) opens as a change to save, and closing
// without saving asks, as for any change.
TEST_F(EditorTest, AFileInAnotherFormOpensAsAChangeToSave) {
  const std::string text = Cp1251::Decode(Sample());
  for (const std::string& form : {ReplaceAll(text, "\r\n", "\n"), Utf16File(text), Utf16File(text, Endian::Big)}) {
    WriteFile("vopros.txt", form);
    editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
    editor_->show();
    EXPECT_TRUE(editor_->isWindowModified());
    EXPECT_TRUE(editor_->findChild<QLabel*>(QStringLiteral("Notes"))->text().contains(QString::fromUtf8("сохраните его")));
    bool asked = false;
    WhenModalOpens([&asked](QWidget* modal) {
      asked = modal->objectName() == QStringLiteral("UnsavedChanges");
      for (auto* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("Отмена")) return button->click();
      }
    });
    editor_->close();
    EXPECT_TRUE(asked);
    ASSERT_TRUE(editor_->Save());
    EXPECT_FALSE(editor_->isWindowModified());
    EXPECT_EQ(ReadFile("vopros.txt"), Sample());
  }
}

// The journal opened by mistake says what it is, and no save goes over it:
// the editor keeps the tools' rule.
TEST_F(EditorTest, TheJournalIsNeverSavedOver) {
  const std::string journal = JournalHeader() + AnswerLines("1234123412") + FinalLines("Оля", 3);
  WriteFile("test_rez.txt", journal);
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("test_rez.txt"));
  editor_->show();
  EXPECT_TRUE(Said("Notes").contains(QString::fromUtf8("Это журнал, а не файл вопросов")));
  for (int q = 0; q < QuestionTable::kRecords; ++q) {
    editor_->findChild<QListWidget*>()->setCurrentRow(q);
    editor_->findChild<QRadioButton*>(QStringLiteral("Right1"))->click();
  }
  QString said;
  WhenModalOpens([&said](QWidget* box) {
    said = qobject_cast<QMessageBox*>(box)->text();
    QMetaObject::invokeMethod(box, "accept");
  });
  EXPECT_FALSE(editor_->SaveAs(QStringLiteral("test_rez.txt")));
  EXPECT_TRUE(said.contains(QString::fromUtf8("«test_rez.txt» уже есть, и это журнал"))) << said.toStdString();
  EXPECT_EQ(ReadFile("test_rez.txt"), journal);
}

// A save shows the checker's problems first and writes only if told to;
// a clean one says so.
TEST_F(EditorTest, ASaveWithProblemsAsksFirst) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QLineEdit* option = Field("Option4");
  option->selectAll();
  QTest::keyClick(option, Qt::Key_Delete);  // question 1 now has an empty option
  for (const char* answer : {"Отмена", "Сохранить"}) {
    QString said;
    WhenModalOpens([answer, &said](QWidget* modal) {
      EXPECT_EQ(modal->objectName(), QStringLiteral("SaveProblems"));
      said = qobject_cast<QMessageBox*>(modal)->text();
      for (auto* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(answer)) return button->click();
      }
    });
    EXPECT_EQ(editor_->Save(), std::string(answer) == "Сохранить") << answer;
    EXPECT_TRUE(said.contains(QString::fromUtf8("Строка 6: пустая строка"))) << said.toStdString();
    EXPECT_EQ(ReadFile("vopros.txt") == Sample(), std::string(answer) == "Отмена") << answer;
  }
  EXPECT_TRUE(editor_->statusBar()->currentMessage().contains(QString::fromUtf8("с проблемами: 1")));
  QTest::keyClicks(option, QStringLiteral("64"));
  ASSERT_TRUE(editor_->Save());
  EXPECT_EQ(ReadFile("vopros.txt"), Sample());
  EXPECT_TRUE(editor_->statusBar()->currentMessage().contains(QString::fromUtf8("не нашла проблем")));
}

// The trial run is the real program in a scratch folder; closing the editor
// ends it and removes the folder.
TEST_F(EditorTest, ATrialRunEndsWithTheEditor) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  // An empty option is no reason to stop a trial: the save's question is the save's.
  Field("Option4")->setText(QString());
  emit Field("Option4")->textEdited(QString());
  // What the editor said on F5, if it said anything.
  const auto pressF5 = [this] {
    QString said;
    QTimer::singleShot(1000, editor_.get(), [&said] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        const auto* box = qobject_cast<QMessageBox*>(modal);
        said = box != nullptr ? box->text() : modal->objectName();
        modal->close();
      }
    });
    for (QAction* action : editor_->findChildren<QAction*>()) {
      if (action->shortcut() == QKeySequence(Qt::Key_F5)) action->trigger();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return said;
  };
  QString said = pressF5();
  // Wine now and then fails to start a process (as TestSystem_win.cpp tells);
  // the box then names the program beside the editor and the reason, and F5
  // again starts it.
  const QString beside = QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("proverka")));
  if (said.contains(beside)) said = pressF5();
  EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  auto* trial = editor_->findChild<QProcess*>();
  ASSERT_NE(trial, nullptr);
  ASSERT_TRUE(trial->waitForStarted());
  const QString scratch = trial->workingDirectory();
  EXPECT_TRUE(QFileInfo::exists(QDir(scratch).filePath(QStringLiteral("vopros.txt"))));
  editor_.reset();
  EXPECT_FALSE(QFileInfo::exists(scratch));
}

// Shift+F5 runs the trial from the question being written, the rest following in turn.
TEST_F(EditorTest, ATrialRunCanStartAtTheQuestionBeingWritten) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  editor_->findChild<QListWidget*>(QStringLiteral("QuestionList"))->setCurrentRow(3);
  for (QAction* action : editor_->findChildren<QAction*>()) {
    if (action->shortcut() == QKeySequence(Qt::SHIFT | Qt::Key_F5)) action->trigger();
  }
  auto* trial = editor_->findChild<QProcess*>();
  ASSERT_NE(trial, nullptr);
  const QuestionSet tried =
      OpenQuestionBytes(ReadFile(QDir(trial->workingDirectory()).filePath(QStringLiteral("vopros.txt")).toStdString()),
                        FieldFits)
          .questions;
  QuestionSet expected = editor_->Questions();
  std::rotate(expected.begin(), expected.begin() + 3, expected.end());
  EXPECT_EQ(tried, expected);
}

}  // namespace
// Every field is outlined on all four sides, at any scale: the outermost
// pixels of each side are darker than the field within.
TEST_F(EditorTest, TheFieldsAreOutlinedOnEverySide) {
  editor_ = std::make_unique<QuestionEditor>(QStringLiteral("vopros.txt"));
  editor_->show();
  QCoreApplication::processEvents();
  for (QWidget* field : {static_cast<QWidget*>(Question()), static_cast<QWidget*>(Field("Option1"))}) {
    const QImage drawn = field->grab().toImage();
    const int inside = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).lightness();
    const struct {
      const char* side;
      QPoint at;
    } sides[] = {{"left", {0, drawn.height() / 2}},
                 {"right", {drawn.width() - 1, drawn.height() / 2}},
                 {"top", {drawn.width() / 2, 0}},
                 {"bottom", {drawn.width() / 2, drawn.height() - 1}}};
    for (const auto& side : sides) {
      EXPECT_GT(inside - drawn.pixelColor(side.at).lightness(), 25) << field->objectName().toStdString() << ", " << side.side;
    }
  }
}
