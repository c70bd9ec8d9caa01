/*
 * Reads a file whole into a string, or replaces one by way of a temporary file. Errors end in
 * Fail, which turns an errno value into a FileError. A replacement is written, flushed and closed
 * before the rename, so a failure in those steps leaves the old contents under the name.
 */
#include "WholeFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "FileDescriptor.h"
#include "FileError.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& name, int err) {
  throw FileError(std::string("не удалось ") + what + " файл «" + name + "»: " + SystemReason(err) + ".");
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    if (wrote == 0) {
      // A write that returns zero sets no errno, so one is supplied for the caller to report.
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string ReadWholeFile(const std::string& name) {
  const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) Fail("открыть", name, errno);
  std::string bytes;
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
    if (got > 0) {
      bytes.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0) {
      return bytes;
    } else if (errno != EINTR) {
      Fail("прочитать", name, errno);
    }
  }
}

void ReplaceFile(const std::string& name, const std::string& bytes) {
  std::string temporary = name + ".XXXXXX";
  FileDescriptor file(::mkstemp(temporary.data()));
  if (!file.IsOpen()) Fail("создать временный файл рядом с", name, errno);
  // mkstemp makes the file private; give it the mode a new file would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int err = 0;
  // The || stops at the first step that fails, so errno is that step's. A umask of 022 gives mode
  // 0644.
  if (!WriteAll(file.Get(), bytes) || ::fchmod(file.Get(), 0666 & ~mask) != 0 || ::fsync(file.Get()) != 0) err = errno;
  if (err == 0) err = file.Close();
  if (err == 0 && ::rename(temporary.c_str(), name.c_str()) != 0) err = errno;
  // The error is kept in err because unlink may change errno before Fail reports it.
  if (err != 0) {
    ::unlink(temporary.c_str());
    Fail("записать", name, err);
  }
}
