/*
 * Reads files and writes standard output in chunks, turning a failed Sys::Status into a FileError.
 * ReadText runs on top of Read, with a Utf16Decoder between the chunks and the caller. Output
 * gathers in a buffer that operator<< empties once it is large enough; the rest waits for Flush or
 * Finish, so a caller must end with Finish.
 */
#include "FileStream.h"

#include <utility>

#include "FileError.h"
#include "Utf16.h"

namespace {

// Output is written in pieces of this size.
constexpr std::size_t kChunk = 64 * 1024;

[[noreturn]] void Fail(const char* what, const std::string& name, const Sys::Status& status) {
  throw FileError(std::string("не удалось ") + what + " файл «" + name + "»: " + SystemReason(status) + ".");
}

[[noreturn]] void FailOutput(const Sys::Status& status) {
  throw FileError("не удалось вывести результат (стандартный вывод): " + SystemReason(status) + ".");
}

}  // namespace

InputFile::InputFile(std::string name) : name_(std::move(name)) {
  if (const Sys::Status s = Sys::File::OpenForReading(name_, file_); !s.Ok()) Fail("открыть", name_, s);
}

Sys::Snapshot InputFile::Read(const std::function<bool(std::string_view)>& take) {
  long long total = 0;
  // Going back to the start is what lets one InputFile be read in several passes.
  Sys::Status s = file_.Rewind();
  if (s.Ok()) s = Sys::ReadChunks(file_, take, total);
  Sys::Snapshot snapshot;
  if (s.Ok()) s = file_.Take(snapshot);
  if (!s.Ok()) Fail("прочитать", name_, s);
  return snapshot;
}

Sys::Snapshot InputFile::ReadText(const std::function<bool(std::string_view)>& take, bool* utf16) {
  Utf16Decoder decoder;
  bool going = true;
  const Sys::Snapshot snapshot = Read([&](std::string_view chunk) { return going = take(decoder.Next(chunk)); });
  // Once `take` has returned false it is not called again, not even with the decoder's last piece.
  if (going) take(decoder.Finish());
  if (utf16 != nullptr) *utf16 = decoder.Utf16();
  return snapshot;
}

StandardOutput::StandardOutput() : file_(Sys::File::StandardOutput()) {}

StandardOutput& StandardOutput::operator<<(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kChunk) Flush();
  return *this;
}

void StandardOutput::Flush() {
  const Sys::Status s = file_.Write(buffer_);
  // Cleared before the check, so a piece that failed is not sent again by a later Flush.
  buffer_.clear();
  if (!s.Ok()) FailOutput(s);
}

void StandardOutput::Finish() {
  Flush();
  if (const Sys::Status s = file_.Close(); !s.Ok()) FailOutput(s);
}

