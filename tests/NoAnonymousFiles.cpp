// Preloaded into a program, makes the system refuse files without a name
// (O_TMPFILE), as network shares, FUSE and FAT file systems do.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

int Open(const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  using Real = int (*)(const char*, int, ...);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Open(path, flags, mode);
}

// The same call under its large-file name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
