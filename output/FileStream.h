#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "SystemFile.h"

// Streaming input and output for the teacher's tools, so that memory stays the
// same whatever the size of the file. Failures throw FileError with a Russian
// message naming the file.

// A regular file opened for reading, read whole a chunk at a time, as often
// as a tool needs to pass over it.
class InputFile {
 public:
  explicit InputFile(std::string name);

  const std::string& Name() const { return name_; }

  // Hands the file, from its start, to `take` a chunk at a time, until the end
  // or until `take` returns false. Returns what the file looked like then, so
  // that a second pass can tell whether it changed in between.
  Sys::Snapshot Read(const std::function<bool(std::string_view)>& take);

  // The same for text: a file saved in UTF-16 with its byte-order mark is
  // handed on as UTF-8, any other as it is. `utf16`, if given, says which.
  Sys::Snapshot ReadText(const std::function<bool(std::string_view)>& take, bool* utf16 = nullptr);

 private:
  std::string name_;
  Sys::File file_;
};

// Standard output, buffered, with every write checked: output that does not
// arrive (a full disk, a closed pipe) is an error, not a silent success.
class StandardOutput {
 public:
  StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  StandardOutput& operator<<(std::string_view text);

  // Writes what is buffered, for output that must not wait.
  void Flush();

  // Writes what is buffered and closes the stream; a lost last write shows here.
  void Finish();

 private:
  Sys::File file_;
  std::string buffer_;
};
