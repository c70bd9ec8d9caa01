/*
 * Moves file and console data in 64 KiB pieces and turns a failed system status into a FileError
 * with a Russian message. `ReadInChunks` reuses one buffer for the whole file. `StandardOutput`
 * gathers text until `Drain` passes it on, so a caller must end with `Finish` for the tail to be
 * written.
 */
#include "FileStream.h"

#include <array>

#include "FileError.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

[[noreturn]] void Fail(const char* what, const std::string& name, const Sys::Status& status) {
  throw FileError(std::string("не удалось ") + what + " файл «" + name + "»: " + SystemReason(status) + ".");
}

[[noreturn]] void FailOutput(const Sys::Status& status) {
  throw FileError("не удалось вывести результат (стандартный вывод): " + SystemReason(status) + ".");
}

}  // namespace

Sys::Snapshot ReadInChunks(const std::string& name, const std::function<bool(std::string_view)>& take) {
  Sys::File file;
  if (const Sys::Status s = Sys::File::OpenForReading(name, file); !s.Ok()) Fail("открыть", name, s);
  std::array<char, kChunk> buffer;
  // `got` starts at 1 only to enter the loop. The view given to `take` points into `buffer`, which
  // the next read overwrites.
  for (std::size_t got = 1; got > 0;) {
    if (const Sys::Status s = file.Read(buffer.data(), buffer.size(), got); !s.Ok()) Fail("прочитать", name, s);
    if (got > 0 && !take(std::string_view(buffer.data(), got))) break;
  }
  Sys::Snapshot snapshot;
  if (const Sys::Status s = file.Take(snapshot); !s.Ok()) Fail("прочитать", name, s);
  return snapshot;
}

StandardOutput::StandardOutput() : file_(Sys::File::StandardOutput()) {}

StandardOutput& StandardOutput::operator<<(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kChunk) Drain();
  return *this;
}

void StandardOutput::Drain() {
  const Sys::Status s = file_.Write(buffer_);
  // Cleared before the status is looked at, so text whose write failed is not sent again.
  buffer_.clear();
  if (!s.Ok()) FailOutput(s);
}

void StandardOutput::Finish() {
  Drain();
  if (const Sys::Status s = file_.Close(); !s.Ok()) FailOutput(s);
}
