/*
 * Satisfies the shared declaration with an empty body: `onEnd` is dropped uncalled.
 */
#include "EndRequest.h"

void WhenAskedToEnd(QObject*, std::function<void()>) {}
