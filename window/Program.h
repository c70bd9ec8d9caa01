#pragma once

#include <QStringList>

// Finds the folder to work in (the one given, or one the user chooses when
// the start folder has no question file), shows the name prompt, then the
// window, and runs until the window closes. Returns the program's exit
// status: 0 when the window was closed, 1 after a failure that was shown to
// the user. `arguments` are those after the program's name: the folder, after
// "--trial" for the editor's trial run, whose title then says so.
int RunProverka(QStringList arguments = {});
