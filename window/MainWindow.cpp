#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <utility>

#include "FileError.h"
#include "FormLayout.h"
#include "KeeperSession.h"
#include "LabelStyle.h"
#include "LocalSession.h"
#include "NameOffer.h"
#include "OptionAccessible.h"
#include "OptionLabel.h"
#include "PendingInput.h"
#include "Prompts.h"

namespace {

constexpr std::array<std::pair<Control, const char*>, 8> kCaptionLabels = {{
    {Control::Label1, "Label1"},
    {Control::Label2, "Label2"},
    {Control::Label3, "Label3"},
    {Control::Label4, "Label4"},
    {Control::Label5, "Label5"},
    {Control::Label6, "Label6"},
    {Control::Label8, "Label8"},
    {Control::Label10, "Label10"},
}};

// Two presses of keys closer than this are one key bouncing, not two answers.
constexpr long long kKeyBounceMs = 50;

// The handler of option 1 to 4.

}  // namespace

namespace {

// A picture's first frame (the emblem is not animated), from the version drawn
// for the screen's density: on a screen of more than one device pixel a
// pixel, the one drawn at twice the size, so that it shows its own pixels.
QPixmap Picture(qreal ratio, const char* resource, const char* resource2x) {
  const bool sharp = ratio > 1.0;
  QImage frame = QImageReader(QString::fromUtf8(sharp ? resource2x : resource)).read();
  frame.setDevicePixelRatio(sharp ? 2.0 : 1.0);
  return QPixmap::fromImage(frame);
}

}  // namespace

MainWindow::MainWindow() : session_(std::make_unique<LocalSession>(*this)) {
  setWindowTitle(QString::fromUtf8(FormLayout::kTitle));
  resize(ToPixels(FormLayout::kClientArea).size());
  setFocusPolicy(Qt::StrongFocus);
  clock_.start();
}

void MainWindow::Build() {
  if (!captions_.empty()) return;
  background_ = Picture(devicePixelRatioF(), FormLayout::kBackgroundResource, FormLayout::kBackgroundResource2x);
  InstallFontSubstitutes();
  OptionAccessible::Install();
  CreateLabels();
  CreateEmblem();
}

void MainWindow::CreateLabels() {
  for (const FormLayout::Label& layout : FormLayout::kLabels) {
    QLabel* label = nullptr;
    if (layout.option == 0) {
      label = new QLabel(this);
    } else {
      auto* option = new OptionLabel(layout.option, this);
      const int number = layout.option;
      connect(option, &OptionLabel::clicked, this,
              [this, number](quint64 at) { Answer(number, at, QApplication::doubleClickInterval()); });
      // Queued: the screen reader waits for its press to return, and the last
      // answer opens the repeat box, which waits for the student.
      connect(option, &OptionLabel::pressedByAssistant, this,
              [this, number] { Answer(number, std::nullopt, QApplication::doubleClickInterval()); },
              Qt::QueuedConnection);
      label = option;
    }
    StyleLabel(label, layout);
    for (const auto& [control, name] : kCaptionLabels) {
      if (label->objectName() == QString::fromUtf8(name)) captions_[control] = label;
    }
  }
}

void MainWindow::CreateEmblem() {
  auto* image = new QLabel(this);
  image->setObjectName(QString::fromUtf8(FormLayout::kImageName));
  image->setGeometry(ToPixels(FormLayout::kImage));
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image->setPixmap(Picture(devicePixelRatioF(), FormLayout::kEmblemResource, FormLayout::kEmblemResource2x));
}

bool MainWindow::UseKeeper(const std::string& program, const std::string& folder) {
  return Forward([&] { session_ = std::make_unique<KeeperSession>(*this, program, folder); });
}

bool MainWindow::Load() {
  const bool loaded = Forward([this] { session_->Load(); });
  ShowAnswering(session_->Waiting());
  return loaded;
}

void MainWindow::Answer(int option, std::optional<quint64> pressedAt, long long gesture) {
  std::optional<long long> at;
  if (pressedAt) at = static_cast<long long>(*pressedAt);
  const long long start = clock_.elapsed();
  if (dropping_ || !gate_.Accepts(at, gesture, start)) return;
  // The options answer nothing while the answer is handled, a box it opens among it.
  ShowAnswering(false);
  if (!Forward([this, option] { session_->Click(option); })) {
    // The test cannot go on after a failure it has shown.
    QCoreApplication::exit(1);
    return;
  }
  DropPressesMadeMeanwhile();
  ShowAnswering(session_->Waiting());
  const long long end = clock_.elapsed();
  gate_.Answered(at, end - start, end);
}

// Presses made while an answer was handled (the journal flushed, the next
// question read, a save waited out) are still in the queue: they were made
// on a question that is gone, for one not yet seen. Under Wine they carry
// the time they are taken from the queue, not the time they were made, so
// no rule on their times can tell them: they are taken now, and dropped.
void MainWindow::DropPressesMadeMeanwhile() {
  dropping_ = true;
  QCoreApplication::processEvents();
  // Under Wine they come in a little at a time: taken until none comes for a
  // moment, for a third of a second at most however much the mouse moves.
  constexpr int kQuietMs = 30;
  constexpr int kRounds = 10;
  for (int round = 0; round < kRounds && FetchPendingInput(kQuietMs); ++round) QCoreApplication::processEvents();
  dropping_ = false;
  // A click whose press came in with them and whose release comes later is one of them.
  ForEachOption([](OptionLabel& option) { option.ForgetPress(); });
}

void MainWindow::ShowAnswering(bool answering) {
  ForEachOption([answering](OptionLabel& option) { option.SetAnswering(answering); });
}

void MainWindow::ForEachOption(const std::function<void(OptionLabel&)>& act) {
  for (const Control option : {Control::Label3, Control::Label4, Control::Label5, Control::Label6}) {
    if (const auto found = captions_.find(option); found != captions_.end()) act(*static_cast<OptionLabel*>(found->second));
  }
}

bool MainWindow::Forward(const std::function<void()>& event) {
  try {
    event();
    return true;
  } catch (const FileError& e) {
    Prompts::ShowError(this, QString::fromUtf8(e.what()));
  } catch (const std::exception& e) {
    // A fault of the program's own: said in the user's language, its
    // technical text kept for whoever mends it.
    Prompts::ShowError(this, QString::fromUtf8("Внутренняя ошибка программы: тест не может продолжаться, и программа "
                                               "будет закрыта. Все ответы до этой минуты записаны в журнал. Сообщите "
                                               "об ошибке тому, кто установил программу (техническое описание: %1).")
                                 .arg(QString::fromUtf8(e.what())));
  } catch (...) {
    Prompts::ShowError(this, QString::fromUtf8("Непредвиденная ошибка: программа не может продолжить работу."));
  }
  return false;
}

void MainWindow::SetCaption(Control control, const std::string& text) {
  Build();
  captions_.at(control)->setText(CaptionText(text));
  // A screen reader reads the question's number with the question.
  if (control == Control::Label1) {
    captions_.at(Control::Label2)->setAccessibleDescription(QString::fromUtf8("Вопрос %1").arg(QString::fromStdString(text)));
  }
}

std::string MainWindow::InputBox(const std::string& prompt, const std::string& title) {
  return Prompts::AskText(this, QString::fromStdString(prompt), QString::fromStdString(title), ListForTheNamePrompt()).toStdString();
}

int MainWindow::MsgBox(const std::string& prompt, MsgBoxButtons, const std::string& title) {
  const bool ok = Prompts::AskOkCancel(this, QString::fromStdString(prompt), QString::fromStdString(title));
  return ok ? kReplyOk : kReplyCancel;
}

void MainWindow::Unload() { close(); }

namespace {

// The option a key stands for: 1 to 4 on the main keys or the keypad, and
// with NumLock off the keypad's same keys, which then send End, Down,
// PageDown and Left; 0 for any other.
int OptionOfKey(const QKeyEvent& key) {
  if (key.key() >= Qt::Key_1 && key.key() <= Qt::Key_4) return key.key() - Qt::Key_0;
  if (!key.modifiers().testFlag(Qt::KeypadModifier)) return 0;
  constexpr std::array<int, 4> kNumLockOff = {Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left};
  const auto found = std::find(kNumLockOff.begin(), kNumLockOff.end(), key.key());
  return found == kNumLockOff.end() ? 0 : static_cast<int>(found - kNumLockOff.begin()) + 1;
}

}  // namespace

// 1 to 4, on the main keys or the keypad, answer as a click on that option
// does; a key held down answers once.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  const int option = OptionOfKey(*event);
  if (event->isAutoRepeat() || option < 1 || option > 4) return QWidget::keyPressEvent(event);
  Answer(option, event->timestamp(), kKeyBounceMs);
}

// However the window goes, from its frame or by Unload, the logic hears of
// it once; a failure to record it is shown, and the program ends with it.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!Forward([this] { session_->Unload(); })) QCoreApplication::exit(1);
  QWidget::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  Build();
  QWidget::showEvent(event);
}

void MainWindow::paintEvent(QPaintEvent*) {
  // At its own size from the top-left corner; the window cuts off the rest.
  QPainter(this).drawPixmap(0, 0, background_);
}
