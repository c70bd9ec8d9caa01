#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "IndexMatch.h"

// The journal's lines read but not yet placed, and what operations they
// hold: the reader places a line only once the lines after it are read, so
// that the matcher can see whether the index's records still stand where
// they were written. A line is held where it was read, in the chunk being
// fed, and copied only if it still waits when that chunk is gone, so that
// reading ahead costs a few copies a chunk and no allocation.
class JournalLookahead final : public OpsAhead {
 public:
  struct Line {
    long long number = 0;
    long long start = 0;
    bool tooLong = false;
    bool endedByLf = false;
    std::string_view bytes;  // the line and a CR LF after it: in the chunk, or in `owned`
    std::string owned;
    std::string_view Text() const { return bytes.substr(0, bytes.size() - 2); }
  };

  // `capacity`, a power of two, lines wait at most.
  explicit JournalLookahead(std::size_t capacity);

  // The next line read, `text`, which may lie in `chunk`, the piece being fed.
  void Push(long long number, long long start, std::string_view text, bool tooLong, bool endedByLf,
            std::string_view chunk);
  // The chunk is about to go: the lines that wait are copied.
  void Own();
  const Line& Front() const { return lines_[head_]; }
  void Pop();
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  const JournalOp* At(std::size_t i) override;

 private:
  // An operation and the first of its lines, counted from the first line read.
  struct Op {
    JournalOp op;
    std::uint64_t firstLine = 0;
    std::string bytes;  // a final's two lines, which stand apart in the slots
  };

  const Line& Nth(std::uint64_t line) const { return lines_[(head_ + (line - popped_)) & mask_]; }
  Op& OpAt(std::size_t i) { return ops_[(opsHead_ + i) & mask_]; }
  Op& NewOp(RunIndex::Operation operation, const Line& line, std::uint64_t first);

  std::size_t mask_;
  // Both rings reuse their slots, storage and all: there are never more
  // operations than lines waiting.
  std::vector<Line> lines_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::vector<Op> ops_;
  std::size_t opsHead_ = 0;
  std::size_t opsSize_ = 0;
  std::uint64_t popped_ = 0;  // lines placed, so the first waiting is this one
  std::uint64_t read_ = 0;    // the next line to look at for operations
};
