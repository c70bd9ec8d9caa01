#pragma once

class QString;
class QWidget;

// "Итоги класса…": asks for a class's journal, writes its results page
// beside it (итоги.html) with the saved question file `keyFile` as the key,
// if there is one, and opens the page in the browser. Says what went wrong
// in a box; returns the status line's text when the page was written, or
// empty text when it was not.
QString ShowClassResults(QWidget* parent, const QString& keyFile);
