#include "HeadlessPlatform.h"

// Windows' own platform needs no session and measures with the system's real
// fonts, which the offscreen one cannot find there.
void UseHeadlessPlatform() {}
