#include "MainWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "Cp1251.h"
#include "FileDialogs.h"
#include "FormLayout.h"
#include "LabelStyle.h"
#include "ModalScript.h"
#include "Prompts.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

QRect Pixels(const FormLayout::Twips& t) { return {t.left / 15, t.top / 15, t.width / 15, t.height / 15}; }

QColor Color(const FormLayout::Rgb& rgb) { return {rgb.red, rgb.green, rgb.blue}; }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile("vopros.txt", QuestionFileBytes("1")); }

  // Runs the load event with `name` typed into the prompt, then shows the window.
  void Start(const char* name = "Ученик") {
    AnswerNamePrompt(name);
    ASSERT_TRUE(window_.Load());
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  QLabel* Find(const char* name) { return window_.findChild<QLabel*>(QString::fromUtf8(name)); }

  std::string Caption(const char* name) { return Find(name)->text().toStdString(); }

  // A click as the window system delivers it, to whatever lies at `point`.
  void ClickAt(QPoint point) { QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, point); }

  void Click(const char* name) { ClickAt(Find(name)->geometry().center()); }

  TempFolder folder_;
  MainWindow window_;
};

TEST_F(MainWindowTest, EveryControlIsWhereAndAsTheLayoutSays) {
  window_.Build();  // as the first caption or the showing would
  EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("Проверка знаний"));
  EXPECT_EQ(window_.size(), QSize(684, 466));
  EXPECT_EQ(Find("Label3")->geometry(), QRect(56, 176, 617, 41));  // 840, 2640, 9255, 615 twips
  for (const FormLayout::Label& layout : FormLayout::kLabels) {
    SCOPED_TRACE(layout.objectName);
    QLabel* label = Find(layout.objectName);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), Pixels(layout.rect));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Color(layout.text));
    EXPECT_EQ(label->autoFillBackground(), layout.fill.has_value());
    if (layout.fill) {
      EXPECT_EQ(label->palette().color(QPalette::Window), Color(*layout.fill));
    }
    EXPECT_EQ(label->frameShape(), layout.border ? QFrame::Box : QFrame::NoFrame);
    EXPECT_EQ(label->font().family(), QString::fromUtf8(layout.font.family));
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), layout.font.points);
    EXPECT_EQ(label->font().bold(), layout.font.bold);
    const QString face = QFontInfo(label->font()).family();
    EXPECT_TRUE(face == QStringLiteral("Liberation Sans") || face == QStringLiteral("DejaVu Sans"))
        << face.toStdString();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->text(), QString::fromUtf8(layout.startCaption));
  }
  QLabel* emblem = Find("Image1");
  ASSERT_NE(emblem, nullptr);
  EXPECT_EQ(emblem->geometry(), QRect(616, 400, 50, 50));
  EXPECT_EQ(emblem->pixmap().deviceIndependentSize().toSize(), QSize(50, 50));
}

TEST_F(MainWindowTest, OnlyTheOptionLabelsAnswer) {
  Start();
  const struct {
    const char* what;
    std::function<QPoint()> where;
    const char* answer;  // nullptr: the click must do nothing
  } cases[] = {
      {"Label1", [&] { return Find("Label1")->geometry().center(); }, nullptr},
      {"Label2", [&] { return Find("Label2")->geometry().center(); }, nullptr},
      {"Label7", [&] { return Find("Label7")->geometry().center(); }, nullptr},
      {"Label8", [&] { return Find("Label8")->geometry().center(); }, nullptr},
      {"Label10", [&] { return Find("Label10")->geometry().center(); }, nullptr},
      {"Image1", [&] { return Find("Image1")->geometry().center(); }, nullptr},
      {"background", [] { return QPoint(10, 450); }, nullptr},
      {"Label3 centre", [&] { return Find("Label3")->geometry().center(); }, "1"},
      {"Label4 top-left corner", [&] { return Find("Label4")->geometry().topLeft(); }, "2"},
      {"Label5 bottom-right corner", [&] { return Find("Label5")->geometry().bottomRight(); }, "3"},
      {"Label6 right end", [&] { return Find("Label6")->geometry().center() + QPoint(300, 0); }, "4"},
  };
  std::string journal = JournalHeader();
  int question = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClickAt(c.where());
    if (c.answer != nullptr) journal += std::string(" ") + std::to_string(question++) + "      " + c.answer + "\r\n";
    EXPECT_EQ(ReadFile("test_rez.txt"), journal);
    EXPECT_EQ(Caption("Label1"), std::to_string(question));
  }
}

TEST_F(MainWindowTest, ADoubleClickAnswersOnce) {
  Start();
  QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, Find("Label4")->geometry().center());
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("2"));
  EXPECT_EQ(Caption("Label1"), "2");
}

// A press and its release on an option, as made at `at` by the window
// system's clock: presses that waited in the queue keep the time they were made.
void PressAt(QLabel* option, quint64 at) {
  const QPointF inside = option->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, inside, option->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton, {});
  press.setTimestamp(at);
  QApplication::sendEvent(option, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, option->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton, {});
  release.setTimestamp(at + 40);
  QApplication::sendEvent(option, &release);
}

// An answer counts only for a question on screen when it was pressed, and
// the presses of one quick gesture answer once.
TEST_F(MainWindowTest, PressesAnswerOnlyAQuestionOnScreenAndOnceAGesture) {
  Start();
  const quint64 gesture = static_cast<quint64>(QApplication::doubleClickInterval());
  const quint64 t = 100000;
  PressAt(Find("Label3"), t);  // a triple click: its later presses land on question 2
  PressAt(Find("Label4"), t + 150);
  PressAt(Find("Label5"), t + 300);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1"));
  // Later than the gesture, and than any answer's handling (a flush to a slow disk) can take.
  PressAt(Find("Label4"), t + gesture + 5000);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("12"));

  // The next question waits out a file caught mid-save, about a second; a
  // press made meanwhile reaches the window after it, and is not an answer.
  const std::string questions = ReadFile("vopros.txt");
  WriteFile("vopros.txt", "");
  const quint64 slow = t + 20000;
  PressAt(Find("Label3"), slow);
  WriteFile("vopros.txt", questions);
  PressAt(Find("Label6"), slow + gesture + 100);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("121"));
  PressAt(Find("Label6"), slow + 5000);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1214"));
}

// Under Wine a press waits in the queue while an answer is handled and is
// stamped only when taken from it, as if made after the next question was
// shown. Such presses are answers to nothing, whatever their time says.
TEST_F(MainWindowTest, PressesMadeWhileAnAnswerIsHandledAreDropped) {
  Start();
  const std::string questions = ReadFile("vopros.txt");
  WriteFile("vopros.txt", "");  // the next question waits out a save, about a second
  QLabel* option3 = Find("Label5");
  const quint64 t = 100000;
  std::thread meanwhile([option3, &window = window_, t] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const QPointF inside = option3->rect().center();
    auto* press = new QMouseEvent(QEvent::MouseButtonPress, inside, option3->mapToGlobal(inside), Qt::LeftButton,
                                  Qt::LeftButton, {});
    press->setTimestamp(t + 60000);
    QCoreApplication::postEvent(option3, press);
    auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_4, {}, QStringLiteral("4"));
    key->setTimestamp(t + 60000);
    QCoreApplication::postEvent(&window, key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  std::thread restore([&questions] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    WriteFile("vopros.txt", questions);
  });
  PressAt(Find("Label3"), t);
  meanwhile.join();
  restore.join();
  // The click made meanwhile is let go only now: it was made on no question either.
  const QPointF inside = option3->rect().center();
  QMouseEvent release(QEvent::MouseButtonRelease, inside, option3->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton, {});
  release.setTimestamp(t + 60040);
  QApplication::sendEvent(option3, &release);
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1"));
  EXPECT_EQ(Caption("Label1"), "2");
  PressAt(Find("Label6"), t + 120000);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("14"));
}

// While a box is open, and after a failure, the options answer nothing,
// however pressed, and a screen reader does not see them.
TEST_F(MainWindowTest, NothingAnswersUnderABox) {
  const auto hidden = [this](const char* label) {
    return QAccessible::queryAccessibleInterface(Find(label))->state().invisible;
  };
  const auto pressAll = [this] {
    for (const char* label : {"Label3", "Label4", "Label5", "Label6"}) {
      QAccessible::queryAccessibleInterface(Find(label))->actionInterface()->doAction(
          QAccessibleActionInterface::pressAction());
      QKeyEvent key(QEvent::KeyPress, Qt::Key_1, {}, QStringLiteral("1"));
      key.setTimestamp(10000000);
      QApplication::sendEvent(&window_, &key);
    }
    QCoreApplication::processEvents();
  };
  Start();
  EXPECT_FALSE(hidden("Label3"));
  bool hiddenUnderTheBox = false;
  WhenModalOpens([&](QWidget* box) {
    hiddenUnderTheBox = hidden("Label3") && hidden("Label6");
    pressAll();
    qobject_cast<QMessageBox*>(box)->reject();
  });
  for (int i = 0; i < 10; ++i) PressAt(Find("Label3"), 100000 + static_cast<quint64>(i) * 10000);
  EXPECT_TRUE(hiddenUnderTheBox);
  const std::string finished = JournalHeader() + AnswerLines("1111111111") + FinalLines("Ученик", 5);
  EXPECT_EQ(ReadFile("test_rez.txt"), finished);
  pressAll();
  EXPECT_EQ(ReadFile("test_rez.txt"), finished);
}

// A key as made at `at` by the window system's clock.
void KeyAt(QWidget* window, int key, Qt::KeyboardModifiers modifiers, quint64 at, bool autoRepeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, QString::number(key - Qt::Key_0), autoRepeat);
  press.setTimestamp(at);
  QApplication::sendEvent(window, &press);
}

// The keys 1 to 4, main or keypad, answer as clicks do, through the same
// gate: a key held down, or bouncing, does not.
TEST_F(MainWindowTest, KeysOneToFourAnswerAsClicksDo) {
  Start();
  // Apart by more than a gesture, and than any answer's handling can take.
  const quint64 gap = static_cast<quint64>(QApplication::doubleClickInterval()) + 5000;
  quint64 t = 100000;
  KeyAt(&window_, Qt::Key_2, {}, t);
  KeyAt(&window_, Qt::Key_2, {}, t += gap, true);  // held down
  KeyAt(&window_, Qt::Key_4, Qt::KeypadModifier, t += gap);
  KeyAt(&window_, Qt::Key_1, {}, t + 10);  // the key bouncing
  KeyAt(&window_, Qt::Key_5, {}, t += gap);
  KeyAt(&window_, Qt::Key_3, Qt::KeypadModifier, t += gap);
  PressAt(Find("Label3"), t += gap);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("2431"));
  EXPECT_EQ(Caption("Label1"), "5");
  // With NumLock off the keypad's 1 to 4 are End, Down, PageDown and Left;
  // the same keys elsewhere on the keyboard answer nothing.
  for (const int key : {Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left}) {
    KeyAt(&window_, key, {}, t += gap);
    KeyAt(&window_, key, Qt::KeypadModifier, t += gap);
  }
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("24311234"));
  // A student who knows the answers presses faster than a double click: each key answers.
  const quint64 quick = static_cast<quint64>(QApplication::doubleClickInterval()) / 2;
  KeyAt(&window_, Qt::Key_3, {}, t += quick);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("243112343"));
}

// A screen reader sees each option as a button named by its number and text,
// and its press action answers as a click does; the question is read with
// its number. A whole test is taken with presses alone.
TEST_F(MainWindowTest, AScreenReaderTakesTheWholeTest) {
  Start();
  for (int option = 1; option <= 4; ++option) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Find(("Label" + std::to_string(option + 2)).c_str()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8("Вариант %1: ответ %1").arg(option));
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  QAccessibleInterface* question = QAccessible::queryAccessibleInterface(Find("Label2"));
  EXPECT_EQ(question->text(QAccessible::Name).trimmed(), QString::fromUtf8("Вопрос 1"));
  EXPECT_EQ(question->text(QAccessible::Description), QString::fromUtf8("Вопрос 1"));
  // The press returns at once, and the answer follows from the event loop.
  const auto press = [this](const char* label) {
    QAccessible::queryAccessibleInterface(Find(label))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
  };
  PressInMessageBox("Отмена");
  const std::string options = "2413241324";
  for (const char option : options) {
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    const std::string label = "Label" + std::to_string(option - '0' + 2);
    press(label.c_str());
    press(label.c_str());  // pressed again at once: one gesture, one answer
  }
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines(options) + FinalLines("Ученик", 2));
}

// The title must fit in the title bar beside its buttons. On Wayland Qt's
// own decoration draws it in 14-pixel type, centred over the frame (3 pixels
// each side of the window), and cuts it 77 pixels in from the frame's right.
void ExpectRoomForTitle(const QWidget* dialog) {
  QFont font = QApplication::font();
  if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
    font.setPixelSize(14);
    const double title = QFontMetricsF(font).horizontalAdvance(dialog->windowTitle());
    EXPECT_LE((dialog->width() + 6 + title) / 2, dialog->width() + 6 - 77) << dialog->width();
    return;
  }
  font.setBold(true);
  EXPECT_GE(dialog->width(), QFontMetrics(font).horizontalAdvance(dialog->windowTitle()) + 100) << dialog->width();
}

// What the journal cannot hold is not taken into the name, and the prompt
// says why until the next character is taken, the box staying where it was
// and as wide; the name journaled is the name typed.
TEST_F(MainWindowTest, TheNamePromptTakesOnlyWhatTheJournalHolds) {
  const struct {
    const char* typed;
    bool taken;
  } keys[] = {{"Ғ", false}, {"а", true}, {"л", true}, {"😀", false}, {"ы", true}, {"қ", false}, {"ё", true}};
  WhenModalOpens([&keys](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();  // the frame as the window system has it
    const QRect before = dialog->geometry();
    for (const auto& key : keys) {
      SCOPED_TRACE(key.typed);
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(key.typed));
      QApplication::sendEvent(dialog->findChild<QLineEdit*>(), &press);
      QCoreApplication::processEvents();  // the layout's request, as the event loop would
      const QString hint = dialog->labelText();
      EXPECT_EQ(hint.startsWith(QString::fromUtf8("Ваше имя\n(такой знак в журнал не записать")), !key.taken)
          << hint.toStdString();
      // Within a few pixels of the layout's rounding, which differs under Wine.
      EXPECT_LE(std::abs(dialog->width() - before.width()), 4) << dialog->width() << " after " << before.width();
      EXPECT_LE((dialog->geometry().center() - before.center()).manhattanLength(), 4);
    }
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(window_.Load());
  window_.show();
  PressInMessageBox("Отмена");
  for (int i = 0; i < 10; ++i) Click("Label3");
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1111111111") + Cp1251::Encode("Окончательный результат\r\nалыё 5 \r\n"));
}

// With a class list in the folder, the prompt offers its names as they are
// typed, in any case and order, and takes one by the arrows and Enter; the
// field still takes a name that is on no list.
TEST_F(MainWindowTest, TheNamePromptOffersTheClassList) {
  WriteFile("spisok.txt", Cp1251::Encode("ФИО;Логин\r\nИванова Мария;ivanova\r\nПетров Иван Сергеевич;petrov\r\nСомов Ян;\r\n"));
  QStringList offered;
  WhenModalOpens([&offered](QWidget* modal) {
    auto* field = modal->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    for (const QChar letter : QString::fromUtf8("ива")) {  // keys as a Russian layout sends them
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
      QApplication::sendEvent(field, &press);
    }
    QAbstractItemView* popup = field->completer() != nullptr ? field->completer()->popup() : nullptr;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    for (int row = 0; row < popup->model()->rowCount(); ++row) offered << popup->model()->index(row, 0).data().toString();
    // The arrow and Enter as the popup takes them, which has the keys while it shows.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(field->text(), QString::fromUtf8("Иванова Мария"));
    QTest::keyClick(field, Qt::Key_Return);
  });
  ASSERT_TRUE(window_.Load());
  window_.show();
  PressInMessageBox("Отмена");
  for (int i = 0; i < 10; ++i) Click("Label3");
  EXPECT_EQ(offered, (QStringList{QString::fromUtf8("Иванова Мария"), QString::fromUtf8("Петров Иван Сергеевич")}));
  EXPECT_TRUE(ReadFile("test_rez.txt").ends_with(Cp1251::Encode("Иванова Мария 5 \r\n")));
}

// The lines a label shows its text in, as its width breaks them.
QStringList LaidOutLines(const QLabel& label) {
  return BrokenLines(label.text(), label.font(), label.contentsRect().width(), QTextOption::WordWrap);
}

// An error box is as wide as its title, and its text stands beside its
// icon, as the toolkit lays it out, however long a path it names; a path
// starts on the line its quotation mark does.
TEST(Prompts, AnErrorBoxKeepsItsTextBesideItsIconAndItsTitleWhole) {
  QString folder = QStringLiteral("/home/teacher");
  for (const char* more : {"/Документы", "/Классы", "/5Б", "/Контрольная_по_математике", "/2026"}) {
    folder += QString::fromUtf8(more);
    SCOPED_TRACE(folder.toStdString());
    WhenModalOpens([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      ExpectRoomForTitle(box);
      const QLabel* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
      const QLabel* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_TRUE(icon != nullptr && text != nullptr);
      EXPECT_LT(text->geometry().left() - icon->geometry().right(), 40) << text->geometry().left();
      EXPECT_GT(text->width(), box->width() / 2);
      // Drawn for the screen's density, not a smaller picture enlarged.
      EXPECT_EQ(icon->pixmap().devicePixelRatio(), box->devicePixelRatio());
      for (const QString& line : LaidOutLines(*text)) EXPECT_FALSE(line.endsWith(QString::fromUtf8("«/"))) << line.toStdString();
    });
    Prompts::ShowError(nullptr, QString::fromUtf8("Не найден файл вопросов «vopros.txt» в папке «%1». Положите файл "
                                                  "вопросов в эту папку и запустите программу снова.").arg(folder));
  }
}

TEST_F(MainWindowTest, EveryBoxOpensInTheMiddleOfWhatItBelongsTo) {
  QRect where;
  const auto remember = [&where](QWidget* modal) {
    where = modal->frameGeometry();
    QTest::keyClick(modal, Qt::Key_Escape);
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centred on `area` as far as the screen allows: at twice the scale the
  // window is larger than the test's screen.
  const auto expectCentredOn = [&where, &screen](const QRect& area, const char* what) {
    SCOPED_TRACE(what);
    QRect centred(QPoint(), where.size());
    centred.moveCenter(area.center());
    centred.moveLeft(std::clamp(centred.left(), screen.left(), screen.right() + 1 - centred.width()));
    centred.moveTop(std::clamp(centred.top(), screen.top(), screen.bottom() + 1 - centred.height()));
    EXPECT_LE((where.topLeft() - centred.topLeft()).manhattanLength(), 4)
        << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
  };

  // The journal cannot be written: the box comes before the window shows.
  std::filesystem::create_directory("test_rez.txt");
  AnswerNamePrompt("Ученик");
  WhenModalOpens(remember);
  ASSERT_FALSE(window_.Load());
  expectCentredOn(screen, "an error before the window");

  std::filesystem::remove("test_rez.txt");
  Start();
  window_.move(screen.topLeft() + QPoint(20, 30));  // away from the screen's middle
  WhenModalOpens(remember);
  for (int i = 0; i < 10; ++i) Click("Label3");
  expectCentredOn(window_.frameGeometry(), "the repeat box");
}

TEST_F(MainWindowTest, TheNamePromptIsRussianAndStartsEmpty) {
  WhenModalOpens([](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Данные студента"));
    ExpectRoomForTitle(dialog);
    EXPECT_EQ(dialog->labelText(), QString::fromUtf8("Ваше имя"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>()->text(), QString());
    QStringList buttons;
    for (auto* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("OK"), QString::fromUtf8("Отмена")}));
    // The field's own menu speaks Russian too.
    QLineEdit* field = dialog->findChild<QLineEdit*>();
    QStringList menu;
    QTimer::singleShot(0, [&menu] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(popup, nullptr);
      for (const QAction* action : popup->actions()) {
        if (!action->isSeparator()) menu << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
      }
      popup->close();
    });
    emit field->customContextMenuRequested(field->rect().center());
    EXPECT_EQ(menu, QStringList({QString::fromUtf8("Отменить действие"), QString::fromUtf8("Повторить действие"),
                                 QString::fromUtf8("Вырезать"), QString::fromUtf8("Копировать"),
                                 QString::fromUtf8("Вставить"), QString::fromUtf8("Удалить"),
                                 QString::fromUtf8("Выделить всё")}));
    field->setText(QStringLiteral("typed"));
    QTest::keyClick(dialog, Qt::Key_Escape);  // Esc gives the empty name
  });
  ASSERT_TRUE(window_.Load());
  EXPECT_FALSE(window_.isVisible());  // the prompt came before the window
  WhenModalOpens([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Повтор"));
    ExpectRoomForTitle(box);
    EXPECT_EQ(box->text(), QString::fromUtf8("Повторить тест"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 2);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(box->escapeButton()->text(), QString::fromUtf8("Отмена"));
    QTest::keyClick(box, Qt::Key_Escape);  // Esc answers Cancel
  });
  window_.show();
  for (int i = 0; i < 10; ++i) Click("Label3");
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1111111111") + FinalLines("", 5));
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(MainWindowTest, ATestWithARepeatGoesToTheJournal) {
  Start("Мария");
  PressInMessageBox("OK");
  for (const char* option : {"Label3", "Label4", "Label3", "Label5", "Label3", "Label6", "Label3", "Label3",
                             "Label3", "Label3"}) {
    Click(option);
  }
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(Caption("Label1"), "1");
  EXPECT_EQ(Caption("Label10"), "");
  PressInMessageBox("Отмена");
  for (int i = 0; i < 10; ++i) Click("Label6");
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1213141111") + FinalLines("Мария", 4) +
                                          AnswerLines("4444444444") + FinalLines("Мария", 2));
  EXPECT_EQ(IndexOperations(ReadFile("test_rez.idx")), std::string("H").append(10, 'A').append("F").append(10, 'A').append("F"));
}

// Closed from its frame with a question waiting, the window leaves a close
// in the index for a teacher following the lesson, and the journal as it was.
TEST_F(MainWindowTest, AWindowClosedMidTestSaysSoInTheIndexAlone) {
  Start("Мария");
  Click("Label4");
  Click("Label5");
  window_.close();
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("23"));
  EXPECT_EQ(IndexOperations(ReadFile("test_rez.idx")), "HAAC");
}

// A double click on the tenth answer: its second press lands on the box that
// has just opened under the pointer, and must not start a new test.
TEST_F(MainWindowTest, TheRepeatBoxIgnoresAClickThatBelongsToTheLastAnswer) {
  Start();
  bool stillOpen = false;
  bool answeredLater = false;
  WhenModalOpens([&stillOpen, &answeredLater](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    QAbstractButton* ok = box->buttons().at(0)->text() == QStringLiteral("OK") ? box->buttons().at(0) : box->buttons().at(1);
    const QPoint onOk = ok->mapTo(box, ok->rect().center());
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, onOk);
    stillOpen = box->isVisible();
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, onOk);
    answeredLater = !box->isVisible();
  });
  for (int i = 0; i < 10; ++i) Click("Label3");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(answeredLater);
  EXPECT_EQ(Caption("Label1"), "1");  // the later click was OK: a new test
}

TEST_F(MainWindowTest, CaptionsShowAsPlainTextLineBreaksIncluded) {
  std::string text = "1\r\n<b>жирный</b> & <i>x</i>\r\n  a  \r\n";
  for (int line = 4; line <= 60; ++line) text += "x\r\n";
  WriteFile("vopros.txt", Cp1251::Encode(text));
  Start();
  EXPECT_EQ(Caption("Label2"), "<b>жирный</b> & <i>x</i>\n");
  EXPECT_EQ(Caption("Label3"), "  a  \n");
}

TEST_F(MainWindowTest, OptionsAreFilledOverTheBlueBackground) {
  Start();
  const QImage shot = window_.grab().toImage();
  const qreal ratio = window_.devicePixelRatioF();
  for (const char* name : {"Label3", "Label4", "Label5", "Label6"}) {
    const QRect r = Find(name)->geometry();
    EXPECT_EQ(shot.pixelColor(QPoint(r.right() - 5, r.bottom() - 5) * ratio), Color(FormLayout::kOptionFill)) << name;
  }
  for (const QPoint p : {QPoint(5, 460), QPoint(680, 10), QPoint(30, 250)}) {
    const QColor c = shot.pixelColor(p * ratio);
    EXPECT_GT(c.blue(), c.red() + 40) << p.x() << "," << p.y();
    EXPECT_GT(c.blue(), c.green() + 20) << p.x() << "," << p.y();
  }
}

}  // namespace

namespace {

// The pictures show their own pixels at the screen's density: at two device
// pixels a pixel (the suite runs once so, with QT_SCALE_FACTOR=2) each comes
// from its "@2x" version, not scaled up from the small one.
TEST_F(MainWindowTest, PicturesShowTheirOwnPixelsAtTheScreensDensity) {
  Start();
  const qreal ratio = window_.devicePixelRatioF();
  const bool sharp = ratio > 1.0;
  const QImage shown = window_.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(684, 466) * ratio);
  const QImage background(QString::fromUtf8(sharp ? FormLayout::kBackgroundResource2x : FormLayout::kBackgroundResource));
  const QImage emblem(QString::fromUtf8(sharp ? FormLayout::kEmblemResource2x : FormLayout::kEmblemResource));
  ASSERT_EQ(emblem.size(), QSize(50, 50) * ratio);
  // A corner no label covers, then every opaque pixel of the emblem.
  int differing = 0;
  for (int y = 0; y < static_cast<int>(40 * ratio); ++y) {
    for (int x = 0; x < static_cast<int>(50 * ratio); ++x) {
      const int top = static_cast<int>(420 * ratio);
      differing += shown.pixel(x, top + y) != background.convertToFormat(QImage::Format_RGB32).pixel(x, top + y);
    }
  }
  const QPoint at = ToPixels(FormLayout::kImage).topLeft() * ratio;
  for (int y = 0; y < emblem.height(); ++y) {
    for (int x = 0; x < emblem.width(); ++x) {
      const QRgb pixel = emblem.pixel(x, y);
      if (qAlpha(pixel) == 255) differing += shown.pixel(at + QPoint(x, y)) != pixel;
    }
  }
  EXPECT_EQ(differing, 0) << "at a device pixel ratio of " << ratio;
}

// Text is measured as the label lays it out: two lines of an option show,
// as the window draws them; a third is cut off.
TEST(CaptionFit, MeasuresWithTheWindowsOwnLabels) {
  const FormLayout::Label& question = FieldLabel(2);
  const FormLayout::Label& option = FieldLabel(3);
  const QString twoLines = QString::fromUtf8("Какая планета ближе всех к Солнцу и почему на ней так жарко днём?");
  const struct {
    const FormLayout::Label& label;
    QString caption;
    Fit fit;
  } cases[] = {
      {question, twoLines, Fit::Whole},
      {question, twoLines + QStringLiteral(" ") + twoLines, Fit::CutOff},
      {option, QString::fromUtf8("Меркурий"), Fit::Whole},
      {option, QString::fromUtf8("Меркурий\nВенера"), Fit::Whole},
      {option, QString::fromUtf8("Меркурий\nВенера\nМарс"), Fit::CutOff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    EXPECT_EQ(CaptionFit(c.label, c.caption), c.fit);
    EXPECT_EQ(CaptionFits(c.label, c.caption), c.fit != Fit::CutOff);
  }
}

// A label as the window draws it, over green (which none of them uses), at
// the screen's density.
QImage Drawn(const FormLayout::Label& layout, const QString& caption) {
  QLabel label;
  StyleLabel(&label, layout);
  label.setText(caption);
  const qreal ratio = qApp->devicePixelRatio();
  QImage image(label.size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::green);
  label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Whether any pixel in the device rows [top, bottom) and columns [left, right) differs from `colour`.
bool Marked(const QImage& image, QRect area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y) != colour) return true;
    }
  }
  return false;
}

// A label shows whole lines only: more lines than it has room for draw
// exactly as many as it shows, with nothing of the first line left out
// under them; and the question's label shows three.
TEST(LabelText, ShowsWholeLinesOnly) {
  for (const int field : {2, 3}) {
    SCOPED_TRACE(field);
    const FormLayout::Label& layout = FieldLabel(field);
    std::vector<QImage> drawn;
    QString caption;
    for (int lines = 1; lines <= 6; ++lines) {
      caption += QString::fromUtf8(lines == 1 ? "Йу" : "\nЙу");
      drawn.push_back(Drawn(layout, caption));
    }
    int shown = 1;
    while (shown < 6 && drawn[static_cast<std::size_t>(shown)] != drawn[static_cast<std::size_t>(shown - 1)]) ++shown;
    for (int more = shown; more <= 6; ++more) {
      EXPECT_EQ(drawn[static_cast<std::size_t>(more - 1)], drawn[static_cast<std::size_t>(shown - 1)]) << more << " lines";
    }
    EXPECT_EQ(shown, field == 2 ? 3 : 2);
  }
}

// An option's text keeps inside its frame: the descenders of its second
// line clear of the bottom line, and lines broken short of the right side
// by at least the space on the left.
TEST(LabelText, OptionsKeepTheirTextInsideTheFrame) {
  const FormLayout::Label& option = FieldLabel(3);
  const QColor fill = Color(FormLayout::kOptionFill);
  const qreal ratio = qApp->devicePixelRatio();
  const QImage descenders = Drawn(option, QString::fromUtf8("руду\nрудуру"));
  const int inner = static_cast<int>(1 * ratio);  // the frame's line
  const QRect inside(inner, inner, descenders.width() - 2 * inner, descenders.height() - 2 * inner);
  EXPECT_FALSE(Marked(descenders, QRect(inside.left(), inside.bottom(), inside.width(), 1), fill))
      << "a descender on the frame";
  const QString words = QString::fromUtf8("Какая планета ближе всех к Солнцу и почему на ней так жарко днём ");
  QString caption;
  for (int letters = 0; letters < 3 * words.size(); ++letters) {
    caption += words.at(letters % words.size());
    const QImage image = Drawn(option, caption);
    int left = inside.left();
    while (left < inside.right() && !Marked(image, QRect(left, inside.top(), 1, inside.height()), fill)) ++left;
    const int gap = left - inside.left();
    ASSERT_GT(gap, 0) << caption.toStdString();
    EXPECT_FALSE(Marked(image, QRect(inside.right() + 1 - gap, inside.top(), gap, inside.height()), fill))
        << caption.toStdString() << ": text within " << gap << " device pixels of the right side";
  }
}

// Windows's name for the boxes' type, with no face for it (as under Wine),
// shows in an installed sans face; any other type is left as it resolves.
TEST(DialogFont, AWindowsNameWithNoFaceShowsInAnInstalledOne) {
  UseInstalledDialogFont();
  const struct {
    const char* asked;
    const char* shown;
  } cases[] = {{"MS Shell Dlg", "Liberation Sans"}, {"MS Shell Dlg 2", "Liberation Sans"}, {"DejaVu Sans", "DejaVu Sans"}};
  for (const auto& [asked, shown] : cases) {
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(asked))).family().toStdString(), shown) << asked;
  }
}

// A file dialog the toolkit draws speaks as the program does: a folder's
// type «Папка», a file's its kind, sizes in байт and КБ as Explorer rounds
// them; its size, type and date columns are as wide as what they hold.
TEST(FileDialogLook, SaysTypesAndSizesInRussianAndShowsItsColumnsWhole) {
  TempFolder folder;
  WriteFile("short.txt", std::string(500, 'x'));
  WriteFile("bank.gift", std::string(77 * 1024 + 1, 'x'));
  std::filesystem::create_directory("class");  // a Latin name: the narrow path is the code page's on Windows
  FitEveryFileDialog();
  QFileDialog dialog(nullptr, QStringLiteral("Файлы"), QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.show();
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(details, nullptr);
  QAbstractItemModel* model = details->model();
  const QModelIndex root = details->rootIndex();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 3; }));
  using Shown = std::pair<std::string, std::string>;  // size, type
  std::map<std::string, Shown> shown;
  for (int row = 0; row < model->rowCount(root); ++row) {
    shown[model->index(row, 0, root).data().toString().toStdString()] = {
        model->index(row, 1, root).data().toString().toStdString(), model->index(row, 2, root).data().toString().toStdString()};
  }
  EXPECT_EQ(shown["short.txt"], Shown("500 байт", "Файл TXT"));
  EXPECT_EQ(shown["bank.gift"], Shown("78 КБ", "Файл GIFT"));
  EXPECT_EQ(shown["class"].second, "Папка");
  for (const int column : {1, 2, 3}) EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents);
}

// Growing a letter at a time, text goes from whole through a short tight
// stretch, where the other system's line breaks may cut it, to cut off, and
// never back.
TEST(CaptionFit, GrowingTextGoesFromWholeThroughTightToCutOff) {
  const QString words = QString::fromUtf8("Какая планета ближе всех к Солнцу и почему на ней так жарко днём ");
  for (const int field : {2, 3}) {
    SCOPED_TRACE(field);
    QString caption;
    Fit last = Fit::Whole;
    int tight = 0;
    while (last != Fit::CutOff) {
      caption += words.at(caption.size() % words.size());
      const Fit fit = CaptionFit(FieldLabel(field), caption);
      ASSERT_GE(static_cast<int>(fit), static_cast<int>(last)) << caption.toStdString();
      tight += fit == Fit::Tight;
      last = fit;
    }
    EXPECT_GT(tight, 0);
    EXPECT_LT(tight, 10);
  }
}

}  // namespace
