#pragma once

#include <string>

#include "FormLayout.h"

class QLabel;
class QRect;
class QString;

// Shared by the window and by the question-file checker, which measures text
// with the same labels the window shows.

QRect ToPixels(const FormLayout::Twips& twips);

// Makes the faces the layout asks for resolve to the free faces the set-up installs.
void InstallFontSubstitutes();

// Gives `label` its name, place, font, colours, border and starting caption.
void StyleLabel(QLabel* label, const FormLayout::Label& layout);

// A caption as a label shows it: UTF-8, with CR LF as a line break.
QString CaptionText(const std::string& utf8);

// Whether `caption` shows whole in the label described by `layout`, not cut off
// at its bottom edge.
bool CaptionFits(const FormLayout::Label& layout, const QString& caption);

// The label that shows a question's field: 2 the question (Label2), 3 to 6
// its options (Label3 to Label6).
const FormLayout::Label& FieldLabel(int field);

// Whether a field's text, as the file holds it, shows whole in its label.
bool FieldFits(int field, const std::string& utf8);
