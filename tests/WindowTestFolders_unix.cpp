// A data folder of this process's own, through the variable the toolkit reads.
#include <QTemporaryDir>

#include "WindowTestFolders.h"

void KeepTestDataApart() {
  static QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
}
