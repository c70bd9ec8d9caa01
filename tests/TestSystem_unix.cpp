#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
  savedHandler = ::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &savedLimit);
  rlimit tight = savedLimit;
  tight.rlim_cur = static_cast<rlim_t>(bytes);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
}

void LiftFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &savedLimit);
  ::signal(SIGXFSZ, savedHandler);
}

int OpenHandles() {
  int count = 0;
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
