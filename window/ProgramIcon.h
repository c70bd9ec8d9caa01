#pragma once

#include <QIcon>
#include <QString>

// The program's own icon, from the pictures built in at every size drawn
// (":/icons/" + prefix + "16.png" and up), for its windows and boxes: a
// desktop or taskbar with no entry to look it up in shows it, as Windows does
// for the program's windows.
QIcon ProgramIcon(const QString& prefix);

// Gives every window of the program that icon. Not where the toolkit draws
// the title bars (Wayland): the dock finds the icon by the desktop entry
// there, and the toolkit's bar would put it in the title's room.
void UseProgramIcon(const QString& prefix);
