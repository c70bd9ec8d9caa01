// Preloaded into a program, makes every flock fail as it does on a network
// share whose lock service is not running.
#include <cerrno>

extern "C" int flock(int, int) {
  errno = ENOLCK;
  return -1;
}
