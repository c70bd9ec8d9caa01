// POSIX systems pass arguments as bytes, and terminals take UTF-8 as it is.
#include <locale.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <iterator>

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

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t stopAsked = 0;
struct sigaction previousStops[std::size(kStopSignals)];

void AskStop(int) { stopAsked = 1; }

}  // namespace

// Without SA_RESTART, so that the signal cuts a wait short.
StopRequest::StopRequest() {
  stopAsked = 0;
  struct sigaction action {};
  action.sa_handler = AskStop;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &previousStops[i]);
}

StopRequest::~StopRequest() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &previousStops[i], nullptr);
}

bool StopRequest::Wait(int milliseconds) {
  if (stopAsked != 0) return true;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR && stopAsked == 0) {
  }
  return stopAsked != 0;
}

}  // namespace Sys
