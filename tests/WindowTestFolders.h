#pragma once

// The editors' recovery copies and the toolkit's other data of the window
// tests, kept apart from the user's, and from each other test process's:
// the test cases run as processes of their own, side by side.
void KeepTestDataApart();
