#include "Program.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "BoxPlacement.h"
#include "FileDialogs.h"
#include "LabelStyle.h"
#include "MainWindow.h"
#include "ProgramIcon.h"
#include "Prompts.h"
#include "QuestionFile.h"
#include "SystemFile.h"
#include "SystemKeeper.h"

namespace {

const char* const kQuestionFile = "vopros.txt";

// Moves to the folder the program is to work in: the one it was given, or,
// when the one it started in has no question file (a start from the menu
// lands in the home folder), one the user chooses before anything else is
// asked. False, after saying why, when there is none to work in.
bool EnterWorkingFolder(const QStringList& arguments) {
  if (arguments.size() > 1) {
    Prompts::ShowError(nullptr, QString::fromUtf8("Запуск: proverka [ПАПКА] — папка с файлом вопросов vopros.txt, "
                                                  "в ней же пишется журнал test_rez.txt."));
    return false;
  }
  if (arguments.size() == 1 && !QDir::setCurrent(arguments.constFirst())) {
    Prompts::ShowError(nullptr, QString::fromUtf8("Нет папки «%1». Укажите папку с файлом вопросов vopros.txt.")
                                    .arg(arguments.constFirst()));
    return false;
  }
  while (!QFileInfo::exists(QString::fromUtf8(kQuestionFile))) {
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    const QString title = QString::fromUtf8("Где файл вопросов %1? В папке «%2» его нет")
                              .arg(QString::fromUtf8(kQuestionFile), here);
    const QString hint = QString::fromUtf8("В папке «%1» нет файла вопросов %2. Выберите его в папке класса: тест "
                                           "пойдёт в этой папке, и журнал test_rez.txt будет записан в ней.")
                             .arg(here, QString::fromUtf8(kQuestionFile));
    const QString folder = Prompts::AskFolder(title, hint, QDir::currentPath());
    if (folder.isEmpty() || !QDir::setCurrent(folder)) {
      Prompts::ShowError(nullptr, QString::fromStdString(MissingQuestionFile(kQuestionFile)));
      return false;
    }
  }
  return true;
}

}  // namespace

int RunProverka(QStringList arguments) {
  // The Wayland app id, and the desktop entry docks look for.
  QGuiApplication::setDesktopFileName(QStringLiteral(PROVERKA_APP_ID));
  UseProgramIcon(QString());
  CentreEveryBox();
  FitEveryFileDialog();
  UseInstalledDialogFont();
  // The editor's trial run says what it is, so that nobody takes it for a class's test.
  const bool trial = !arguments.isEmpty() && arguments.constFirst() == QStringLiteral("--trial");
  if (trial) arguments.removeFirst();
  if (!EnterWorkingFolder(arguments)) return 1;
  MainWindow window;
  if (trial) window.setWindowTitle(QString::fromUtf8("Пробный запуск — %1").arg(window.windowTitle()));
  // A protected folder's test is its keeper's, where there is one. Without
  // one the test fails at the file as it always has, and says why.
  const std::string keeper =
      Sys::KeeperPlace(QCoreApplication::applicationDirPath().toStdString() + "/proverka-keeper", PROVERKA_KEEPER);
  if (!keeper.empty() && Sys::KeptQuestionFile(kQuestionFile) && !window.UseKeeper(keeper, Sys::CurrentFolder())) {
    return 1;
  }
  if (!window.Load()) return 1;
  window.show();
  return QApplication::exec();
}
