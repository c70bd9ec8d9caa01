// Takes the teacher's guide's pictures from the programs' own windows, drawn
// offscreen: the name prompt, the first question, the repeat box, the
// editor, all on the sample, and the lesson window over a class whose
// students are copies of this program writing through the program's own
// journal. The build runs it, so the guide always shows the windows as they
// are built.
//   guide_pictures FOLDER SAMPLE
//   guide_pictures --student NAME ANSWERS [closed]   one student's test, in the current folder
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "LessonWindow.h"
#include "MainWindow.h"
#include "QuestionEditor.h"
#include "QuestionFile.h"
#include "ResultsJournal.h"

namespace {

constexpr int kPollMs = 10;
constexpr int kAnswers = 10;

QString outputFolder;
bool saved = true;

// The window framed with a title bar, as a desktop shows it, so that the
// guide's reader sees which window it is by its title: the offscreen
// platform draws no frames of its own.
QImage Framed(QWidget* widget) {
  constexpr int kBar = 26;
  constexpr int kEdge = 1;
  const QImage inside = widget->grab().toImage();
  QImage framed(inside.width() + 2 * kEdge, inside.height() + kBar + kEdge, QImage::Format_RGB32);
  framed.fill(QColor(0x3c, 0x55, 0x7a));
  QPainter painter(&framed);
  painter.drawImage(kEdge, kBar, inside);
  QFont font = QApplication::font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QRect bar(8, 0, framed.width() - 16, kBar);
  // As the window system shows it: the toolkit's mark of unsaved changes,
  // "[*]", is a star, or nothing.
  const QString title = QString(widget->windowTitle())
                            .replace(QStringLiteral("[*]"), widget->isWindowModified() ? QStringLiteral("*") : QString());
  painter.drawText(bar, Qt::AlignCenter, QFontMetrics(font).elidedText(title, Qt::ElideMiddle, bar.width()));
  return framed;
}

void Save(QWidget* widget, const char* name) {
  const QString file = QDir(outputFolder).filePath(QString::fromUtf8(name));
  if (!Framed(widget).save(file)) {
    std::fprintf(stderr, "guide_pictures: cannot write %s\n", qPrintable(file));
    saved = false;
  }
}

// Runs `then` on the next modal box once it is open, from inside its own loop.
void WhenModalOpens(std::function<void(QWidget*)> then) {
  QTimer::singleShot(kPollMs, [then = std::move(then)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return WhenModalOpens(then);
    then(modal);
  });
}

// The option keys, a second apart on the window system's clock, so that
// each answers as a student's press does.
void AnswerAll(QWidget& window) {
  for (int question = 1; question <= kAnswers; ++question) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    press.setTimestamp(static_cast<quint64>(question) * 1000);
    QApplication::sendEvent(&window, &press);
  }
}

// The offscreen platform's notes on what it cannot do for a window are no
// news in a build's output; anything graver still shows.
void QuietNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A student of the lesson's picture: a program start with its name, its
// first answers, then a grade after ten or the window closed.
int Student(const std::string& name, int answers, bool closed) {
  const QuestionTable questions = LoadQuestions("vopros.txt");
  ResultsJournal::WriteHeader(name);
  int points = 0;
  for (int q = 1; q <= answers; ++q) {
    // Right, but for a question now and then, which differs with the student.
    const std::string key = questions.Field(q, QuestionTable::kKeyField);
    const bool wrong = (q + static_cast<int>(name.size())) % 4 == 0;
    const std::string option = wrong ? std::string(1, key == "1" ? '2' : '1') : key;
    ResultsJournal::WriteAnswer(static_cast<std::int16_t>(q), option);
    points += wrong ? 2 : 5;
  }
  if (answers == kAnswers) ResultsJournal::WriteFinal(name, points / 10);
  if (closed) ResultsJournal::WriteClosed();
  return 0;
}

// A class answering in the scratch folder while the lesson window watches it.
// The lesson's folder as a teacher's own would read, not the build's scratch
// folder it really is: the one line of the picture that is staged.
constexpr const char* kShownFolder = "/home/учитель/5б";

bool ShowTeachersFolder(QWidget& lesson) {
  auto* about = lesson.findChild<QLabel*>(QStringLiteral("LessonAbout"));
  const QString scratch = QDir::toNativeSeparators(QDir::currentPath());
  if (about == nullptr || !about->text().contains(scratch)) return false;
  about->setText(about->text().replace(scratch, QString::fromUtf8(kShownFolder)));
  return true;
}

bool LessonPicture() {
  QuestionEditor editor(QStringLiteral("vopros.txt"));
  LessonWindow lesson(QDir::currentPath(), &editor);
  lesson.resize(lesson.width(), lesson.sizeHint().height());
  lesson.show();
  struct Pupil {
    const char* name;
    const char* answers;
    bool closed;
  };
  for (const Pupil& pupil : {Pupil{"Иванов Пётр", "10", false}, Pupil{"Смирнова Анна", "6", false},
                             Pupil{"Кузнецов Илья", "3", true}, Pupil{"Попова Мария", "8", false}}) {
    QStringList arguments{QStringLiteral("--student"), QString::fromUtf8(pupil.name), QString::fromUtf8(pupil.answers)};
    if (pupil.closed) arguments << QStringLiteral("closed");
    if (QProcess::execute(QApplication::applicationFilePath(), arguments) != 0) return false;
  }
  lesson.Refresh();
  lesson.Refresh();
  if (!ShowTeachersFolder(lesson)) return false;
  Save(&lesson, "lesson.png");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--student") {
    return Student(argv[2], std::stoi(argv[3]), argc == 5);
  }
  qInstallMessageHandler(QuietNotes);
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: guide_pictures FOLDER SAMPLE\n");
    return 2;
  }
  outputFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString sample = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  QDir().mkpath(outputFolder);
  // The test writes its journal where it runs: somewhere that is thrown away.
  QTemporaryDir scratch;
  if (!scratch.isValid() || !QFile::copy(sample, scratch.filePath(QStringLiteral("vopros.txt"))) ||
      !QDir::setCurrent(scratch.path())) {
    std::fprintf(stderr, "guide_pictures: cannot prepare a scratch folder\n");
    return 1;
  }

  MainWindow window;
  WhenModalOpens([](QWidget* prompt) {
    Save(prompt, "name-prompt.png");
    prompt->findChild<QLineEdit*>()->setText(QString::fromUtf8("Иванов Пётр"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(prompt->findChild<QLineEdit*>(), &enter);
  });
  if (!window.Load()) return 1;
  window.show();
  Save(&window, "question.png");
  WhenModalOpens([](QWidget* box) {
    Save(box, "repeat.png");
    qobject_cast<QDialog*>(box)->reject();
  });
  AnswerAll(window);

  // At the size that gives the student's window its own, as a screen with room shows it.
  QuestionEditor editor(QStringLiteral("vopros.txt"));
  editor.resize(editor.sizeHint());
  editor.show();
  Save(&editor, "editor.png");
  editor.close();
  // The lesson in a folder of its own: the test above wrote a journal here.
  const QString lesson = scratch.filePath(QString::fromUtf8("5б"));
  if (!QDir().mkpath(lesson) || !QDir::setCurrent(lesson) || !QFile::copy(sample, QStringLiteral("vopros.txt")) ||
      !LessonPicture()) {
    std::fprintf(stderr, "guide_pictures: cannot take the lesson's picture\n");
    return 1;
  }
  return saved ? 0 : 1;
}
