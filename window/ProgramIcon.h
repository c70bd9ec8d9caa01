#pragma once

#include <QIcon>
#include <QString>

// The program's own icon, from the pictures built in at every size drawn
// (":/icons/" + prefix + "16.png" and up), for its windows and boxes: a
// desktop or taskbar with no entry to look it up in shows it, as Windows does
// for the program's windows.
QIcon ProgramIcon(const QString& prefix);
