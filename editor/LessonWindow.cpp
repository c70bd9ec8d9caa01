#include "LessonWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include "ClassList.h"
#include "ClassResultsCommand.h"
#include "FileError.h"
#include "LessonModel.h"
#include "QuestionFile.h"
#include "ResultsJournal.h"
#include "ScreenFit.h"

namespace {

constexpr int kLookMs = 500;

// Those on the class list not seen in the lesson, the first few by name.
QString NotStarted(const std::vector<std::string>& names) {
  constexpr std::size_t kNamed = 5;
  if (names.empty()) return QString::fromUtf8(" Начали все из списка класса.");
  QStringList shown;
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) shown << QString::fromStdString(names[i]);
  QString said = QString::fromUtf8(" Не начинали: %1 — %2").arg(names.size()).arg(shown.join(QStringLiteral(", ")));
  return said + (names.size() > kNamed ? QString::fromUtf8("…") : QString()) + QLatin1Char('.');
}

}  // namespace

LessonWindow::LessonWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(folder), keyFile_(QDir(folder).filePath(QStringLiteral("vopros.txt"))) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("LessonWindow"));
  setWindowTitle(QString::fromUtf8("Урок — %1").arg(QDir(folder_).dirName()));
  clock_.start();
  LoadKey();
  model_ = new LessonModel(key_.get(), this);
  LoadRoll();
  const std::string journal = QDir(folder_).filePath(QString::fromUtf8(ResultsJournal::kFileName)).toStdString();
  follower_ = std::make_unique<LessonFollower>(
      journal,
      [this](const LessonEvent& event) {
        // The files are read again: what was said of them is past.
        notice_.clear();
        model_->Take(event, clock_.elapsed());
      },
      [this](const std::string& notice) { notice_ = QString::fromStdString(notice); });
  Build();
  connect(&timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_.start(kLookMs);
  Refresh();
}

// The model and its table are children, gone only after the key and the
// roll: a table laid out as it is hidden must find neither.
LessonWindow::~LessonWindow() {
  model_->SetKey(nullptr);
  model_->SetRoll(nullptr);
}

// The folder's class list, if it has one: who has not started is told, and
// each name as the list has it. One that cannot be read is said so, and the
// lesson is followed without it.
void LessonWindow::LoadRoll() {
  try {
    if (std::optional<ClassList> list = ReadClassList(QDir(folder_).filePath(QString::fromUtf8(kClassListFile)).toStdString())) {
      roll_.emplace(std::move(*list));
      model_->SetRoll(&*roll_);
    }
  } catch (const FileError& e) {
    rollNote_ = QString::fromStdString(e.what());
  }
}

// The folder's question file as it is saved now, the one its students get.
void LessonWindow::LoadKey() {
  Sys::File file;
  Sys::Snapshot seen;
  keySeen_.reset();
  if (Sys::File::OpenForReading(keyFile_.toStdString(), file, &seen).Ok()) keySeen_ = seen;
  try {
    key_ = std::make_unique<AnswerKey>(LoadQuestions(keyFile_.toStdString()));
    keyNote_.clear();
  } catch (const FileError& e) {
    key_.reset();
    keyNote_ = QString::fromUtf8("Верные ответы не считаются: %1").arg(QString::fromUtf8(e.what()));
  }
}

// A key corrected and saved during the lesson counts from the next look, as
// the page and the workbook saved from here count it.
void LessonWindow::FollowKey() {
  Sys::File file;
  Sys::Snapshot now;
  const bool there = Sys::File::OpenForReading(keyFile_.toStdString(), file, &now).Ok();
  if (there == keySeen_.has_value() && (!there || now == *keySeen_)) return;
  LoadKey();
  model_->SetKey(key_.get());
  about_->setText(About());
}

QString LessonWindow::About() const {
  return keyNote_.isEmpty() ? QString::fromUtf8("Папка класса «%1»: тесты, начатые с открытия окна; верные ответы — по её "
                                                "файлу вопросов, как он сохранён.")
                                  .arg(QDir::toNativeSeparators(folder_))
                            : keyNote_;
}

void LessonWindow::Build() {
  auto* layout = new QVBoxLayout(ScrollingContent(this));
  about_ = new QLabel(this);
  about_->setObjectName(QStringLiteral("LessonAbout"));
  about_->setTextFormat(Qt::PlainText);
  about_->setWordWrap(true);
  about_->setText(About());
  layout->addWidget(about_);
  auto* table = new QTableView(this);
  table->setObjectName(QStringLiteral("LessonTable"));
  table->setAccessibleName(QString::fromUtf8("Тесты урока"));
  table->setModel(model_);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Arrows move within the table, Tab on to the commands.
  table->setTabKeyNavigation(false);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(LessonModel::kName, QHeaderView::Stretch);
  // As wide as its longest words from the start: «молчит» coming moves no column.
  table->horizontalHeader()->setSectionResizeMode(LessonModel::kLast, QHeaderView::Fixed);
  table->setColumnWidth(LessonModel::kLast, table->fontMetrics().horizontalAdvance(QString::fromUtf8("до открытия окна, молчит")) +
                                                4 * table->fontMetrics().averageCharWidth());
  layout->addWidget(table, 1);
  auto* underWay = new QCheckBox(QString::fromUtf8("Показывать и тесты, которые уже шли, когда окно открыли"), this);
  underWay->setObjectName(QStringLiteral("ShowUnderWay"));
  connect(underWay, &QCheckBox::toggled, this, [this](bool on) {
    model_->ShowUnderWay(on);
    ShowStatus();
  });
  layout->addWidget(underWay);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("LessonStatus"));
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton(QString::fromUtf8("&Сохранить итоги урока…"), this);
  save->setObjectName(QStringLiteral("SaveLesson"));
  connect(save, &QPushButton::clicked, this, [this] { SaveResults(); });
  auto* close = new QPushButton(QString::fromUtf8("&Закрыть"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(save);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // The keyboard starts at the table, then the choice, then the commands.
  setTabOrder(table, underWay);
  setTabOrder(underWay, save);
  setTabOrder(save, close);
  table->setFocus();
  // Over the editor that opened it, not at the screen's corner over its menu.
  PlaceOnScreen(this, QSize(720, 480), parentWidget());
}


void LessonWindow::Refresh() {
  const qint64 now = clock_.elapsed();
  FollowKey();
  if (follower_->Look()) {
    // Caught up with the journal, at first or once it was replaced: what it
    // holds of tests under way is counted afresh.
    model_->Clear();
    for (const LessonTest* test : follower_->Open()) model_->TakeUnderWay(*test, now);
  }
  model_->Tick(now);
  ShowStatus();
}

void LessonWindow::ShowStatus() {
  const int finished = model_->Finished();
  const int closed = model_->Closed();
  QString status = QString::fromUtf8("Тестов урока: %1, идут: %2, закончены: %3")
                       .arg(model_->Tests() + model_->Dropped())
                       .arg(model_->Tests() - finished - closed)
                       .arg(finished);
  if (closed > 0) status += QString::fromUtf8(", окно закрыто: %1").arg(closed);
  status += QLatin1Char('.');
  if (model_->Dropped() > 0) {
    status += QString::fromUtf8(" В таблице последние %1; сохранённые итоги урока — только по ним.").arg(model_->Tests());
  }
  if (roll_) status += NotStarted(roll_->NotStarted());
  if (!rollNote_.isEmpty()) status += QLatin1Char(' ') + rollNote_;
  status += QLatin1Char(' ') + QString::fromStdString(follower_->Coverage());
  if (!notice_.isEmpty()) status += QLatin1Char(' ') + notice_;
  status_->setText(status);
}

// The lesson's tests alone, through the same writing as the class's results.
void LessonWindow::SaveResults() {
  QString selected;
  const QString name = QFileDialog::getSaveFileName(
      this, QString::fromUtf8("Сохранить итоги урока"), QDir(folder_).filePath(QString::fromUtf8("итоги урока.html")),
      QString::fromUtf8("Страница (*.html);;Таблица Excel (*.xlsx)"), &selected);
  if (name.isEmpty()) return;
  // A known extension in the name wins over the chosen filter, which decides only when there is
  // neither: "a.html" under the Excel filter is a page, plain "a" under it a workbook.
  const bool workbook = name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ||
                        (!name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) && selected.contains(QStringLiteral("xlsx")));
  const QString journal = QDir(folder_).filePath(QString::fromUtf8(ResultsJournal::kFileName));
  // Without a loaded key the path passed is empty. The filter asks the model, so the choice of
  // showing tests already under way applies to the saved file too.
  const QString said = WriteResults(this, journal, name, key_ ? keyFile_ : QString(),
                                    workbook ? ResultsForm::Workbook : ResultsForm::Page,
                                    [this](const JournalTest& test) { return model_->Shows(test.run, test.test); });
  // The outcome shares notice_ with the follower, so its next event clears it; an empty answer
  // leaves the earlier notice standing.
  if (!said.isEmpty()) notice_ = said;
  ShowStatus();
}
