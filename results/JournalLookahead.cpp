/*
 * Queues journal lines in one ring and parses them, on demand, into a second ring of operations.
 * Push adds at the tail, Pop drops the front line along with an operation that began on it, and At
 * parses only until it has the operation asked for. A running line count ties the rings together:
 * popped_ is the front line, read_ the next to parse. Own has to run before the fed chunk goes,
 * since lines and operations may view its bytes.
 */
#include "JournalLookahead.h"

#include "JournalFormat.h"

namespace {
constexpr long kQuestions = 10;
}  // namespace

JournalLookahead::JournalLookahead(std::size_t capacity) : mask_(capacity - 1), lines_(capacity), ops_(capacity) {}

void JournalLookahead::Push(long long number, long long start, std::string_view text, bool tooLong, bool endedByLf,
                            std::string_view chunk) {
  // The caller keeps size_ below the capacity, or the oldest line would be overwritten. With 128
  // slots, head_ 126 and size_ 3, the slot is 129 & 127 = 1.
  Line& line = lines_[(head_ + size_) & mask_];
  ++size_;
  line.number = number;
  line.start = start;
  line.tooLong = tooLong;
  line.endedByLf = endedByLf;
  const char* end = chunk.data() + chunk.size();
  // A line that was cut by a chunk's end was put together apart from it.
  const bool inChunk = text.data() >= chunk.data() && text.data() + text.size() + 2 <= end;
  // Text() cuts two bytes off, so bytes must end in CR LF: the chunk's own pair if it follows the
  // text, else one added to a copy.
  if (inChunk && text.data()[text.size()] == '\r' && text.data()[text.size() + 1] == '\n') {
    line.bytes = std::string_view(text.data(), text.size() + 2);
  } else {
    line.owned.assign(text).append(JournalFormat::kLineEnd);
    line.bytes = line.owned;
  }
}

void JournalLookahead::Own() {
  for (std::size_t i = 0; i < size_; ++i) {
    Line& line = lines_[(head_ + i) & mask_];
    if (line.bytes.data() == line.owned.data()) continue;
    line.owned.assign(line.bytes);
    line.bytes = line.owned;
  }
  // The operations read ahead named the chunk's bytes: they are read again.
  opsSize_ = 0;
  read_ = popped_;
}

void JournalLookahead::Pop() {
  while (opsSize_ > 0 && OpAt(0).firstLine == popped_) {
    opsHead_ = (opsHead_ + 1) & mask_;
    --opsSize_;
  }
  head_ = (head_ + 1) & mask_;
  --size_;
  ++popped_;
  // At may not have got as far as the popped line, and Nth counts from popped_.
  if (read_ < popped_) read_ = popped_;
}

JournalLookahead::Op& JournalLookahead::NewOp(RunIndex::Operation operation, const Line& line, std::uint64_t first) {
  Op& op = OpAt(opsSize_++);
  op.op = {operation, line.start, {}};
  op.firstLine = first;
  return op;
}

// Lines that hold no operation are passed over.
const JournalOp* JournalLookahead::At(std::size_t i) {
  const std::uint64_t end = popped_ + size_;
  while (opsSize_ <= i && read_ < end) {
    const std::uint64_t first = read_++;
    const Line& line = Nth(first);
    if (line.tooLong || line.endedByLf) continue;
    const Line* next = read_ < end && !Nth(read_).tooLong ? &Nth(read_) : nullptr;
    const std::string_view text = line.Text();
    if (text == JournalFormat::kRule && next != nullptr && next->Text() == JournalFormat::ColumnsBytes()) {
      NewOp(RunIndex::Operation::Header, line, first).op.bytes = JournalFormat::HeaderBytes();
      ++read_;
    } else if (text == JournalFormat::FinalTitleBytes() && next != nullptr && JournalFormat::ParseFinal(next->Text())) {
      Op& op = NewOp(RunIndex::Operation::Final, line, first);
      // The same layout that JournalReader::Final builds for Match: title, CR LF, name and grade,
      // CR LF.
      op.bytes.assign(line.bytes).append(next->bytes);
      op.op.bytes = op.bytes;
      ++read_;
    } else if (const auto answer = JournalFormat::ParseAnswer(text);
               answer && answer->question >= 1 && answer->question <= kQuestions) {
      NewOp(RunIndex::Operation::Answer, line, first).op.bytes = line.bytes;
    }
  }
  // The pointer is into a ring slot, which NewOp may refill once Pop or Own has dropped the
  // operation.
  return i < opsSize_ ? &OpAt(i).op : nullptr;
}
