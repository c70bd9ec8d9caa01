// POSIX systems pass arguments as bytes, and terminals take UTF-8 as it is.
#include <locale.h>

#include "SystemProcess.h"

namespace Sys {

std::vector<std::string> Arguments(int argc, char* argv[]) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

// The thread's own locale, numbers as in C and the rest as it was.
PointNumbers::PointNumbers() {
  const locale_t current = ::uselocale(nullptr);
  const locale_t base = current == LC_GLOBAL_LOCALE ? ::duplocale(LC_GLOBAL_LOCALE) : ::duplocale(current);
  if (base == nullptr) return;
  const locale_t classic = ::newlocale(LC_NUMERIC_MASK, "C", base);
  if (classic == nullptr) {
    ::freelocale(base);
    return;
  }
  classic_ = classic;
  previous_ = ::uselocale(classic);
}

PointNumbers::~PointNumbers() {
  if (classic_ == nullptr) return;
  ::uselocale(static_cast<locale_t>(previous_));
  ::freelocale(static_cast<locale_t>(classic_));
}

}  // namespace Sys
