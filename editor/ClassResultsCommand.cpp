/*
 * Turns a class journal into a page or a workbook and asks the desktop to open it.
 * ShowClassResults asks for the journal, derives the output path beside it and passes both to
 * WriteResults, which can also be called directly with another path and a filter. The chosen form
 * supplies the titles, file name and writer function, so both kinds share the same error box and
 * status text.
 */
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
#include "ClassWorkbook.h"
#include "FileError.h"

namespace {

// What differs between the two forms.
struct Form {
  const char* title;
  const char* file;
  const char* openIt;  // when the desktop cannot open the file itself
  // Both writers must keep this signature; the number returned is shown as the count of tests.
  long long (*write)(const std::string&, const std::string&, const std::optional<std::string>&,
                     const JournalReader::OnWarning&, const std::string&, const TestFilter&, JournalNotices*);
};

const Form& FormOf(ResultsForm form) {
  static const Form page{"Итоги класса", "итоги.html", "Страница записана: «%1». Откройте её в браузере.", WriteClassPage};
  static const Form workbook{"Итоги класса в Excel", "итоги.xlsx",
                             "Таблица записана: «%1». Откройте её в Excel или LibreOffice Calc.", WriteClassWorkbook};
  // Whatever is not Page gets the workbook, so a further form needs its own branch here.
  return form == ResultsForm::Page ? page : workbook;
}

}  // namespace

QString ShowClassResults(QWidget* parent, const QString& keyFile, ResultsForm results) {
  // The key file need not exist for this: its path alone decides the folder where the dialog
  // starts.
  const QString folder = keyFile.isEmpty() ? QDir::currentPath() : QFileInfo(keyFile).absolutePath();
  const QString journal = QFileDialog::getOpenFileName(parent, QString::fromUtf8("Журнал класса"),
                                                       QDir(folder).filePath(QStringLiteral("test_rez.txt")),
                                                       QString::fromUtf8("Журнал (*.txt);;Все файлы (*)"));
  if (journal.isEmpty()) return {};
  // For the page, a journal at /a/test_rez.txt gives /a/итоги.html.
  const QString written = QFileInfo(journal).dir().filePath(QString::fromUtf8(FormOf(results).file));
  return WriteResults(parent, journal, written, keyFile, results, nullptr);
}

QString WriteResults(QWidget* parent, const QString& journal, const QString& written, const QString& keyFile,
                     ResultsForm results, const TestFilter& include) {
  const Form& form = FormOf(results);
  const QString title = QString::fromUtf8(form.title);
  std::optional<std::string> key;
  // A path with no file behind it leaves the key empty; the results are still written, and the
  // status line says they are without answers.
  if (!keyFile.isEmpty() && QFileInfo(keyFile).isFile()) key = keyFile.toStdString();
  long long rows = 0;
  JournalNotices notices;
  try {
    // Single warnings are dropped here; what the notices gather is added to the status line at the
    // end.
    rows = form.write(written.toStdString(), journal.toStdString(), key, [](const JournalWarning&) {},
                      "Переименуйте или уберите тот файл и выберите журнал снова.", include, &notices);
  } catch (const FileError& e) {
    QMessageBox::warning(parent, title, QString::fromUtf8(e.what()));
    return {};
  }
  // Failing to open the file does not undo the writing, so the user is told where it is and the
  // status text is still returned.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(written))) {
    QMessageBox::information(parent, title, QString::fromUtf8(form.openIt).arg(QDir::toNativeSeparators(written)));
  }
  QString said = QString::fromUtf8("Итоги записаны в «%1», тестов: %2").arg(QDir::toNativeSeparators(written)).arg(rows);
  if (!key) said += QString::fromUtf8("; без ответов: файл вопросов не сохранён");
  said += QLatin1Char('.');
  for (const std::string& sentence : notices.Sentences()) said += QLatin1Char(' ') + QString::fromStdString(sentence);
  return said;
}
