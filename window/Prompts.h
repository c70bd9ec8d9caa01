#pragma once

#include "ClassList.h"

class QString;
class QWidget;

// The modal boxes the program shows. Every text a user sees is Russian.
namespace Prompts {

// A one-line text prompt with OK and "Отмена": the typed text on OK or Enter,
// empty text on "Отмена", Esc or closing it. The names of `offered`, a class
// list, are offered as the text is typed.
QString AskText(QWidget* parent, const QString& prompt, const QString& title, ClassList offered = {});

// A box with OK (the default) and "Отмена": true for OK, false for "Отмена",
// Esc or closing it.
bool AskOkCancel(QWidget* parent, const QString& prompt, const QString& title);

// An error the program cannot go on after.
void ShowError(QWidget* parent, const QString& message);

// Gives the toolkit's own dialogs (file choosers, their menus and tooltips)
// Russian words, from Qt's translation built into the program. Once is
// enough; later calls do nothing.
void UseRussianToolkitTexts();

// Whether the toolkit draws the windows' title bars itself (Wayland without
// the compositor's decorations).
bool ToolkitDrawsTheTitle();

// A chooser of the question file that starts in `start`, with `hint` inside
// it and only question files shown: the folder of the file chosen, or empty
// text on "Отмена", Esc or closing it.
QString AskFolder(const QString& title, const QString& hint, const QString& start);

}  // namespace Prompts
