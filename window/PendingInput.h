#pragma once

// Waits up to `milliseconds` for input the window system has not handed the
// program yet; true when some came, for the event queue to take now. Wine
// reads the X server's events only while a program waits for messages, so a
// press made while the program was busy comes in only then, a little at a
// time, and stamped as if made then. Where the toolkit's own reader has
// queued all input as it came (X11 and Wayland), there is never any: false
// at once.
bool FetchPendingInput(int milliseconds);
