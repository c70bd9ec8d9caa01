#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts a byte stream, fed a chunk at a time, into blocks of a fixed number of
// lines. A line ends at CR or CR LF; a lone LF is part of the line. Only the
// last complete block and the bytes after it are kept, so memory does not grow
// with the stream, and lines are only counted, never copied one by one.
class BlockReader {
 public:
  explicit BlockReader(int linesPerBlock);

  void Feed(std::string_view chunk);

  long long CompleteBlocks() const { return completeBlocks_; }

  // The raw bytes of the last complete block, terminators included.
  const std::string& LastBlock() const { return lastBlock_; }

  // The raw bytes after it: the start of a block that the stream did not finish.
  const std::string& Rest() const { return rest_; }

 private:
  int linesPerBlock_;
  int linesInRest_ = 0;
  bool skipLf_ = false;  // the last block ended with a CR, so an LF right after it is its terminator
  long long completeBlocks_ = 0;
  std::string lastBlock_;
  std::string rest_;
};

// The lines of `bytes`, terminators removed; a last line needs no terminator.
std::vector<std::string_view> SplitLines(std::string_view bytes);
