/*
 * Runs the whole program through RunProverka inside the test process and checks its exit status,
 * its dialogs and the journal it leaves. That call blocks until the program ends, so the tests arm
 * their scripted answers first, as timers that fire in the event loops of the dialogs and the main
 * window. A watcher takes whichever modal dialog it finds open, so watchers are armed in the order
 * the dialogs should appear. What the callbacks record in captured locals is checked after the
 * call returns.
 */
#include "Program.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "MainWindow.h"
#include "ModalScript.h"
#include "TestSystem.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

// A window that exists but is still hidden does not count, so null also means "not shown yet".
MainWindow* VisibleMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = dynamic_cast<MainWindow*>(widget); window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

// A case without `errorPart` must set `onceVisible`, because the test then calls it
// unconditionally and calling an empty std::function throws.
struct RunCase {
  const char* name;
  std::function<void()> prepare;      // before the program starts
  std::function<void()> onceVisible;  // runs in the event loop once the window shows; may be empty
  const char* errorPart;              // the error box must say this; nullptr: no error box
  int status;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

void ClickOption() {
  MainWindow* window = VisibleMainWindow();
  // The click goes to the native window, so Qt itself finds the widget under the point. geometry()
  // is relative to the label's parent, so the point is right only while that parent starts at the
  // window's origin.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    window->findChild<QLabel*>(QStringLiteral("Label3"))->geometry().center());
}

// Calls `action` once the main window is on screen, from inside its event loop.
void WhenVisible(std::function<void()> action) {
  // Tries again every 10 ms for as long as an event loop runs; unlike WhenModalOpens, it has no
  // time limit.
  QTimer::singleShot(10, [action = std::move(action)] {
    if (VisibleMainWindow() == nullptr) return WhenVisible(action);
    action();
  });
}

class RunTest : public ::testing::TestWithParam<RunCase> {
 protected:
  TempFolder folder_;
};

TEST_P(RunTest, EndsWithTheRightStatus) {
  const RunCase& c = GetParam();
  c.prepare();
  // Skipping inside `prepare` returns only from that function, so the test has to stop here
  // itself.
  if (IsSkipped()) return;
  // Takes the first dialog of the run, so in every case the name prompt must come before an error
  // box.
  AnswerNamePrompt("Олег");
  bool errorShown = false;
  bool reached = false;  // the window showed and took events
  if (c.errorPart != nullptr) {
    // With no action to run, the error is expected before the window shows: BrokenQuestionFile has
    // none, while QuestionFileGoneMidTest has one and gets its box after the click.
    const bool duringLoad = !c.onceVisible;
    auto checkError = [&errorShown, &c, duringLoad](QWidget* modal) {
      errorShown = true;
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      EXPECT_NE(box->text().toStdString().find(c.errorPart), std::string::npos) << box->text().toStdString();
      if (duringLoad) {
        EXPECT_EQ(VisibleMainWindow(), nullptr) << "the window must never appear";
      }
      box->accept();
    };
    if (duringLoad) {
      // The extra timer turn starts this watcher after the one for the name prompt, which would
      // otherwise compete for the same dialog.
      QTimer::singleShot(0, [checkError] { WhenModalOpens(checkError); });
    } else {
      WhenVisible([checkError, act = c.onceVisible] {
        // Armed before the action, because the action may not return until the error box has been
        // answered.
        WhenModalOpens(checkError);
        act();
      });
    }
  } else {
    WhenVisible([&reached, act = c.onceVisible] {
      reached = true;
      act();
    });
  }
  EXPECT_EQ(RunProverka(), c.status);
  // Catches a run that ends with the right status but never showed its error box.
  EXPECT_EQ(errorShown, c.errorPart != nullptr);
  if (c.errorPart == nullptr) {
    EXPECT_TRUE(reached);
  }
}

const RunCase kRuns[] = {
    {"ClosingTheWindow", [] { WriteFile("vopros.txt", QuestionFileBytes("1")); },
     [] {
       // Named as its desktop entry, for docks and Wayland's app id.
       EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("ru.proverka.Proverka"));
       VisibleMainWindow()->close();
     },
     nullptr, 0},
    {"BrokenQuestionFile", [] { WriteFile("vopros.txt", "1\r\n"); }, {}, "кратно 60", 1},
    {"JournalNotWritable",
     [] {
       // A folder under the journal's name cannot be opened for writing even by root, whom file
       // permissions would not stop.
       WriteFile("vopros.txt", QuestionFileBytes("1"));
       std::filesystem::create_directory("test_rez.txt");
     },
     {}, "test_rez.txt", 1},
    {"QuestionFileIsAFifo", [] { PlantFifo("vopros.txt"); }, {}, "не обычный файл", 1},
    {"QuestionFileLinksToADevice", [] { PlantDeviceLink("vopros.txt"); }, {}, "не обычный файл", 1},
    {"JournalIsAFifo",
     [] {
       WriteFile("vopros.txt", QuestionFileBytes("1"));
       PlantFifo("test_rez.txt");
     },
     {}, "не обычный файл", 1},
    {"QuestionFileGoneMidTest", [] { WriteFile("vopros.txt", QuestionFileBytes("1")); },
     [] {
       // The questions were already loaded when the window showed, so the loss comes to light only
       // at the click that follows.
       std::filesystem::remove("vopros.txt");
       ClickOption();
     },
     "Не найден файл вопросов", 1},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Program, RunTest, ::testing::ValuesIn(kRuns), [](const auto& info) { return info.param.name; });

// Answers the folder chooser, which must be the next dialog, with `folder`,
// or with "Отмена" when it is empty.
void AnswerFolderChooser(const std::string& folder) {
  WhenModalOpens([folder](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(chooser, nullptr) << "the folder chooser should come first";
    EXPECT_EQ(chooser->objectName(), QStringLiteral("FolderChooser"));
    if (folder.empty()) return chooser->reject();
    chooser->selectFile(QString::fromStdString(folder));
    // QFileDialog makes accept() protected; the call through QDialog is allowed and, being
    // virtual, still runs the chooser's own version.
    static_cast<QDialog*>(chooser)->accept();  // as its button would
  });
}

// The error box must open next and say `part`.
void ExpectErrorBox(const char* part, bool& shown) {
  // `shown` is written while the program runs, so the caller's variable must outlive RunProverka.
  WhenModalOpens([part, &shown](QWidget* modal) {
    shown = true;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text().toStdString().find(part), std::string::npos) << box->text().toStdString();
    box->accept();
  });
}

// The journal's first line, once the test has started in `folder`.
bool StartedIn(const std::string& folder) { return ReadFile(folder + "/test_rez.txt").rfind(JournalHeader(), 0) == 0; }

// The chooser speaks Russian from its first show, shows the question files,
// and says inside itself what to choose.
void ExpectARussianChooserShowingQuestionFiles(QFileDialog* chooser) {
  EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(chooser->nameFilters(), QStringList({QString::fromUtf8("Файл вопросов (vopros.txt)")}));
  auto* hint = chooser->findChild<QLabel*>(QStringLiteral("ChooserHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains(QString::fromUtf8("Выберите его в папке класса")));
  // The toolkit's own words come from its Russian translation.
  QStringList english;
  // Labels match on a part of their text, so "Look in:" counts too, while tooltips must match
  // whole. Gathering the finds lets one failure list them all.
  for (const auto* label : chooser->findChildren<QLabel*>()) {
    for (const char* word : {"Look in", "File name", "Files of type"}) {
      if (label->text().contains(QLatin1String(word))) english << label->text();
    }
  }
  for (const auto* button : chooser->findChildren<QAbstractButton*>()) {
    for (const char* word : {"Back", "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View"}) {
      if (button->toolTip() == QLatin1String(word)) english << button->toolTip();
    }
  }
  EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(", ")).toStdString();
}

TEST(StartFolder, WithoutAQuestionFileTheUserIsAskedWhereItIsBeforeAnythingElse) {
  TempFolder folder;
  EnterNewFolder("класс 5Б");
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  // Back to the parent, so the program starts where there is no question file. The journal must
  // then appear in the chosen file's folder.
  std::filesystem::current_path("..");
  WhenModalOpens([&folder](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(chooser, nullptr) << "the folder chooser should come first";
    ExpectARussianChooserShowingQuestionFiles(chooser);
    chooser->selectFile(QString::fromStdString(folder.Path() + "/класс 5Б/vopros.txt"));
    static_cast<QDialog*>(chooser)->accept();  // as its button would
  });
  AnswerNamePrompt("Олег");
  WhenVisible([] { VisibleMainWindow()->close(); });
  EXPECT_EQ(RunProverka(), 0);
  EXPECT_TRUE(StartedIn(folder.Path() + "/класс 5Б"));
}

// A long path in the chooser's title and hint leaves it on the screen, its
// buttons with it: the title is cut in its middle, the hint wraps.
TEST(StartFolder, TheChooserStaysOnTheScreenWhateverThePath) {
  TempFolder folder;
  // Each name is 40 characters, 73 bytes in UTF-8, which fits the usual limit of 255 bytes for one
  // name. The length comes from nesting: six levels give 240 characters besides the separators.
  for (int level = 0; level < 6; ++level) EnterNewFolder("папка класса с очень длинным названием " + std::to_string(level));
  int screen = 0;
  int width = 0;
  int buttonsRight = 0;
  QString title;
  WhenModalOpens([&](QWidget* modal) {
    screen = modal->screen()->availableGeometry().width();
    width = modal->frameGeometry().width();
    title = modal->windowTitle();
    for (const auto* button : modal->findChildren<QPushButton*>()) {
      // Finds the right edge of the rightmost visible button, in the chooser's own coordinates.
      if (button->isVisible()) buttonsRight = std::max(buttonsRight, button->mapTo(modal, button->rect().topRight()).x());
    }
    qobject_cast<QFileDialog*>(modal)->reject();
  });
  bool shown = false;
  ExpectErrorBox("proverka-check", shown);
  EXPECT_EQ(RunProverka(), 1);
  EXPECT_TRUE(shown);
  // Shows that the measuring callback ran; otherwise the two comparisons below would pass as 0 <=
  // 0.
  EXPECT_GT(screen, 0);
  EXPECT_LE(width, screen);
  EXPECT_LE(buttonsRight, width);
  EXPECT_TRUE(title.startsWith(QString::fromUtf8("Где файл вопросов vopros.txt?"))) << title.toStdString();
  EXPECT_TRUE(title.contains(QString::fromUtf8("…"))) << title.toStdString();
}

TEST(StartFolder, CancellingTheChooserEndsWithWhereToFindASample) {
  TempFolder folder;
  bool shown = false;
  AnswerFolderChooser("");
  ExpectErrorBox("proverka-check", shown);
  EXPECT_EQ(RunProverka(), 1);
  EXPECT_TRUE(shown);
  // Cancelling must not leave a journal behind in the starting folder.
  EXPECT_FALSE(std::filesystem::exists("test_rez.txt"));
}

TEST(StartFolder, TheFolderGivenIsTheOneWorkedIn) {
  TempFolder folder;
  EnterNewFolder("класс 5Б");
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  // The folder is passed by a name relative to this parent, not entered beforehand.
  std::filesystem::current_path("..");
  AnswerNamePrompt("Олег");
  WhenVisible([] { VisibleMainWindow()->close(); });
  EXPECT_EQ(RunProverka({QString::fromUtf8("класс 5Б")}), 0);
  EXPECT_TRUE(StartedIn(folder.Path() + "/класс 5Б"));
  bool shown = false;
  // No name prompt is scripted for this second run: the error box must be its first dialog.
  ExpectErrorBox("Нет папки «нет такой»", shown);
  EXPECT_EQ(RunProverka({QString::fromUtf8("нет такой")}), 1);
  EXPECT_TRUE(shown);
}

// The editor's trial run says it is one in its title.
TEST(StartFolder, ATrialRunSaysSoInItsTitle) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  AnswerNamePrompt("Олег");
  QString title;
  WhenVisible([&title] {
    // Read before closing, while the window can still be found; the check waits until the run has
    // ended.
    title = VisibleMainWindow()->windowTitle();
    VisibleMainWindow()->close();
  });
  EXPECT_EQ(RunProverka({QStringLiteral("--trial"), QString::fromStdString(folder.Path())}), 0);
  EXPECT_EQ(title, QString::fromUtf8("Пробный запуск — Проверка знаний"));
}

}  // namespace
