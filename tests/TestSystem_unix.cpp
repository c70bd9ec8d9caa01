/*
 * Makes unusual files, caps the file size, counts descriptors, decodes a byte through iconv and
 * runs helper programs, by way of POSIX and /proc. LimitFileSize saves the limit and signal
 * handler that LiftFileSizeLimit puts back, so they are called in that order, one pair at a time.
 * A ChildProcess owns a pid and the read end of a pipe from the child's standard output; Reap
 * waits for the exit before it reads what is left, and the destructor kills, reaps and closes.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestSystem.h"

void PlantFifo(const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); }

void PlantLink(const std::string& target, const std::string& name) {
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
}

std::string NullDevice() { return "/dev/null"; }

void PlantDeviceLink(const std::string& name) { PlantLink("/dev/urandom", name); }

namespace {
rlimit savedLimit{};
void (*savedHandler)(int) = nullptr;
}  // namespace

void LimitFileSize(long long bytes) {
  // Unless SIGXFSZ is ignored, a write past the limit kills the process instead of failing with
  // EFBIG.
  savedHandler = ::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &savedLimit);
  rlimit tight = savedLimit;
  // The hard limit stays as it was, so that the soft one can be raised again without privilege.
  tight.rlim_cur = static_cast<rlim_t>(bytes);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
}

void LiftFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &savedLimit);
  ::signal(SIGXFSZ, savedHandler);
}

int OpenHandles() {
  int count = 0;
  // The iterator's own descriptor is counted too, so a count means something only against another
  // one.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

std::string ReferenceDecode1251(char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  char in[1] = {byte};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, sizeof out - outLeft) : "<unassigned>";
}

// The tests' environment points LOCPATH at one made in the build.
const char* DecimalCommaLocale() { return "ru_RU.UTF-8"; }

std::string HelperProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  int ends[2];
  if (::pipe(ends) != 0) return;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addclose(&actions, ends[0]);
  std::vector<std::string> args = arguments;
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  // Taken after the insert, which may move the strings these pointers lead into.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) process_ = pid;
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // The parent's write end is closed by now; otherwise reads would never see the end of the
  // output, even after the child exits.
  output_ = ends[0];
}

ChildProcess::~ChildProcess() {
  bool killed = false;
  Kill();
  Reap(killed);
  if (output_ != -1) ::close(static_cast<int>(output_));
}

bool ChildProcess::ReadByte() {
  char byte = 0;
  return ::read(static_cast<int>(output_), &byte, 1) == 1;
}

// Never with no process: kill(-1) would reach every process there is.
void ChildProcess::Kill() {
  if (process_ != -1) ::kill(static_cast<pid_t>(process_), SIGKILL);
}

std::string ChildProcess::Reap(bool& killed) {
  killed = false;
  if (process_ == -1) return {};
  int status = 0;
  ::waitpid(static_cast<pid_t>(process_), &status, 0);
  // A reaped pid may be given to another process, which a later Kill must not hit.
  process_ = -1;
  killed = WIFSIGNALED(status);
  std::string rest;
  char buffer[4096];
  for (ssize_t got; (got = ::read(static_cast<int>(output_), buffer, sizeof buffer)) > 0;) {
    rest.append(buffer, static_cast<std::size_t>(got));
  }
  return rest;
}
