// POSIX systems pass arguments as bytes, and terminals take UTF-8 as it is.
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "ErrnoStatus_unix.h"
#include "SystemProcess.h"

namespace Sys {

// With argc 3 the range runs from argv + 1 to argv + 3, two strings without the program's name;
// with argc 0 both ends are argv, and the list is empty.
std::vector<std::string> Arguments(int argc, char* argv[]) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t stopAsked = 0;
// What each signal did before, at the same index as in kStopSignals. The process has one such set,
// so only one StopRequest may live at a time: a second would save AskStop as the earlier action.
struct sigaction previousStops[std::size(kStopSignals)];

void AskStop(int) { stopAsked = 1; }

}  // namespace

// Without SA_RESTART, so that the signal cuts a wait short.
StopRequest::StopRequest() {
  // Cleared before the handlers go in, so that a signal arriving right after is not wiped out.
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
  // nanosleep puts the unslept time back into left, so another signal does not lengthen the wait:
  // 1500 ms starts as 1 s and 500000000 ns, and goes on from what remains.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR && stopAsked == 0) {
  }
  return stopAsked != 0;
}

namespace {

Status SendAll(int fd, std::string_view bytes, bool socket) {
  while (!bytes.empty()) {
    // A socket is told not to raise SIGPIPE; standard output is one too when
    // a Child made it, and is written with send for the same reason.
    const ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) : ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status ReceiveSome(int fd, char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) {
      // A got of 0 with a good status means that the input has ended.
      got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return FromErrno(errno);
  }
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

}  // namespace

Child::~Child() { End(); }

Status Child::Start(const std::string& keeper, Child& child) {
  child.End();
  int ends[2];
  // Close-on-exec keeps both originals out of the keeper; the copies dup2 makes lack the flag, so
  // its input and output stay open.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return FromErrno(errno);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  std::string name = keeper;
  char* argv[] = {name.data(), nullptr};
  char* noEnvironment[] = {nullptr};
  pid_t pid = -1;
  const int err = ::posix_spawn(&pid, keeper.c_str(), &actions, nullptr, argv, noEnvironment);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // posix_spawn returns the error number itself. This side's ends[1] is closed by now, so that
  // ends[0] reads as ended once the keeper's copies are gone.
  if (err != 0) {
    ::close(ends[0]);
    return FromErrno(err);
  }
  child.line_ = ends[0];
  child.process_ = pid;
  return {};
}

Status Child::Send(std::string_view bytes) { return SendAll(static_cast<int>(line_), bytes, true); }

Status Child::Receive(char* buffer, std::size_t size, std::size_t& got) {
  return ReceiveSome(static_cast<int>(line_), buffer, size, got);
}

void Child::End() {
  // Closing comes first: the keeper's input ends only then, and waiting before that could last
  // forever with a keeper still reading.
  if (line_ >= 0) ::close(static_cast<int>(line_));
  line_ = -1;
  if (process_ < 0) return;
  int status = 0;
  while (::waitpid(static_cast<pid_t>(process_), &status, 0) < 0 && errno == EINTR) {
  }
  process_ = -1;
}

Status ReceiveStandard(char* buffer, std::size_t size, std::size_t& got) {
  return ReceiveSome(STDIN_FILENO, buffer, size, got);
}

Status SendStandard(std::string_view bytes) { return SendAll(STDOUT_FILENO, bytes, IsSocket(STDOUT_FILENO)); }

}  // namespace Sys
