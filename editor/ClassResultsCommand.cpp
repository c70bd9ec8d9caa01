#include "ClassResultsCommand.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <optional>
#include <string>

#include "ClassPage.h"
#include "FileError.h"

namespace {

QString Title() { return QString::fromUtf8("Итоги класса"); }

}  // namespace

QString ShowClassResults(QWidget* parent, const QString& keyFile) {
  const QString folder = keyFile.isEmpty() ? QDir::currentPath() : QFileInfo(keyFile).absolutePath();
  const QString journal = QFileDialog::getOpenFileName(parent, QString::fromUtf8("Журнал класса"),
                                                       QDir(folder).filePath(QStringLiteral("test_rez.txt")),
                                                       QString::fromUtf8("Журнал результатов (*.txt);;Все файлы (*)"));
  if (journal.isEmpty()) return {};
  const QString page = QFileInfo(journal).dir().filePath(QString::fromUtf8("итоги.html"));
  std::optional<std::string> key;
  if (!keyFile.isEmpty() && QFileInfo(keyFile).isFile()) key = keyFile.toStdString();
  long long rows = 0;
  long long unread = 0;
  try {
    rows = WriteClassPage(page.toStdString(), journal.toStdString(), key, [&unread](const JournalWarning&) { ++unread; },
                          "Переименуйте или уберите тот файл и выберите журнал снова.");
  } catch (const FileError& e) {
    QMessageBox::warning(parent, Title(), QString::fromUtf8(e.what()));
    return {};
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
    QMessageBox::information(parent, Title(),
                             QString::fromUtf8("Страница записана: «%1». Откройте её в браузере.")
                                 .arg(QDir::toNativeSeparators(page)));
  }
  QString said = QString::fromUtf8("Итоги записаны в «%1», тестов: %2").arg(QDir::toNativeSeparators(page)).arg(rows);
  if (!key) said += QString::fromUtf8("; без ответов: файл вопросов не сохранён");
  if (unread > 0) said += QString::fromUtf8("; строк журнала не разобрано: %1").arg(unread);
  return said + QLatin1Char('.');
}
