#pragma once

#include "QuestionDocument.h"

class QString;
class QWidget;

// "Экспорт для Moodle…": asks where and in which format (GIFT, Aiken or
// Moodle XML, by the chooser's filter), and writes the questions as they
// stand in the editor there, whole or not at all, never over the question
// file `editing` or a journal. Says in a box what stopped it; returns the
// status line's text when the file was written, or empty text when not.
QString ExportForMoodle(QWidget* parent, const QuestionSet& questions, const QString& editing);
