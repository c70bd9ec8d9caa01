#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The few calls that touch the operating system: opening, reading, appending,
// flushing, locking, replacing a file whole, and the current folder. The build
// picks one implementation (POSIX or Windows); nothing above this header knows
// which. No call here throws or blocks on a file that is not a regular one:
// each returns a Status, and the caller words the message.
namespace Sys {

// Why a call failed, in terms both implementations share.
enum class Reason {
  Ok,
  NotFound,
  AccessDenied,
  IsFolder,
  NotRegularFile,  // a FIFO, device or socket
  IsLink,          // refused: the name is a symbolic link
  PathNotFolder,
  NoSpace,
  QuotaExceeded,
  ReadOnlyDisk,
  ReadOnlyFile,   // the file's own permissions forbid writing
  HardLinked,     // the file has other names that replacing it would cut off
  TooLarge,
  IoError,
  TooManyOpen,
  InUse,          // another program holds it
  NetworkGone,
  Unsupported,      // the disk or its file system cannot do this
  LockUnsupported,  // the disk cannot lock files (a network share without its lock service)
  FolderAccessDenied,  // no file may be made in the file's folder
  FolderNotFound,      // the file's folder is not there
  DanglingLink,        // a link to a file that is not there
  GroupNotKept,        // the new version could not keep the group that alone might read the old
  TemporaryLeft,       // a replacement's temporary file, left by a killed program, is in the way
  ChangedMeanwhile,    // another program wrote the file since it was read: nothing was written
  Other,
};

struct Status {
  Reason reason = Reason::Ok;
  long code = 0;  // the system's own number, for Reason::Other

  bool Ok() const { return reason == Reason::Ok; }
};

// What a file looked like at one moment: two equal snapshots of an open file
// mean nothing was written to it in between.
struct Snapshot {
  long long size = 0;
  long long modified = 0;  // nanoseconds, or the system's finest unit
  long long changed = 0;

  bool operator==(const Snapshot&) const = default;
};

class Replacement;

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // An existing regular file, for reading; a link to one is followed. Anything
  // else (a FIFO, a device) is refused at once, without waiting on it.
  // `opened`, if given, is what the file looked like as it was opened.
  static Status OpenForReading(const std::string& name, File& file, Snapshot* opened = nullptr);

  // A regular file for appending, created if missing, whose tail can be read
  // back. Never opened through a symbolic link.
  static Status OpenForAppending(const std::string& name, File& file);

  // The process's standard output; closing it reports what a last flush lost.
  static File StandardOutput();

  // Reads at most `size` bytes; `got` is 0 at the end of the file.
  Status Read(char* buffer, std::size_t size, std::size_t& got);
  Status ReadAt(long long offset, char* buffer, std::size_t size, std::size_t& got);
  Status Rewind();

  // Writes all of `bytes`, at the end for a file opened for appending.
  Status Write(std::string_view bytes);

  // Takes the exclusive lock every writer of the file uses; `taken` is false
  // when another holder has it. The lock goes with Close.
  Status TryLock(bool& taken);

  Status Take(Snapshot& snapshot);
  Status Truncate(long long size);

  // Waits until what was written is on the disk.
  Status Flush();
  // Sets the disk writing what was written without waiting for it, so that a
  // Flush of another file first and of this one next costs hardly more than
  // one; a hint only, which a system may ignore.
  void StartFlush();

  Status Close();

 private:
  friend class Replacement;
  explicit File(long long handle, bool owned) : handle_(handle), owned_(owned) {}

  long long handle_ = -1;
  bool owned_ = true;
};

// Reads `file` from where it stands to its end, handing each chunk to `take`
// until it returns false; `total` is how many bytes were read.
Status ReadChunks(File& file, const std::function<bool(std::string_view)>& take, long long& total);

// A new version of a file, written aside and put in its place whole: the old
// file stays as it was until Commit, and nothing is left behind if the
// program dies first. A link is written through to its target; the new
// version keeps the old one's permissions and, where allowed, its owner and
// group. A read-only file, one with other names (hard links), or one whose
// group the saver cannot keep while only that group might read it, is refused.
class Replacement {
 public:
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();

  Status Begin(const std::string& name);
  Status Write(std::string_view bytes);
  // With `unchangedSince`, the old file is replaced only if it still is as
  // that snapshot saw it, looked at once the new version is on the disk and
  // only its taking the old one's place is left: else
  // Reason::ChangedMeanwhile, and the old file is as the other writer left it.
  Status Commit(const Snapshot* unchangedSince = nullptr);

 private:
  void Abandon();

  File file_;
  std::string target_;     // the path written, links resolved
  std::string temporary_;  // a visible name, only where the system lacks anonymous files
  bool keepMode_ = false;
  unsigned mode_ = 0;
  long long owner_ = -1;
  long long group_ = -1;
};

// What ends the name of a replacement's temporary file, where the file system
// makes it show (network shares, FAT): "vopros.txt.proverka-tmp".
inline constexpr const char* kTemporarySuffix = ".proverka-tmp";

// A failure to make or rename a file in a folder, said of the folder.
Status OfFolder(Status status);

// Whether the file `name` still is as `seen` saw it; a file gone since is changed.
bool StillAsSeen(const std::string& name, const Snapshot& seen);

// A Replacement of `name` by `bytes`, begun, written and committed, with
// `unchangedSince` as Commit takes it.
Status ReplaceWhole(const std::string& name, std::string_view bytes, const Snapshot* unchangedSince = nullptr);

// A folder of the program's own among the system's temporary files, which
// only the user may enter, for a library that writes its output by name; it
// is emptied and removed when this goes, and when the program is told to end.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  Status Make();
  // Empty until made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Whether the names `a` and `b` reach one and the same file, through links,
// other names or other spellings of its path; false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// The absolute path of the current folder, for messages about relative names;
// empty if it cannot be found.
std::string CurrentFolder();

}  // namespace Sys
