#pragma once

#include "ClassPage.h"

class QString;
class QWidget;

// What the class's results are written as.
enum class ResultsForm {
  Page,      // "Итоги класса…": итоги.html, opened in the browser
  Workbook,  // "Сохранить в Excel…": итоги.xlsx, opened in the spreadsheet
};

// Asks for a class's journal, writes its results beside it in `form` with
// the saved question file `keyFile` as the key, if there is one, and opens
// them. Says what went wrong in a box; returns the status line's text when
// they were written, or empty text when they were not.
QString ShowClassResults(QWidget* parent, const QString& keyFile, ResultsForm form);

// Writes the results of `journal`'s tests that `include` takes in `form` to
// `written`, with `keyFile` as the key if it is a file, and opens them; the
// same boxes and status line as above.
QString WriteResults(QWidget* parent, const QString& journal, const QString& written, const QString& keyFile,
                     ResultsForm form, const TestFilter& include);
