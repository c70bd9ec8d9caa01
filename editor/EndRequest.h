#pragma once

#include <QObject>
#include <functional>

// Calls `onEnd` from the event loop, while `context` lives, when the system
// asks the program to end: SIGTERM or SIGHUP, as logging out or closing the
// terminal it runs in sends. Windows asks a window program through the
// session's end instead (QGuiApplication::commitDataRequest), so there this
// does nothing.
void WhenAskedToEnd(QObject* context, std::function<void()> onEnd);
