#pragma once

// Shows the name prompt, then the window, and runs until the window closes.
// Returns the program's exit status: 0 when the window was closed, 1 after a
// failure that was shown to the user.
int RunProverka();
