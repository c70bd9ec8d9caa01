#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "EndRequest.h"

namespace {

// The handler may do next to nothing: it writes a byte that the event loop
// reads, and the work is done there.
int ends[2] = {-1, -1};

void Wake(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(ends[0], &byte, 1);
}

}  // namespace

void WhenAskedToEnd(QObject* context, std::function<void()> onEnd) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [onEnd = std::move(onEnd)] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(ends[1], &byte, 1);
    onEnd();
  });
  struct sigaction action {};
  action.sa_handler = Wake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
