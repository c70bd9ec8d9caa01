#include "PendingInput.h"

// The toolkit's reader takes the X server's and the compositor's events as
// they come, on a thread of its own: they are in the queue already.
bool FetchPendingInput(int) { return false; }
