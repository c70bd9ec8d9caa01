#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "BlockReader.h"
#include "RunIndex.h"
#include "SystemFile.h"

// What the run index gave to one reading of its journal.
struct IndexUse {
  long long matched = 0;    // operations placed by their record
  long long unmatched = 0;  // records that matched no lines
  long long torn = 0;       // lines of the index that are not whole records
  bool foreign = false;     // the file does not start as an index
  bool lineEndsChanged = false;  // the journal was copied with other line ends: the index was not used
};

// The records of a run index, read a chunk at a time as the journal's reading
// asks for them. A line that is not a whole record (torn, or not ours) is
// counted and passed over; an index that does not start as one gives none.
// A thread of its own reads and parses the records a few batches ahead, so
// that the index costs the journal's reading little more than the matching.
class IndexRecords {
 public:
  // The next piece of the file; empty at its end. Called from the thread
  // that reads ahead, one call after another.
  using NextChunk = std::function<std::string_view()>;

  IndexRecords(NextChunk next, std::string name);
  ~IndexRecords();
  IndexRecords(const IndexRecords&) = delete;
  IndexRecords& operator=(const IndexRecords&) = delete;

  std::optional<RunIndex::Record> Next();

  // Ends the reading ahead: NextChunk is not called again.
  void Stop();

  // One line on what was wrong with the index, if anything was, once a
  // reading of its journal has shown what it gave: it was passed over,
  // wholly or in part.
  std::optional<std::string> Trouble(const IndexUse& use) const;

  // Of the records handed out so far.
  long long Torn() const { return torn_; }
  bool Foreign() const { return foreign_; }

 private:
  // Records parsed ahead, with what was seen of the file up to their end.
  struct Batch {
    std::vector<RunIndex::Record> records;
    long long torn = 0;
    bool foreign = false;
    bool last = false;
  };

  // The thread's.
  void ReadAhead();
  void TakeLine(const LineSplitter::Line& line);
  void Hand(bool last);
  // The reader's.
  void TakeBatch();

  NextChunk next_;
  std::string name_;

  // Only the thread that reads ahead touches these.
  LineSplitter lines_;
  Batch making_;
  bool first_ = true;
  bool foreignSeen_ = false;
  long long tornSeen_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;  // under mutex_
  bool stop_ = false;        // under mutex_

  // Only the journal's reader touches these.
  Batch taking_;
  std::size_t taken_ = 0;  // of taking_'s records
  bool ended_ = false;
  bool foreign_ = false;
  long long torn_ = 0;
  std::thread thread_;  // started by the first Next
};

// The run index beside a journal, if there is one to read: its records, and
// what a reading of the journal with them calls for saying.
class IndexFile {
 public:
  explicit IndexFile(const std::string& journal);

  // Nothing when there is no index, or it cannot be opened.
  IndexRecords* Records() { return records_ ? &*records_ : nullptr; }

  // Why it could not be read, if it could not; asked once the journal is
  // read, it ends the reading ahead.
  std::optional<std::string> Trouble();

 private:
  std::string_view NextChunk();

  std::string name_;
  Sys::File file_;
  std::string buffer_;
  std::optional<std::string> unread_;  // why it could not be read
  std::optional<IndexRecords> records_;
};

// A run as the index and the journal have shown it so far.
struct IndexedRun {
  std::uint64_t id = 0;
  std::uint64_t chain = 0;  // of its last record read from the index
  bool matched = false;     // one of its records matched the journal
  // What the journal's reader keeps of it.
  long number = 0;  // the journal's run count at its header
  long tests = 0;
  std::string name;          // from its header's record
  bool changedNext = false;  // lines of it were lost before its next test began
};

// Whose each journal operation is: the record that names its place and
// length, and whose chained digest its bytes give. Records come in the
// journal's order, so the index and the journal are read side by side. A
// line before the next record's place has none (a writer that keeps no
// index, a kill between the two writes). A window of the next records lets
// lines moved by an edit (lines inserted or removed before them) still be
// found, and tells which runs the edit touched.
class IndexMatcher {
 public:
  // A run some of whose lines were changed or removed after they were written.
  using OnChanged = std::function<void(IndexedRun&)>;

  IndexMatcher(IndexRecords& records, OnChanged onChanged);

  struct Owner {
    IndexedRun* run = nullptr;  // nothing: no record, the journal alone tells; valid until the next call
    bool changed = false;       // the record's place is this operation's, its bytes are not
  };
  // The operation `operation` whose lines, CR LF ends included, are `bytes`,
  // starting at `offset` in the journal.
  Owner Match(RunIndex::Operation operation, long long offset, std::string_view bytes);

  // At the end, with the journal read up to `journalEnd`: how many records
  // matched nothing, those whose lines would lie inside it given up as removed.
  long long Unmatched(long long journalEnd);
  // Answers and finals placed by their record.
  long long Matched() const { return matched_; }

 private:
  struct Pending {
    RunIndex::Record record;
    std::uint64_t before;  // the run's chain before it, as the index has it
    IndexedRun* run;
  };

  void Fill();
  IndexedRun& Run(std::uint64_t id);
  void Lost(std::size_t count);
  bool Fits(std::size_t at, RunIndex::Operation operation, std::string_view bytes) const;
  Owner Found(std::size_t at, long long offset, bool away);
  Owner ChangedInPlace(long long offset, std::string_view bytes);

  IndexRecords& records_;
  OnChanged onChanged_;
  std::deque<Pending> window_;
  std::list<IndexedRun> runs_;  // the most recently seen first
  std::unordered_map<std::uint64_t, std::list<IndexedRun>::iterator> byId_;
  long long shift_ = 0;           // where the journal now has the records' lines, against where they were written
  bool shiftExplained_ = true;    // a change already seen accounts for the next shift
  std::uint64_t lastRun_ = 0;     // of the last record matched
  long long matched_ = 0;
  long long unmatched_ = 0;
};
