// The system calls behind SystemFile.h, for Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <random>
#include <utility>

#include "ErrnoStatus_unix.h"
#include "SystemFile.h"

namespace Sys {

Status FromErrno(int err) {
  switch (err) {
    case 0: return {};
    case ENOENT: return {Reason::NotFound, err};
    case EACCES:
    case EPERM: return {Reason::AccessDenied, err};
    case EISDIR: return {Reason::IsFolder, err};
    case ENOTDIR: return {Reason::PathNotFolder, err};
    case ELOOP: return {Reason::IsLink, err};
    case ENOSPC: return {Reason::NoSpace, err};
    case EDQUOT: return {Reason::QuotaExceeded, err};
    case EROFS: return {Reason::ReadOnlyDisk, err};
    case EFBIG: return {Reason::TooLarge, err};
    case EIO: return {Reason::IoError, err};
    case EMFILE:
    case ENFILE: return {Reason::TooManyOpen, err};
    case EBUSY:
    case ETXTBSY: return {Reason::InUse, err};
    case ENXIO:
    case ENODEV: return {Reason::NotRegularFile, err};
    case ESTALE:
    case ENOLINK:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNRESET:
    case ETIMEDOUT: return {Reason::NetworkGone, err};
    case ENOLCK: return {Reason::LockUnsupported, err};
    case ENOSYS:
    case EOPNOTSUPP: return {Reason::Unsupported, err};
    default: return {Reason::Other, err};
  }
}

namespace {

Status LastError() { return FromErrno(errno); }

// A file system that cannot lock says only that the call is not supported.
Status LockError(Status status) {
  if (status.reason == Reason::Unsupported) status.reason = Reason::LockUnsupported;
  return status;
}

int Fd(long long handle) { return static_cast<int>(handle); }

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

Snapshot SnapshotOf(const struct stat& info) {
  return {static_cast<long long>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

// A freshly opened descriptor must be a regular file; anything else is closed.
Status KeepIfRegular(int fd, long long& handle, Snapshot* opened) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const Status status = LastError();
    ::close(fd);
    return status;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return {S_ISDIR(info.st_mode) ? Reason::IsFolder : Reason::NotRegularFile, 0};
  }
  handle = fd;
  if (opened != nullptr) *opened = SnapshotOf(info);
  return {};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside `path` that nothing has yet.
std::string UnusedNameBeside(const std::string& path) {
  static std::mt19937_64 random{std::random_device{}()};
  for (;;) {
    const std::string candidate = path + ".tmp" + std::to_string(random() % 1000000000);
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) return candidate;
  }
}

// The new version belongs to the old one's owner where the saver may give it
// away, and else at least to its group, which a member may always set. A
// file that only its owner and group could read must not pass to the
// saver's own group, so when even that fails the save is refused.
Status KeepOwners(int fd, long long owner, long long group, unsigned mode) {
  if (::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0) return {};
  if (errno != EPERM) return LastError();
  if (::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0) return {};
  if (errno != EPERM) return LastError();
  if ((mode & S_IROTH) != 0) return {};
  return {Reason::GroupNotKept, 0};
}

// What the program leaves outside its output while it works is removed if it
// is interrupted or told to end; only a kill that cannot be caught leaves
// it: a replacement's temporary file with a name, where the file system has
// no anonymous ones, and a scratch folder with whatever a library has put in
// it. One of each is under way at a time.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
enum Guarded { kTemporary, kScratchFolder, kGuardedKinds };
char guardedPaths[kGuardedKinds][PATH_MAX];
volatile sig_atomic_t guarded[kGuardedKinds] = {};
int guardedFolder = -1;  // the scratch folder, open, for the handler to empty
struct sigaction previousActions[std::size(kEndingSignals)];

// The entries of an open folder, read with the system call itself: the C
// library's readdir may not be called from a signal handler.
struct FolderEntry {
  unsigned long long inode;
  long long offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

void EmptyFolder(int folder) {
  alignas(8) char entries[4096];
  ::lseek(folder, 0, SEEK_SET);
  for (long got; (got = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const FolderEntry*>(entries + at);
      const bool self = entry->name[0] == '.' && (entry->name[1] == '\0' || (entry->name[1] == '.' && entry->name[2] == '\0'));
      if (!self) ::unlinkat(folder, entry->name, 0);
      at += entry->length;
    }
  }
}

void RemoveGuarded(int signal) {
  if (guarded[kTemporary] != 0) ::unlink(guardedPaths[kTemporary]);
  if (guarded[kScratchFolder] != 0) {
    EmptyFolder(guardedFolder);
    ::rmdir(guardedPaths[kScratchFolder]);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

bool AnyGuarded() {
  for (const volatile sig_atomic_t g : guarded) {
    if (g != 0) return true;
  }
  return false;
}

void Guard(Guarded kind, const std::string& path) {
  if (path.size() >= sizeof guardedPaths[kind]) return;
  const bool first = !AnyGuarded();
  path.copy(guardedPaths[kind], path.size());
  guardedPaths[kind][path.size()] = '\0';
  guarded[kind] = 1;
  if (!first) return;
  struct sigaction action {};
  action.sa_handler = RemoveGuarded;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &action, &previousActions[i]);
}

// The ending signals held back while a file or folder is made and guarded:
// one that came between the two would leave it behind. Held, a signal waits
// and is handled once the guard is in place.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

void Unguard(Guarded kind) {
  if (guarded[kind] == 0) return;
  guarded[kind] = 0;
  if (AnyGuarded()) return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Status File::OpenForReading(const std::string& name, File& file, Snapshot* opened) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return LastError();
  long long handle = -1;
  const Status status = KeepIfRegular(fd, handle, opened);
  if (status.Ok()) file = File(handle, true);
  return status;
}

namespace {

// Refused to append, a file there is refused by its own rights, and a file
// not there by its folder's, which the teacher mends in different places.
Status AppendError(const std::string& name) {
  const Status status = LastError();
  if (status.reason != Reason::AccessDenied) return status;
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0) return S_ISREG(info.st_mode) ? Status{Reason::ReadOnlyFile, 0} : status;
  return errno == ENOENT ? Status{Reason::FolderAccessDenied, 0} : status;
}

}  // namespace

Status File::OpenForAppending(const std::string& name, File& file) {
  // Read access too, to look at the last line before adding to it.
  const int fd = ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return AppendError(name);
  long long handle = -1;
  const Status status = KeepIfRegular(fd, handle, nullptr);
  if (status.Ok()) file = File(handle, true);
  return status;
}

File File::StandardOutput() { return File(STDOUT_FILENO, true); }

Status File::Read(char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(Fd(handle_), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return LastError();
  }
}

Status File::ReadAt(long long offset, char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::pread(Fd(handle_), buffer, size, static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return LastError();
  }
}

Status File::Rewind() { return ::lseek(Fd(handle_), 0, SEEK_SET) == 0 ? Status{} : LastError(); }

Status File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(Fd(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return {Reason::NoSpace, ENOSPC};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status File::TryLock(bool& taken) {
  for (;;) {
    if (::flock(Fd(handle_), LOCK_EX | LOCK_NB) == 0) {
      taken = true;
      return {};
    }
    if (errno == EWOULDBLOCK) {
      taken = false;
      return {};
    }
    if (errno != EINTR) return LockError(LastError());
  }
}

Status File::Take(Snapshot& snapshot) {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return LastError();
  snapshot = SnapshotOf(info);
  return {};
}

Status File::Truncate(long long size) {
  return ::ftruncate(Fd(handle_), static_cast<off_t>(size)) == 0 ? Status{} : LastError();
}

// Linux has a call for it; a failure only means the Flush does all the work.
void File::StartFlush() { ::sync_file_range(Fd(handle_), 0, 0, SYNC_FILE_RANGE_WRITE); }

Status File::Flush() {
  for (;;) {
    if (::fsync(Fd(handle_)) == 0) return {};
    if (errno != EINTR) return LastError();
  }
}

Status File::Close() {
  if (handle_ < 0) return {};
  const int fd = Fd(std::exchange(handle_, -1));
  if (!owned_) return {};
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  return ::close(fd) == 0 ? Status{} : LastError();
}

Replacement::~Replacement() { Abandon(); }

void Replacement::Abandon() {
  file_.Close();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  Unguard(kTemporary);
}

Status Replacement::Begin(const std::string& name) {
  target_ = name;
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr) {
      return errno == ENOENT ? Status{Reason::DanglingLink, ENOENT} : LastError();
    }
    target_ = resolved;
  }
  if (::stat(target_.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return {S_ISDIR(info.st_mode) ? Reason::IsFolder : Reason::NotRegularFile, 0};
    if (info.st_nlink > 1) return {Reason::HardLinked, 0};
    // The write bits count even for a user whom the system would let write anyway.
    if ((info.st_mode & 0222) == 0) return {Reason::ReadOnlyFile, 0};
    // On a disk mounted read-only the file is writable by its bits, and the disk is what forbids.
    if (::access(target_.c_str(), W_OK) != 0) return errno == EROFS ? LastError() : Status{Reason::ReadOnlyFile, 0};
    keepMode_ = true;
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
  } else if (errno != ENOENT) {
    return LastError();
  }
  // A file with no name until Commit: a kill before then leaves nothing behind.
  int fd = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // One name for each target, so that one left by a kill is found again and named.
    temporary_ = target_ + kTemporarySuffix;
    const EndingSignalsHeld held;
    fd = ::open(temporary_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
      const Status status = errno == EEXIST ? Status{Reason::TemporaryLeft, EEXIST} : OfFolder(LastError());
      temporary_.clear();
      return status;
    }
    Guard(kTemporary, temporary_);
  }
  if (fd < 0) return OfFolder(LastError());
  file_ = File(fd, true);
  if (!keepMode_) return {};
  const Status kept = KeepOwners(fd, owner_, group_, mode_);
  if (!kept.Ok()) Abandon();
  return kept;
}

Status Replacement::Write(std::string_view bytes) { return file_.Write(bytes); }

Status Replacement::Commit(const Snapshot* unchangedSince) {
  const int fd = Fd(file_.handle_);
  if (::fchmod(fd, keepMode_ ? static_cast<mode_t>(mode_) : NewFileMode()) != 0) return LastError();
  if (Status s = file_.Flush(); !s.Ok()) return s;
  std::string named = temporary_;
  if (named.empty()) {
    named = UnusedNameBeside(target_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const EndingSignalsHeld held;
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) return OfFolder(LastError());
    temporary_ = named;
    Guard(kTemporary, temporary_);
  }
  if (Status s = file_.Close(); !s.Ok()) return s;
  // As late as can be: after the flush, which a slow disk or share may take
  // long over, with only the rename left.
  if (unchangedSince != nullptr && !StillAsSeen(target_, *unchangedSince)) return {Reason::ChangedMeanwhile, 0};
  if (::rename(named.c_str(), target_.c_str()) != 0) return OfFolder(LastError());
  temporary_.clear();
  Unguard(kTemporary);
  // The rename itself reaches the disk with its folder.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

Status ScratchFolder::Make() {
  const char* base = std::getenv("TMPDIR");
  std::string name = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/proverka-XXXXXX";
  const EndingSignalsHeld held;
  if (::mkdtemp(name.data()) == nullptr) return OfFolder(LastError());
  path_ = name;
  guardedFolder = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (guardedFolder >= 0) Guard(kScratchFolder, path_);
  return {};
}

// Only files are ever made in it, and only by this program.
ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  Unguard(kScratchFolder);
  if (guardedFolder >= 0) ::close(std::exchange(guardedFolder, -1));
  if (DIR* folder = ::opendir(path_.c_str())) {
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlinkat(::dirfd(folder), name.c_str(), 0);
    }
    ::closedir(folder);
  }
  ::rmdir(path_.c_str());
}


bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string CurrentFolder() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

}  // namespace Sys
