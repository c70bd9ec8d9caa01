#include "TrialRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <algorithm>

#include "SystemFile.h"

TrialRun::~TrialRun() {
  // The program ends here, while what its signals reach is still alive;
  // left to the toolkit, it ends as a child of the window after they are
  // gone, and its last signal used a freed scratch folder.
  if (process_ == nullptr) return;
  process_->disconnect();
  process_->kill();
  process_->waitForFinished();
  delete process_;
}

void TrialRun::Start(const QuestionSet& questions, int first) {
  if (process_ != nullptr) return;
  QuestionSet tried = questions;
  std::rotate(tried.begin(), tried.begin() + first, tried.end());
  folder_ = std::make_unique<QTemporaryDir>();
  const QString file = folder_->filePath(QStringLiteral("vopros.txt"));
  const Sys::Status status = Sys::ReplaceWhole(file.toStdString(), QuestionFileBytesOf(tried));
  if (!status.Ok() || !folder_->isValid()) {
    QMessageBox::warning(editor_, QString::fromUtf8("Пробный запуск"),
                         QString::fromUtf8("Не удалось подготовить папку для пробного запуска."));
    folder_.reset();
    return;
  }
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("proverka"));
  const QString programFile = QFileInfo::exists(program) ? program : program + QStringLiteral(".exe");
  const bool beside = QFileInfo::exists(programFile);
  process_ = new QProcess(editor_);
  QObject::connect(process_, &QProcess::finished, editor_, [this] { Ended(); });
  QObject::connect(process_, &QProcess::errorOccurred, editor_, [this, beside, programFile](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    // A program beside the editor that would not start is named, with the
    // system's reason; otherwise there was none to start.
    QMessageBox::warning(editor_, QString::fromUtf8("Пробный запуск"),
                         beside ? QString::fromUtf8("Не удалось запустить программу «%1» (%2).")
                                      .arg(QDir::toNativeSeparators(programFile), process_->errorString())
                                : QString::fromUtf8("Не удалось запустить программу proverka: её нет ни рядом с "
                                                    "редактором, ни среди установленных программ."));
    Ended();
  });
  process_->setWorkingDirectory(folder_->path());
  process_->start(beside ? program : QStringLiteral("proverka"), {QStringLiteral("--trial"), folder_->path()});
}

void TrialRun::Ended() {
  process_->deleteLater();
  process_ = nullptr;
  folder_.reset();
}
