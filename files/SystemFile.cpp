// The parts of SystemFile.h that are the same on every system.
#include <array>
#include <utility>

#include "SystemFile.h"

namespace Sys {

// The source is left with -1, the value of a File never opened, so that one object alone holds the
// handle.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)), owned_(other.owned_) {}

File& File::operator=(File&& other) noexcept {
  // Moving a File onto itself must not reach Close, which would end the very handle being kept.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    owned_ = other.owned_;
  }
  return *this;
}

File::~File() { Close(); }

Status OfFolder(Status status) {
  if (status.reason == Reason::AccessDenied) status.reason = Reason::FolderAccessDenied;
  // Reasons not named here, such as NoSpace, pass through unchanged, and so does `code`.
  if (status.reason == Reason::NotFound || status.reason == Reason::PathNotFolder) status.reason = Reason::FolderNotFound;
  return status;
}

bool StillAsSeen(const std::string& name, const Snapshot& seen) {
  File file;
  Snapshot now;
  // `now` is compared only after a successful open, so any failure to open counts as changed.
  return File::OpenForReading(name, file, &now).Ok() && now == seen;
}

Status ReplaceWhole(const std::string& name, std::string_view bytes, const Snapshot* unchangedSince) {
  Replacement replacement;
  Status status = replacement.Begin(name);
  // The first step to fail skips those after it, and its status is the one returned.
  if (status.Ok()) status = replacement.Write(bytes);
  if (status.Ok()) status = replacement.Commit(unchangedSince);
  return status;
}

Status ReadChunks(File& file, const std::function<bool(std::string_view)>& take, long long& total) {
  std::array<char, 64 * 1024> buffer;
  total = 0;
  for (;;) {
    std::size_t got = 0;
    if (const Status s = file.Read(buffer.data(), buffer.size(), got); !s.Ok()) return s;
    total += static_cast<long long>(got);
    // A chunk that `take` refuses is already in `total`: refusing a first chunk of 65536 bytes
    // still gives 65536, with an Ok status.
    if (got == 0 || !take(std::string_view(buffer.data(), got))) return {};
  }
}

}  // namespace Sys
