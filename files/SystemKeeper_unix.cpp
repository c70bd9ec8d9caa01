// A protected folder on POSIX systems: the keeper's group owns the files, and
// the keeper runs set-group-ID to it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "ErrnoStatus_unix.h"
#include "FileError.h"
#include "SystemKeeper.h"

namespace Sys {
namespace {

// The folder lets everyone in to open the files by name, and list them; its
// group bit makes the files a teacher saves there the group's too.
constexpr mode_t kFolderMode = S_ISGID | 0755;
constexpr mode_t kReadMode = 0640;
constexpr mode_t kAppendMode = 0660;
constexpr mode_t kPermissions = 07777;

Status Failed() { return FromErrno(errno); }

// A file descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

KeptFault Fault(KeptFault::What what, const std::string& name, Status status = {}) { return {what, name, status}; }

int OpenFolder(const std::string& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A file in the folder, never through a link and never blocking on a device.
int OpenIn(int folder, const std::string& name) {
  return ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

mode_t ModeOf(const KeptFile& file) { return file.appended ? kAppendMode : kReadMode; }

std::optional<KeptFault> FolderFault(const struct stat& folder, gid_t group) {
  if (folder.st_gid != group) return Fault(KeptFault::What::NotProtected, "");
  if ((folder.st_mode & 022) != 0) return Fault(KeptFault::What::OthersMayWrite, "");
  return std::nullopt;
}

std::optional<KeptFault> FileFault(int folder, const KeptFile& file, gid_t group) {
  struct stat st {};
  if (::fstatat(folder, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return Fault(KeptFault::What::CannotOpen, file.name, Failed());
  }
  if (!S_ISREG(st.st_mode)) return Fault(KeptFault::What::NotRegular, file.name);
  if (st.st_gid != group) return Fault(KeptFault::What::NotProtected, file.name);
  if ((st.st_mode & 07) != 0) return Fault(KeptFault::What::OthersMayOpen, file.name);
  const mode_t needs = file.appended ? 060 : 040;
  if ((st.st_mode & needs) != needs) return Fault(KeptFault::What::GroupMayNot, file.name);
  return std::nullopt;
}

}  // namespace

void BecomeKeeper() {
  ::clearenv();
  ::umask(077);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  ::signal(SIGPIPE, SIG_IGN);
  // A limit the student set must not cut a journal line short and end the
  // keeper in the middle of it; the append then fails whole, and says so.
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit size {};
  if (::getrlimit(RLIMIT_FSIZE, &size) == 0) {
    size.rlim_cur = size.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &size);
  }
  if (::close_range(STDERR_FILENO + 1, ~0U, 0) != 0) {
    const long open = ::sysconf(_SC_OPEN_MAX);
    for (int fd = STDERR_FILENO + 1; fd < (open > 0 && open < 65536 ? open : 65536); ++fd) ::close(fd);
  }
}

KeptFault EnterKeptFolder(const std::string& folder, const std::vector<KeptFile>& files) {
  const Fd dir(OpenFolder(folder));
  if (!dir.Ok()) return Fault(KeptFault::What::CannotOpen, "", Failed());
  if (::getegid() != ::getgid()) {
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0) return Fault(KeptFault::What::CannotOpen, "", Failed());
    if (const std::optional<KeptFault> fault = FolderFault(st, ::getegid())) return *fault;
    for (const KeptFile& file : files) {
      if (const std::optional<KeptFault> fault = FileFault(dir.get(), file, ::getegid())) return *fault;
    }
  }
  if (::fchdir(dir.get()) != 0) return Fault(KeptFault::What::CannotOpen, "", Failed());
  return {};
}

namespace {

// Sets the group and the mode of the open file `fd`, if they differ; true
// when it changed them. Checked afterwards: a disk that cannot hold them
// (a FAT stick, some shares) takes the call and keeps its own.
bool Keep(int fd, gid_t group, mode_t mode, KeptFault& fault, const std::string& name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    fault = Fault(KeptFault::What::CannotOpen, name, Failed());
    return false;
  }
  if (st.st_gid == group && (st.st_mode & kPermissions) == mode) return false;
  if (::fchown(fd, static_cast<uid_t>(-1), group) != 0 || ::fchmod(fd, mode) != 0) {
    // The owner may give a file only to a group of their own.
    fault = Fault(errno == EPERM ? KeptFault::What::NotInGroup : KeptFault::What::CannotOpen, name, Failed());
    return false;
  }
  const struct stat before = st;
  if (::fstat(fd, &st) != 0 || st.st_gid != group || (st.st_mode & kPermissions) != mode) {
    // What it was, as far as the disk takes that back.
    const bool restored = ::fchown(fd, static_cast<uid_t>(-1), before.st_gid) == 0 && ::fchmod(fd, before.st_mode & kPermissions) == 0;
    static_cast<void>(restored);  // what the disk kept is all it can keep
    fault = Fault(KeptFault::What::ModesNotHeld, name);
    return false;
  }
  return true;
}

// The file, made empty first if it is missing and the keeper appends to it.
int OpenOrMake(int dir, const KeptFile& file, bool& made) {
  const int fd = OpenIn(dir, file.name);
  if (fd >= 0 || errno != ENOENT || !file.appended) return fd;
  const int created = ::openat(dir, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (created < 0) return -1;
  ::close(created);
  made = true;
  return OpenIn(dir, file.name);
}

// What stands in the way before anything is changed: the group, the
// folder's owner, the files' kinds.
std::optional<KeptFault> BeforeProtecting(int dir, const std::vector<KeptFile>& files) {
  struct stat st {};
  if (::fstat(dir, &st) != 0) return Fault(KeptFault::What::CannotOpen, "", Failed());
  if (::geteuid() != 0 && st.st_uid != ::geteuid()) return Fault(KeptFault::What::NotOwner, "");
  for (const KeptFile& file : files) {
    if (::fstatat(dir, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && file.appended) continue;  // made below
      return Fault(KeptFault::What::CannotOpen, file.name, Failed());
    }
    if (!S_ISREG(st.st_mode)) return Fault(KeptFault::What::NotRegular, file.name);
    if (::geteuid() != 0 && st.st_uid != ::geteuid()) return Fault(KeptFault::What::NotOwner, file.name);
  }
  return std::nullopt;
}

}  // namespace

Protection ProtectFolder(const std::string& folder, const std::vector<KeptFile>& files) {
  Protection done;
  const struct group* keepers = ::getgrnam(kKeeperGroup);
  if (keepers == nullptr) {
    done.fault = Fault(KeptFault::What::NoGroup, "");
    return done;
  }
  const gid_t group = keepers->gr_gid;
  const Fd dir(OpenFolder(folder));
  if (!dir.Ok()) {
    done.fault = Fault(KeptFault::What::CannotOpen, "", Failed());
    return done;
  }
  if (const std::optional<KeptFault> fault = BeforeProtecting(dir.get(), files)) {
    done.fault = *fault;
    return done;
  }
  // The folder first: a disk that cannot keep its group says so before any file is made.
  if (Keep(dir.get(), group, kFolderMode, done.fault, "")) done.changed.emplace_back();
  if (done.fault.what != KeptFault::What::None) return done;
  for (const KeptFile& file : files) {
    bool made = false;
    const Fd fd(OpenOrMake(dir.get(), file, made));
    if (made) done.made.push_back(file.name);
    if (!fd.Ok()) {
      done.fault = Fault(KeptFault::What::CannotOpen, file.name, Failed());
      return done;
    }
    if (Keep(fd.get(), group, ModeOf(file), done.fault, file.name)) done.changed.push_back(file.name);
    if (done.fault.what != KeptFault::What::None) return done;
  }
  return done;
}

std::string KeeperNotInstalled() {
  return std::string("В системе нет группы «") + kKeeperGroup +
         "»: программа, которая ведёт тест в защищённой папке, не установлена. Установите пакет proverka.";
}

std::string KeeperNamed() { return std::string("группе «") + kKeeperGroup + "»"; }

std::string UnprotectCommands(const std::string& folder) {
  return "chmod 755 «" + folder + "»; chmod 644 «" + folder + "/vopros.txt»; chmod 666 «" + folder + "/test_rez.txt» «" +
         folder + "/test_rez.idx»";
}

std::string KeeperPlace(const std::string& beside, const std::string& installed) {
  for (const std::string& program : {beside, installed}) {
    if (::access(program.c_str(), X_OK) == 0) return program;
  }
  return {};
}

bool KeptQuestionFile(const std::string& name) { return ::access(name.c_str(), R_OK) != 0; }

std::string KeeperUnreachable(const std::string& keeper, const Status& status) {
  return "Папка класса защищена, и тест в ней ведёт программа «" + keeper + "», но её не удалось запустить: " +
         SystemReason(status) + ". Сообщите об этом тому, кто установил программу.";
}

}  // namespace Sys
