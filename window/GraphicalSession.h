#pragma once

// Guards the start of the toolkit. With no graphical session (no display, or
// one that cannot be reached) the toolkit would abort with an English message
// about reinstalling; between these two calls that failure instead ends the
// program with status 1, saying in Russian what is needed, and no more.
void ExpectGraphicalSession();
void GraphicalSessionStarted();
