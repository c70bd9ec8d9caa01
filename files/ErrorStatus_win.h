#pragma once

// The Windows files of the system layer word the system's errors alike, and
// keep a handle where a number is kept on POSIX systems.
#include <windows.h>

#include "SystemFile.h"

namespace Sys {

// The reason behind the error `err`, and behind the last error of this thread.
Status FromError(DWORD err);
Status LastError();

// A handle kept as a number, and back.
HANDLE Handle(long long handle);
long long Number(HANDLE handle);

}  // namespace Sys
