// The system calls behind SystemFile.h, for Windows. Paths reach the system as
// UTF-16; every file is shared for reading, writing and deleting, so that
// several copies of the program and an editor can have it open at once.
#include <windows.h>

#include <cstdint>
#include <random>
#include <utility>

#include "ErrorStatus_win.h"
#include "SystemFile.h"
#include "WideText_win.h"

namespace Sys {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The journal's lock is one byte far past any real journal's end. Windows locks
// are mandatory, so a lock on the data itself would stop an editor reading it,
// and this handle's own truncation after a failed write.
constexpr DWORD kLockOffsetHigh = 0x40000000;

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

Status FromError(DWORD err) {
  switch (err) {
    case ERROR_SUCCESS: return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return {Reason::NotFound, static_cast<long>(err)};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return {Reason::AccessDenied, static_cast<long>(err)};
    case ERROR_DIRECTORY: return {Reason::PathNotFolder, static_cast<long>(err)};
    case ERROR_CANT_RESOLVE_FILENAME: return {Reason::IsLink, static_cast<long>(err)};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return {Reason::NoSpace, static_cast<long>(err)};
    case kDiskQuotaExceeded: return {Reason::QuotaExceeded, static_cast<long>(err)};
    case ERROR_WRITE_PROTECT: return {Reason::ReadOnlyDisk, static_cast<long>(err)};
    case ERROR_FILE_TOO_LARGE: return {Reason::TooLarge, static_cast<long>(err)};
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return {Reason::IoError, static_cast<long>(err)};
    case ERROR_TOO_MANY_OPEN_FILES: return {Reason::TooManyOpen, static_cast<long>(err)};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return {Reason::InUse, static_cast<long>(err)};
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST: return {Reason::NetworkGone, static_cast<long>(err)};
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return {Reason::Unsupported, static_cast<long>(err)};
    default: return {Reason::Other, static_cast<long>(err)};
  }
}

Status LastError() { return FromError(::GetLastError()); }

HANDLE Handle(long long handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
long long Number(HANDLE handle) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle)); }

namespace {

bool IsFolderName(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows says "access denied" for a folder opened as a file; say what it is.
Status OpenError(const std::wstring& name) {
  const Status status = LastError();
  if (status.reason == Reason::AccessDenied && IsFolderName(name)) return {Reason::IsFolder, status.code};
  return status;
}

Status SnapshotOf(HANDLE handle, Snapshot& snapshot) {
  FILE_BASIC_INFO basic{};
  LARGE_INTEGER size{};
  if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) || !::GetFileSizeEx(handle, &size)) {
    return LastError();
  }
  snapshot = {size.QuadPart, basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
  return {};
}

// A freshly opened handle must be a file on a disk, not a link, console,
// pipe or device; anything else is closed.
Status KeepIfRegular(HANDLE handle, bool refuseLinks, long long& kept, Snapshot* opened) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  Status status;
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    status = {Reason::NotRegularFile, 0};
  } else if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
    status = LastError();
  } else if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status = {Reason::IsFolder, 0};
  } else if (refuseLinks && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status = {Reason::IsLink, 0};
  } else if (opened != nullptr) {
    status = SnapshotOf(handle, *opened);
  }
  if (!status.Ok()) {
    ::CloseHandle(handle);
    return status;
  }
  kept = Number(handle);
  return {};
}

Status Opened(HANDLE handle, const std::wstring& name, bool refuseLinks, long long& kept, Snapshot* opened) {
  return handle == INVALID_HANDLE_VALUE ? OpenError(name) : KeepIfRegular(handle, refuseLinks, kept, opened);
}

// ReadFile and WriteFile take at most a DWORD at a time.
DWORD Piece(std::size_t size) { return size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size); }

std::wstring UnusedTemporaryName(const std::wstring& target) {
  static std::mt19937_64 random{std::random_device{}()};
  return target + L".tmp" + std::to_wstring(random() % 1000000000);
}

Status SetDeleteOnClose(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) ? Status{}
                                                                                                       : LastError();
}

// The path a link (symbolic link or junction) leads to.
Status Resolved(const std::wstring& name, std::wstring& target) {
  const HANDLE handle = ::CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const Status status = LastError();
    return status.reason == Reason::NotFound ? Status{Reason::DanglingLink, status.code} : status;
  }
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  }
  const Status status = length == 0 ? LastError() : Status{};
  ::CloseHandle(handle);
  if (status.Ok()) target = path.substr(0, length);
  return status;
}

// The absolute form of a path; ReplaceFile under Wine fails on relative ones.
std::wstring FullPath(const std::wstring& name) {
  const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  return length == 0 || length >= size ? name : full.substr(0, length);
}

// What an existing file to be replaced allows: refused if it is not a plain
// writable file with one name.
Status CheckReplaceable(const std::wstring& target, bool& exists) {
  const HANDLE handle =
      ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  exists = handle != INVALID_HANDLE_VALUE;
  if (!exists) {
    const Status status = OpenError(target);
    return status.reason == Reason::NotFound ? Status{} : status;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  Status status;
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    status = {Reason::NotRegularFile, 0};
  } else if (!::GetFileInformationByHandle(handle, &info)) {
    status = LastError();
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    status = {Reason::ReadOnlyFile, 0};
  } else if (info.nNumberOfLinks > 1) {
    status = {Reason::HardLinked, 0};
  }
  ::CloseHandle(handle);
  return status;
}

}  // namespace

Status File::OpenForReading(const std::string& name, File& file, Snapshot* opened) {
  const std::wstring wide = Wide(name);
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  long long kept = -1;
  const Status status = Opened(handle, wide, false, kept, opened);
  if (status.Ok()) file = File(kept, true);
  return status;
}

namespace {

// Refused to append, a file marked read-only is refused by that mark, and a
// file not there by its folder's rights, which the teacher mends in
// different places; any other refusal is the file's access list.
Status AppendError(const std::wstring& name, const Status& status) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Status{Reason::FolderAccessDenied, status.code} : status;
  }
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? Status{Reason::ReadOnlyFile, status.code} : status;
}

}  // namespace

Status File::OpenForAppending(const std::string& name, File& file) {
  const std::wstring wide = Wide(name);
  // Append-only access: every write lands at the end, whoever else writes.
  // Reading is for the last line; the link itself is opened, to be refused.
  const HANDLE handle = ::CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      kShareAll, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  long long kept = -1;
  const Status status = Opened(handle, wide, true, kept, nullptr);
  if (status.Ok()) file = File(kept, true);
  return status.reason == Reason::AccessDenied ? AppendError(wide, status) : status;
}

// Not closed: the C runtime owns it, and a write that failed already said so.
File File::StandardOutput() { return File(Number(::GetStdHandle(STD_OUTPUT_HANDLE)), false); }

Status File::Read(char* buffer, std::size_t size, std::size_t& got) {
  DWORD n = 0;
  if (!::ReadFile(Handle(handle_), buffer, Piece(size), &n, nullptr)) return LastError();
  got = n;
  return {};
}

// A positioned read on a handle opened without FILE_FLAG_OVERLAPPED moves the
// file pointer to the end of what it read, unlike pread: the pointer is put
// back, so that the next Read goes on from where it stood.
Status File::ReadAt(long long offset, char* buffer, std::size_t size, std::size_t& got) {
  const HANDLE handle = Handle(handle_);
  LARGE_INTEGER here{};
  got = 0;
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT)) return LastError();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  const bool read = ::ReadFile(handle, buffer, Piece(size), &n, &at) != 0;
  const Status status = read || ::GetLastError() == ERROR_HANDLE_EOF ? Status{} : LastError();
  if (!::SetFilePointerEx(handle, here, nullptr, FILE_BEGIN)) return LastError();
  if (status.Ok()) got = n;
  return status;
}

Status File::Rewind() {
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN) ? Status{} : LastError();
}

Status File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!::WriteFile(Handle(handle_), bytes.data(), Piece(bytes.size()), &n, nullptr)) return LastError();
    if (n == 0) return {Reason::NoSpace, ERROR_DISK_FULL};
    bytes.remove_prefix(n);
  }
  return {};
}

Status File::TryLock(bool& taken) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  taken = ::LockFileEx(Handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
  if (taken || ::GetLastError() == ERROR_LOCK_VIOLATION) return {};
  // A share that cannot lock says only that the call is not supported.
  Status status = LastError();
  if (status.reason == Reason::Unsupported) status.reason = Reason::LockUnsupported;
  return status;
}

Status File::Take(Snapshot& snapshot) { return SnapshotOf(Handle(handle_), snapshot); }

// The append-only handle may not cut the file, so a second handle with write
// access does it; the lock, being far past the end, does not stand in its way.
Status File::Truncate(long long size) {
  const HANDLE writer = ::ReOpenFile(Handle(handle_), GENERIC_WRITE, kShareAll, 0);
  if (writer == INVALID_HANDLE_VALUE) return LastError();
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  const Status status =
      ::SetFileInformationByHandle(writer, FileEndOfFileInfo, &end, sizeof end) ? Status{} : LastError();
  ::CloseHandle(writer);
  return status;
}

Status File::Flush() { return ::FlushFileBuffers(Handle(handle_)) ? Status{} : LastError(); }

// Windows has no way to start a flush without waiting for it.
void File::StartFlush() {}

Status File::Close() {
  if (handle_ == -1) return {};
  const HANDLE handle = Handle(std::exchange(handle_, -1));
  if (!owned_) return {};
  // Windows may take its time to release a lock left to CloseHandle.
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  ::UnlockFileEx(handle, 0, 1, 0, &at);
  return ::CloseHandle(handle) ? Status{} : LastError();
}

Replacement::~Replacement() { Abandon(); }

void Replacement::Abandon() {
  file_.Close();
  if (!temporary_.empty()) ::DeleteFileW(Wide(temporary_).c_str());
  temporary_.clear();
}

Status Replacement::Begin(const std::string& name) {
  std::wstring target = FullPath(Wide(name));
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (const Status s = Resolved(Wide(name), target); !s.Ok()) return s;
  }
  bool exists = false;
  if (const Status s = CheckReplaceable(target, exists); !s.Ok()) return s;
  keepMode_ = exists;
  target_ = Narrow(target);
  // Marked for deletion from the start: a kill before Commit leaves nothing behind.
  for (;;) {
    const std::wstring temporary = UnusedTemporaryName(target);
    const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle == INVALID_HANDLE_VALUE) return OfFolder(LastError());
    file_ = File(Number(handle), true);
    temporary_ = Narrow(temporary);
    return SetDeleteOnClose(handle, true);
  }
}

Status Replacement::Write(std::string_view bytes) { return file_.Write(bytes); }

// ReplaceFile gives the new version the old one's attributes and permissions.
Status Replacement::Commit(const Snapshot* unchangedSince) {
  if (Status s = file_.Flush(); !s.Ok()) return s;
  // As late as can be, with only the replacing left; the file kept open
  // until then goes by itself if the other writer came first.
  if (unchangedSince != nullptr && !StillAsSeen(target_, *unchangedSince)) return {Reason::ChangedMeanwhile, 0};
  if (Status s = SetDeleteOnClose(Handle(file_.handle_), false); !s.Ok()) return s;
  if (Status s = file_.Close(); !s.Ok()) return s;
  const std::wstring temporary = Wide(temporary_);
  const std::wstring target = Wide(target_);
  const bool done = keepMode_ ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)
                              : ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!done) return LastError();
  temporary_.clear();
  return {};
}

namespace {

// The volume and the number the file has on it, which every name of it shares.
bool Identify(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  // Opened for no access at all, so that no other program's sharing refuses it.
  const HANDLE handle = ::CreateFileW(Wide(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  return known;
}

}  // namespace

Status ScratchFolder::Make() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) return LastError();
  static std::mt19937_64 random{std::random_device{}()};
  for (;;) {
    const std::wstring name = std::wstring(base, length) + L"proverka-" + std::to_wstring(random() % 1000000000);
    if (::CreateDirectoryW(name.c_str(), nullptr)) {
      path_ = Narrow(name);
      return {};
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return OfFolder(LastError());
  }
}

// Only files are ever made in it, and only by this program.
ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  const std::wstring folder = Wide(path_);
  WIN32_FIND_DATAW entry;
  const HANDLE found = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (found != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
    } while (::FindNextFileW(found, &entry));
    ::FindClose(found);
  }
  ::RemoveDirectoryW(folder.c_str());
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return Identify(a, first) && Identify(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

std::string CurrentFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring path(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, path.data());
  return length == 0 || length >= size ? std::string() : Narrow(std::wstring_view(path.data(), length));
}

}  // namespace Sys
