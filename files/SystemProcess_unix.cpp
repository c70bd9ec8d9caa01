// POSIX systems pass arguments as bytes, and terminals take UTF-8 as it is.
#include <locale.h>

#include "SystemProcess.h"

namespace Sys {

std::vector<std::string> Arguments(int argc, char* argv[]) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

// The whole C locale for the thread: one of numbers alone, made on the
// user's, leaks its composite name in glibc.
PointNumbers::PointNumbers() {
  const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (classic == static_cast<locale_t>(0)) return;
  classic_ = classic;
  previous_ = ::uselocale(classic);
}

PointNumbers::~PointNumbers() {
  if (classic_ == nullptr) return;
  ::uselocale(static_cast<locale_t>(previous_));
  ::freelocale(static_cast<locale_t>(classic_));
}

}  // namespace Sys
