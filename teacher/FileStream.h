#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "SystemFile.h"

// Streaming input and output for the teacher's tools, so that memory stays the
// same whatever the size of the file. Failures throw FileError with a Russian
// message naming the file.

// Hands the regular file `name` to `take` a chunk at a time, until the end or
// until `take` returns false. Returns what the file looked like when it was
// done, so that a second pass can tell whether it changed in between.
Sys::Snapshot ReadInChunks(const std::string& name, const std::function<bool(std::string_view)>& take);

// Standard output, buffered, with every write checked: output that does not
// arrive (a full disk, a closed pipe) is an error, not a silent success.
class StandardOutput {
 public:
  StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  StandardOutput& operator<<(std::string_view text);

  // Writes what is buffered and closes the stream; a lost last write shows here.
  void Finish();

 private:
  void Drain();

  Sys::File file_;
  std::string buffer_;
};
