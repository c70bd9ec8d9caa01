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

// The keeper that runs the test in a protected folder: the one beside the
// program, as in a build, or else the one installed; none where neither is.
QString Keeper() {
  for (const QString& keeper : {QCoreApplication::applicationDirPath() + QStringLiteral("/proverka-keeper"),
                                QStringLiteral(PROVERKA_KEEPER)}) {
    if (QFileInfo(keeper).isExecutable()) return keeper;
  }
  return {};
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
  // A question file this user may not read is a protected folder's: its
  // keeper, where there is one, runs the test. Without one the test fails
  // at the file as it always has, and says why.
  if (const QString keeper = Keeper(); !QFileInfo(QString::fromUtf8(kQuestionFile)).isReadable() && !keeper.isEmpty() &&
                                       !window.UseKeeper(keeper.toStdString(), Sys::CurrentFolder())) {
    return 1;
  }
  if (!window.Load()) return 1;
  window.show();
  return QApplication::exec();
}
