#pragma once

#include <QString>

class QWidget;

// The teacher's guide, guide.html: beside the programs on Windows, in the
// shared data folder (../share/proverka) of an installation elsewhere. Empty
// when neither has it.
QString TeacherGuideFile(const QString& programFolder);

// Opens the guide in the desktop's browser, or says why it cannot.
void OpenTeacherGuide(QWidget* parent);
