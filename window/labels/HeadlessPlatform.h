#pragma once

// Chooses, before the application object exists, a platform that lays out
// text with the window's fonts without showing anything: the checker measures
// captions this way.
void UseHeadlessPlatform();
