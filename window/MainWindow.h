#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AnswerGate.h"
#include "FormSurface.h"
#include "TestSession.h"

class OptionLabel;
class QLabel;

// The test's window: draws what Form1 decides and forwards the load event and
// the four option clicks to it, and its closing, in this process or in the
// keeper's (TestSession); the keys 1 to 4 answer as those clicks do. A failure from Form1 is caught where it is
// called, shown, and ends the program with a non-zero status.
class MainWindow final : public QWidget, public FormSurface {
 public:
  MainWindow();

  // The test is run by the keeper `program` of the protected folder
  // `folder`, not in this process; false when it could not be started, and
  // the error has been shown. Before Load.
  bool UseKeeper(const std::string& program, const std::string& folder);

  // Runs the load event; false when it failed and the error has been shown.
  bool Load();

  // Makes the labels and pictures. The window leaves them until its first
  // caption or its showing, so that the name prompt, asked before either,
  // comes up sooner; whoever needs them earlier calls this.
  void Build();

  void SetCaption(Control control, const std::string& text) override;
  std::string InputBox(const std::string& prompt, const std::string& title) override;
  int MsgBox(const std::string& prompt, MsgBoxButtons buttons, const std::string& title) override;
  void Unload() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateLabels();
  void CreateEmblem();
  bool Forward(const std::function<void()>& event);
  void Answer(int option, std::optional<quint64> pressedAt, long long gesture);
  void DropPressesMadeMeanwhile();
  void ShowAnswering(bool answering);
  void ForEachOption(const std::function<void(OptionLabel&)>& act);

  QPixmap background_;
  std::map<Control, QLabel*> captions_;
  std::unique_ptr<TestSession> session_;
  AnswerGate gate_;
  QElapsedTimer clock_;  // the steady clock the gate's arrival times are on
  bool dropping_ = false;
};
