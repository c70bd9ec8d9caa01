#pragma once

#include <string>

#include "FormLayout.h"

#include <QStringList>
#include <QTextOption>

class QFont;
class QLabel;
class QRect;
class QString;

// Shared by the window and by the question-file checker, which measures text
// with the same labels the window shows.

QRect ToPixels(const FormLayout::Twips& twips);

// Makes the faces the layout asks for resolve to the free faces the set-up installs.
void InstallFontSubstitutes();

// Makes Windows's name for the type of boxes and controls, "MS Shell Dlg",
// resolve where it has no face installed (under Wine it falls back to a
// serif): to the first installed of the layout's dialog fonts.
void UseInstalledDialogFont();

// Gives `label` its name, place, font, colours, border and starting caption.
void StyleLabel(QLabel* label, const FormLayout::Label& layout);

// A caption as a label shows it: UTF-8, with CR LF as a line break.
QString CaptionText(const std::string& utf8);

// How `caption` shows in the label described by `layout`, laid out as the
// label draws it: whole; whole here but so close to the edge that the other
// system's fonts, which break lines a little differently, may cut it; or cut
// off at the label's bottom edge. A last line whose descenders touch the
// edge counts as shown: its letters are all there.
enum class Fit { Whole, Tight, CutOff };
Fit CaptionFit(const FormLayout::Label& layout, const QString& caption);

// Whether `caption` is not cut off: whole or tight.
bool CaptionFits(const FormLayout::Label& layout, const QString& caption);

// The label that shows a question's field: 2 the question (Label2), 3 to 6
// its options (Label3 to Label6).
const FormLayout::Label& FieldLabel(int field);

// How a field's text, as the file holds it, shows in its label.
Fit FieldFit(int field, const std::string& utf8);

// Whether a field's text is not cut off in its label.
bool FieldFits(int field, const std::string& utf8);

// How many lines a caption takes in its label, and how many the label shows.
struct CaptionLines {
  int used;
  int room;
};
CaptionLines FieldLines(int field, const std::string& utf8);

// The lines `text` takes in `font` at `width` pixels, broken as `wrap` says.
QStringList BrokenLines(const QString& text, const QFont& font, int width, QTextOption::WrapMode wrap);
