/*
 * Writes the edited questions to a file in one of the formats offered for Moodle. The typed name,
 * or else the chosen filter, decides the format, and the target is checked before any text is
 * produced. The questions then pass through the program's own file bytes and reader on their way
 * to the export. A FileError on that path ends in one warning box and an empty result.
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
  const char* name;
  const char* filter;
  ExportFormat format;
  const char* suffix;  // that says this format alone, if one does
};

// The dialog's filters are built in this order, so a filter's position there is also its index
// here.
const Choice kChoices[] = {
    {"GIFT", "GIFT (*.gift *.txt)", ExportFormat::Gift, "gift"},
    {"Aiken", "Aiken (*.txt)", ExportFormat::Aiken, nullptr},
    {"Moodle XML", "Moodle XML (*.xml)", ExportFormat::MoodleXml, "xml"},
};

// The format the name typed says (a teacher types "moodle.xml" and leaves
// the filter as it was), or else the filter chosen.
const Choice& ChoiceFor(const QString& name, qsizetype filter) {
  // Lower case lets "Moodle.XML" match "xml" under any filter, while "a.txt" matches no suffix and
  // leaves the choice to the filter.
  const QString suffix = QFileInfo(name).suffix().toLower();
  for (const Choice& c : kChoices) {
    if (c.suffix != nullptr && suffix == QLatin1String(c.suffix)) return c;
  }
  // A filter that is not found comes in as -1 and is raised to 0, which selects GIFT.
  return kChoices[std::max<qsizetype>(filter, 0)];
}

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
  const Choice& choice = ChoiceFor(name, filters.indexOf(chosen));
  const ExportFormat format = choice.format;
  try {
    std::vector<ToolInput> inputs;
    if (!editing.isEmpty()) inputs.push_back({editing.toStdString(), "файл вопросов"});
    GuardOutput(name.toStdString(), BankKind(format), inputs, "Выберите для экспорта новый файл.");
    // QuestionFileBytesOf needs every right answer chosen and only characters that Windows-1251
    // can hold; nothing here checks that, so the caller must.
    const std::string text =
        ExportQuestions(LoadQuestionBytes(QuestionFileBytesOf(questions), editing.isEmpty() ? "новый файл" : editing.toStdString()),
                        format);
    // The whole text is ready before the target is replaced, so a failed conversion leaves an
    // existing file untouched.
    if (const Sys::Status s = Sys::ReplaceWhole(name.toStdString(), text); !s.Ok()) {
      throw FileError("Не удалось записать «" + name.toStdString() + "»: " + WriteFailure(name.toStdString(), s) +
                      ". Файл не изменён.");
    }
  } catch (const FileError& e) {
    QMessageBox::warning(parent, Title(), QString::fromUtf8(e.what()));
    return {};
  }
  // Both values go in with one call, so a "%2" inside the file name is not taken for a
  // placeholder.
  return QString::fromUtf8("Вопросы записаны для Moodle в «%1» (%2).")
      .arg(QDir::toNativeSeparators(name), QString::fromUtf8(choice.name));
}
