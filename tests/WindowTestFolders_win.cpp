// Windows has no variable for it: the toolkit's test folders, which the one
// test process of a run has to itself.
#include <QStandardPaths>

#include "WindowTestFolders.h"

void KeepTestDataApart() { QStandardPaths::setTestModeEnabled(true); }
