#pragma once

#include <QSize>

class QWidget;

// How the editor's windows fit the screen they open on, from 1024×768 at
// scale 1 to 1366×768 at scale 2: never past its edges, scrolling where
// the screen is smaller than what they hold.

// A widget to lay the window's content out in, inside a scroll area that
// fills `window`: the window can be made as small as the screen is, and
// the content scrolls when it is smaller than the content needs.
QWidget* ScrollingContent(QWidget* window);

// Sizes `window` to `wanted`, or to as much of it as the screen holds, and
// puts it over `over` (the screen's middle without one), within the screen.
void PlaceOnScreen(QWidget* window, QSize wanted, const QWidget* over);
