#include <QByteArray>

#include "HeadlessPlatform.h"

// A desktop session may not be there at all (a terminal, a script), and the
// offscreen platform finds the fonts through fontconfig as the window does.
void UseHeadlessPlatform() { qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen")); }
