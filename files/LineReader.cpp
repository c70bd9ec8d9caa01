/*
 * Cuts a descriptor's bytes into lines through one buffer, where pos_ and end_ bound the unread
 * part; ReadLine appends pieces until a CR, so a line may span several chunks.
 */
#include "LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "FileError.h"

LineReader::LineReader(int fd, std::string whatFailed) : fd_(fd), whatFailed_(std::move(whatFailed)) {}

// Overwrites the buffer from its start, so it is called only when pos_ has reached end_.
bool LineReader::Fill() {
  if (eof_) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) throw FileError(whatFailed_ + ": " + SystemReason(errno) + ".");
  }
}

bool LineReader::AtEnd() { return pos_ == end_ && !Fill(); }

bool LineReader::ReadLine(std::string& line) {
  if (AtEnd()) return false;
  line.clear();
  for (;;) {
    const char* start = buffer_.data() + pos_;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', end_ - pos_));
    if (cr == nullptr) {
      line.append(start, end_ - pos_);
      pos_ = end_;
      if (!Fill()) return true;  // the last line had no terminator
      continue;
    }
    line.append(start, static_cast<std::size_t>(cr - start));
    pos_ += static_cast<std::size_t>(cr - start) + 1;
    // The LF may be the first byte of the next chunk, so AtEnd refills before it is looked at.
    if (!AtEnd() && buffer_[pos_] == '\n') ++pos_;
    return true;
  }
}
