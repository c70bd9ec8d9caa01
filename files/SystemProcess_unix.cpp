// POSIX systems pass arguments as bytes, and terminals take UTF-8 as it is.
#include "SystemProcess.h"

namespace Sys {

std::vector<std::string> Arguments(int argc, char* argv[]) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace Sys
