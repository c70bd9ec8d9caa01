#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Cuts a byte stream, fed a chunk at a time, into blocks of a fixed number of
// lines. A line ends at CR or CR LF; a lone LF is part of the line. Only the
// last complete block and the bytes after it are kept, so memory does not grow
// with the stream, and lines are only counted, never copied one by one.
class BlockReader {
 public:
  // A block, or the unfinished rest, larger than `maxBlockBytes` stops the reading.
  BlockReader(int linesPerBlock, std::size_t maxBlockBytes);

  // False once a block has grown too large; nothing more is taken after that.
  bool Feed(std::string_view chunk);

  bool TooLarge() const { return tooLarge_; }
  long long CompleteBlocks() const { return completeBlocks_; }

  // The raw bytes of the last complete block, terminators included.
  const std::string& LastBlock() const { return lastBlock_; }

  // The raw bytes after it: the start of a block that the stream did not finish.
  const std::string& Rest() const { return rest_; }

  // How many lines the rest holds, its last one counted even without a terminator.
  int LinesInRest() const;

 private:
  int linesPerBlock_;
  std::size_t maxBlockBytes_;
  int linesInRest_ = 0;
  bool skipLf_ = false;  // the last block ended with a CR, so an LF right after it is its terminator
  bool tooLarge_ = false;
  long long completeBlocks_ = 0;
  std::string lastBlock_;
  std::string rest_;
};

// The lines of `bytes`, terminators removed; a last line needs no terminator.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// The same cutting into lines for a stream fed a chunk at a time, for readers
// that look at every line. Each line is handed over once it ends; only its
// first `maxKept` bytes are kept, so one endless line cannot fill memory.
class LineSplitter {
 public:
  struct Line {
    std::string_view text;  // at most maxKept bytes
    std::size_t length;     // the whole line's
    long long start;        // where it starts in the stream
    bool hasLf;             // a lone LF somewhere in it
    bool endedByLf;         // a lone LF ended it
  };
  using OnLine = std::function<void(const Line&)>;

  // Lines end at CR or CR LF, as the program reads them, or, for a reader
  // that takes files whose line ends a copy changed, at a lone LF too.
  enum class Ends { CrOrCrLf, AlsoLf };

  LineSplitter(std::size_t maxKept, OnLine onLine, Ends ends = Ends::CrOrCrLf);

  void Feed(std::string_view chunk);

  // Hands over a last line that has no terminator.
  void Finish();

 private:
  void Take(std::string_view part, long long at);
  void Emit(bool endedByLf);

  std::size_t maxKept_;
  OnLine onLine_;
  Ends ends_;
  std::string kept_;
  std::size_t length_ = 0;
  long long start_ = 0;  // of the line being kept
  long long fed_ = 0;    // bytes before the chunk being cut
  bool hasLf_ = false;
  bool skipLf_ = false;
};
