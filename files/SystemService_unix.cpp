// POSIX systems have no keeper's service: the window starts the keeper.
#include <cstdio>

#include "SystemService.h"

namespace Sys {

int RunKeeperService() {
  std::fputs("Служба proverka-keeper бывает только в Windows: здесь программу запускает окно теста.\n", stderr);
  return 2;
}

}  // namespace Sys
