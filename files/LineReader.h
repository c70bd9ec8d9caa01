#pragma once

#include <array>
#include <cstddef>
#include <string>

// Reads lines from an open file descriptor a chunk at a time, so memory does not
// grow with the file. A line ends at CR or CR LF; a lone LF is part of the line.
// Lines are raw bytes, terminator removed.
class LineReader {
 public:
  // A failed read throws FileError: `whatFailed` followed by the system's reason.
  LineReader(int fd, std::string whatFailed);

  // True when no character is left to read.
  bool AtEnd();

  // Reads the next line into `line`; returns false when no character is left.
  bool ReadLine(std::string& line);

 private:
  bool Fill();

  int fd_;
  std::string whatFailed_;
  std::array<char, 64 * 1024> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
};
