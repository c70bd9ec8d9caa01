#pragma once

// The POSIX files of the system layer word the system's errors alike.
#include "SystemFile.h"

namespace Sys {

// The reason behind the error number `err`.
Status FromErrno(int err);

}  // namespace Sys
