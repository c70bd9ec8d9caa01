/*
 * Looks for the guide in fixed places relative to the program's own folder and hands the first one
 * found to the desktop, with a separate warning for a missing guide and for a failed opening.
 */
#include "TeacherGuide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

// Tried in this order, so a guide beside the program wins over the shared one.
const char* const kGuidePlaces[] = {"guide.html", "../share/proverka/guide.html"};

QString Title() { return QString::fromUtf8("Руководство учителя"); }

}  // namespace

QString TeacherGuideFile(const QString& programFolder) {
  const QDir folder(programFolder);
  for (const char* place : kGuidePlaces) {
    // cleanPath folds the "..": from /usr/bin the second place becomes
    // /usr/share/proverka/guide.html.
    const QString path = QDir::cleanPath(folder.absoluteFilePath(QString::fromUtf8(place)));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

void OpenTeacherGuide(QWidget* parent) {
  const QString programFolder = QCoreApplication::applicationDirPath();
  const QString guide = TeacherGuideFile(programFolder);
  if (guide.isEmpty()) {
    QMessageBox::warning(parent, Title(),
                         QString::fromUtf8("Руководство учителя не установлено: файла guide.html нет ни рядом с "
                                           "редактором, в «%1», ни в папке share/proverka установки. Возьмите папку "
                                           "программы из архива целиком или установите программу из пакета.")
                             .arg(QDir::toNativeSeparators(programFolder)));
    return;
  }
  // fromLocalFile keeps characters such as # or % in a folder's name from being read as URL
  // syntax.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) {
    QMessageBox::warning(parent, Title(),
                         QString::fromUtf8("Не удалось открыть «%1»: нет программы, которая показывает страницы "
                                           "HTML. Откройте этот файл в браузере.")
                             .arg(QDir::toNativeSeparators(guide)));
  }
}
