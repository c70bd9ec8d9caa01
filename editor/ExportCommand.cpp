/*
 * Exports the questions as they stand in the editor to a file for Moodle. The chooser's filter
 * decides the format, the target is checked against the question file, and then the whole text is
 * made in memory before it replaces the target. A FileError on the way ends in one warning box and
 * empty text.
 */
#include "ExportCommand.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "FileError.h"
#include "OutputGuard.h"
#include "QuestionExport.h"
#include "SystemFile.h"

namespace {

struct Choice {
  const char* filter;
  ExportFormat format;
};

const Choice kChoices[] = {
    {"GIFT (*.gift *.txt)", ExportFormat::Gift},
    {"Aiken (*.txt)", ExportFormat::Aiken},
    {"Moodle XML (*.xml)", ExportFormat::MoodleXml},
};

QString Title() { return QString::fromUtf8("Экспорт для Moodle"); }

}  // namespace

QString ExportForMoodle(QWidget* parent, const QuestionSet& questions, const QString& editing) {
  QStringList filters;
  for (const Choice& c : kChoices) filters << QString::fromUtf8(c.filter);
  const QString folder = editing.isEmpty() ? QDir::currentPath() : QFileInfo(editing).absolutePath();
  QString chosen;
  const QString name = QFileDialog::getSaveFileName(parent, Title(), QDir(folder).filePath(QString::fromUtf8("вопросы.gift")),
                                                    filters.join(QStringLiteral(";;")), &chosen);
  if (name.isEmpty()) return {};
  // filters was filled from kChoices in order, so an index in one fits the other. A filter that is
  // not found gives -1, which max turns into 0, the GIFT entry.
  const ExportFormat format = kChoices[std::max<qsizetype>(filters.indexOf(chosen), 0)].format;
  try {
    // Questions that were never saved have no file to protect, so the list stays empty.
    std::vector<ToolInput> inputs;
    if (!editing.isEmpty()) inputs.push_back({editing.toStdString(), "файл вопросов"});
    GuardOutput(name.toStdString(), BankKind(format), inputs, "Выберите для экспорта новый файл.");
    const std::string text =
        ExportQuestions(LoadQuestionBytes(QuestionFileBytesOf(questions), editing.isEmpty() ? "новый файл" : editing.toStdString()),
                        format);
    // Thrown inside the try so that a failed write reaches the same box as the errors above.
    if (const Sys::Status s = Sys::ReplaceWhole(name.toStdString(), text); !s.Ok()) {
      throw FileError("Не удалось записать «" + name.toStdString() + "»: " + WriteFailure(name.toStdString(), s) +
                      ". Файл не изменён.");
    }
  } catch (const FileError& e) {
    QMessageBox::warning(parent, Title(), QString::fromUtf8(e.what()));
    return {};
  }
  // section cuts the filter at " (", so "Moodle XML (*.xml)" is reported as "Moodle XML".
  return QString::fromUtf8("Вопросы записаны для Moodle в «%1» (%2).")
      .arg(QDir::toNativeSeparators(name), chosen.section(QStringLiteral(" ("), 0, 0));
}
