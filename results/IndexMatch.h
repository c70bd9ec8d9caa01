#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BlockReader.h"
#include "RunIndex.h"
#include "RunSlots.h"
#include "SystemFile.h"

// What the run index gave to one reading of its journal.
struct IndexUse {
  long long operations = 0;  // answers and finals read while the index was in use
  long long matched = 0;    // of them, those placed by their record
  long long unmatched = 0;  // records that matched no lines
  long long leading = 0;    // of them, those before the first match
  long long torn = 0;       // lines of the index that are not whole records
  long long setAside = 0;   // records a writer set aside: they describe a journal this one replaced
  int newerVersion = 0;     // a section of a later version, whose records this program cannot read
  bool foreign = false;     // the file does not start as an index
  bool lineEndsChanged = false;  // the journal was copied with other line ends: the index was not used
  bool reencoded = false;        // the journal was saved again in UTF-8: the index was not used
};

// Where each section of a run index ends its use of the records above it,
// found by one look over the whole file before its records are read: the
// records of section k stand only for the journal's bytes before limits[k],
// what the sections after it keep (RunIndex::Section).
class SectionScan {
 public:
  void Feed(std::string_view chunk);
  // After the whole file.
  std::vector<long long> Limits() const;

 private:
  void Carry(std::string_view part);
  void Take(std::string_view line);

  static constexpr std::size_t kLongest = 48;  // a version line is far shorter
  static constexpr std::size_t kMaxSections = 4096;

  // The file begins as if after an LF.
  char last_ = '\n';    // the last byte fed
  char before_ = '\0';  // the byte before the last LF fed
  std::string line_;    // what followed that LF, while short enough to be a version line
  bool long_ = false;   // it was longer
  std::vector<long long> kept_;
};

// The lines of a run index as records: the version line first, after any a
// killed writer left unfinished; a line that is not one whole record (torn,
// or not ours) is counted and passed over; a file that does not start as an
// index gives none. A version line starts a section, whose records are read
// in its version (a later one's not at all), and those a later section sets
// aside, as `limits` says, are counted and passed over.
class IndexLines {
 public:
  using OnRecord = std::function<void(RunIndex::Record&&)>;
  explicit IndexLines(OnRecord onRecord, std::vector<long long> limits = {});

  void Feed(std::string_view chunk) { lines_.Feed(chunk); }
  void Finish() { lines_.Finish(); }

  long long Torn() const { return torn_; }
  long long SetAside() const { return setAside_; }
  int NewerVersion() const { return newerVersion_; }
  bool Foreign() const { return foreign_; }

 private:
  void TakeLine(const LineSplitter::Line& line);
  bool Section(const LineSplitter::Line& line);

  OnRecord onRecord_;
  std::vector<long long> limits_;
  LineSplitter lines_;
  bool first_ = true;
  bool foreign_ = false;
  bool afterLf_ = true;  // the line before ended with a lone LF, as a version line's must
  std::size_t section_ = 0;
  int version_ = 0;
  long long limit_ = 0;
  long long torn_ = 0;
  long long setAside_ = 0;
  int newerVersion_ = 0;
};

// Runs remembered at once; one silent for this many others is forgotten, and
// its later lines, if any, are read as the journal alone tells.
inline constexpr std::size_t kRunsRemembered = 4096;

// A record as its source gives it: with the slot its run is held in, worked
// out where the records are parsed (RunSlots).
struct SlottedRecord {
  RunIndex::Record record;
  RunSlots::Slot slot;
};

// Where the journal's reading takes the records of its run index from.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next record, in the order of the file, for the caller to move from
  // until the next call; nothing when there is none, or, for an index still
  // being written, none yet.
  virtual SlottedRecord* Next() = 0;
  // Of the records handed out so far.
  virtual long long Torn() const = 0;
  virtual long long SetAside() const = 0;
  virtual int NewerVersion() const = 0;
  virtual bool Foreign() const = 0;
  // The index's file name, for messages.
  virtual const std::string& Name() const = 0;
};

// One line on what was wrong with the index `name`, if anything was, once a
// reading of its journal has shown what it gave: it was passed over, wholly
// or in part.
std::optional<std::string> IndexTrouble(const std::string& name, const IndexUse& use);

// The records of a whole run index, read a chunk at a time as the journal's
// reading asks for them. A thread of its own reads and parses the records a
// few batches ahead, so that the index costs the journal's reading little
// more than the matching.
class IndexRecords final : public RecordSource {
 public:
  // The next piece of the file; empty at its end. Called from the thread
  // that reads ahead, one call after another.
  using NextChunk = std::function<std::string_view()>;

  // `limits`: what SectionScan found of the file.
  IndexRecords(NextChunk next, std::string name, std::vector<long long> limits);
  ~IndexRecords() override;
  IndexRecords(const IndexRecords&) = delete;
  IndexRecords& operator=(const IndexRecords&) = delete;

  SlottedRecord* Next() override;

  // Ends the reading ahead: NextChunk is not called again.
  void Stop();

  long long Torn() const override { return seen_.torn; }
  long long SetAside() const override { return seen_.setAside; }
  int NewerVersion() const override { return seen_.newerVersion; }
  bool Foreign() const override { return seen_.foreign; }
  const std::string& Name() const override { return name_; }

 private:
  // What was seen of the file up to the end of a batch.
  struct Seen {
    long long torn = 0;
    long long setAside = 0;
    int newerVersion = 0;
    bool foreign = false;
  };
  // Records parsed ahead.
  struct Batch {
    std::vector<SlottedRecord> records;
    Seen seen;
    bool last = false;
  };

  // The thread's.
  void ReadAhead();
  void Hand(bool last);
  // The reader's.
  void TakeBatch();

  NextChunk next_;
  std::string name_;

  // Only the thread that reads ahead touches these.
  IndexLines lines_;
  RunSlots slots_{kRunsRemembered};
  Batch making_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;  // under mutex_
  bool stop_ = false;        // under mutex_

  // Only the journal's reader touches these.
  Batch taking_;
  std::size_t taken_ = 0;  // of taking_'s records
  bool ended_ = false;
  Seen seen_;
  std::thread thread_;  // started by the first Next
};

// The records of an index that is still being written, for following a
// lesson: each Next parses what NextChunk gives of the bytes appended since,
// a line cut short by the writer kept until its end comes.
class GrowingIndex final : public RecordSource {
 public:
  // The next piece of what has been appended; empty when there is no more yet.
  using NextChunk = std::function<std::string_view()>;

  GrowingIndex(NextChunk next, std::string name);

  SlottedRecord* Next() override;
  long long Torn() const override { return lines_->Torn(); }
  long long SetAside() const override { return lines_->SetAside(); }
  int NewerVersion() const override { return lines_->NewerVersion(); }
  bool Foreign() const override { return lines_->Foreign(); }
  const std::string& Name() const override { return name_; }

  // The file was replaced or removed: what NextChunk gives next is a new
  // index, read from its first line.
  void Restart();

 private:
  NextChunk next_;
  std::string name_;
  RunSlots slots_{kRunsRemembered};  // kept through a restart, as the runs are
  std::deque<SlottedRecord> parsed_;
  SlottedRecord given_;  // the one Next gave last
  std::optional<IndexLines> lines_;  // made in place: its reading keeps a pointer to it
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
  std::vector<long long> ScanSections();

  std::string name_;
  Sys::File file_;
  std::string buffer_;
  std::optional<std::string> unread_;  // why it could not be read
  std::optional<IndexRecords> records_;
};

// One of the journal's operations, as its lines read.
struct JournalOp {
  RunIndex::Operation operation;
  long long offset;
  std::string_view bytes;
};

// The operations the journal's reader has read past the one it asks about.
class OpsAhead {
 public:
  virtual ~OpsAhead() = default;
  // The `i`-th of them, from 0; nothing past those read.
  virtual const JournalOp* At(std::size_t i) = 0;
};

// A run as the index and the journal have shown it so far.
struct IndexedRun {
  std::uint64_t id = 0;
  std::uint64_t chain = 0;  // of its last record read from a version 1 index
  long long named = 0;      // when a record last named it, counted in records
  // What the journal's reader keeps of it.
  long number = 0;  // the journal's run count at its header
  long tests = 0;
  std::string name;          // from its header's record
  bool changedNext = false;  // lines of it were lost before its next test began
  bool shown = false;        // a test of it was placed
  bool lost = false;         // records of it were lost, past the top of the journal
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
  // How many records ahead an operation is looked for: as many as lines can
  // be removed before it and still let it be found.
  static constexpr std::size_t kWindow = 256;

  // A run some of whose lines were changed or removed after they were written.
  using OnChanged = std::function<void(IndexedRun&)>;
  // A run whose student closed the window, once the journal has been read up
  // to the place of the close.
  using OnClosed = std::function<void(IndexedRun&)>;
  // A run of which records were lost and no test placed, once it is
  // forgotten or the journal read: its test was removed whole.
  using OnGone = std::function<void(const IndexedRun&)>;

  IndexMatcher(RecordSource& records, OnChanged onChanged, OnClosed onClosed, OnGone onGone);

  struct Owner {
    IndexedRun* run = nullptr;  // nothing: no record, the journal alone tells; valid until the next call
    bool changed = false;       // the record's place is this operation's, its bytes are not
    bool unsure = false;        // no run: several records ahead could be its, and none is given it
  };
  // The operation `operation` whose lines, CR LF ends included, are `bytes`,
  // starting at `offset` in the journal.
  // `ahead` holds the operations the journal's reader has read past it.
  Owner Match(RunIndex::Operation operation, long long offset, std::string_view bytes, OpsAhead& ahead);

  // The journal has been read up to `journalEnd`: the closes it has reached
  // are told.
  void ClosedUpTo(long long journalEnd);

  // At the end, with the journal read up to `journalEnd`: how many records
  // matched nothing, those whose lines would lie inside it given up as removed.
  long long Unmatched(long long journalEnd);
  // Answers and finals placed by their record.
  long long Matched() const { return matched_; }
  // Of the unmatched, those before the first that matched: lines cut from the top.
  long long Leading() const { return leading_; }

 private:
  struct Pending {
    RunIndex::Record record;
    std::uint64_t before;  // the run's chain before it, as the index has it
    IndexedRun* run;
    long long fitAt = -1;  // where in the journal its bytes were last seen, so that they are not hashed twice
  };

  // A way the records could lie, weighed by the operations ahead.
  struct Hypothesis {
    bool any = false;
    std::size_t at = 0;     // the record taken
    long long shift = 0;    // where the records lie then
    bool changed = false;   // the record's bytes were changed by hand
    bool placed = false;    // the record is the one at this place
    int score = 0;
    bool whole = false;     // nothing read ahead gainsaid it
  };

  void Fill(std::size_t size = kWindow);
  void FillTo(long long place);
  // How many operations ahead stand on records of their bytes, in a row, and
  // whether none of those weighed stood elsewhere.
  struct Weight {
    int fits = 0;
    bool clean = false;
  };
  Weight Weigh(long long shift, OpsAhead& ahead);
  static int Value(const Weight& w) { return w.fits > 0 ? w.fits : w.clean ? 0 : -1; }
  static bool BorneOut(const Weight& w);

  std::deque<Pending>::iterator RecordAt(long long place, std::size_t from = 0);
  Owner Taken(Owner owner);
  Hypothesis AtPlace(std::size_t here, bool atPlace, bool fitsHere, const Weight& weight, RunIndex::Operation operation,
                     std::string_view bytes, OpsAhead& ahead);
  Hypothesis Elsewhere(std::size_t here, RunIndex::Operation operation, long long offset, std::string_view bytes,
                       OpsAhead& ahead, bool wide, bool& tied, std::size_t& fits);
  void Lost(std::size_t count);
  IndexedRun& RunOf(const SlottedRecord& slotted);
  void Forget(const IndexedRun& run);
  void TellClosed(long long journalEnd);
  bool Fits(std::size_t at, RunIndex::Operation operation, long long offset, std::string_view bytes);
  bool SameShape(std::size_t at, RunIndex::Operation operation, std::string_view bytes) const;
  Owner Found(std::size_t at, long long offset);
  Owner ChangedInPlace(std::size_t at, long long offset, std::string_view bytes);

  RecordSource& records_;
  OnChanged onChanged_;
  OnClosed onClosed_;
  OnGone onGone_;
  std::deque<Pending> window_;
  std::vector<IndexedRun> runs_;  // in the slots RunSlots gives; never moved, as the window points into it
  long long named_ = 0;           // records taken
  long long shift_ = 0;  // where the journal now has the records' lines, against where they were written
  bool trusted_ = false;  // the lines after the last match bore it out
  RunIndex::Operation lastOperation_ = RunIndex::Operation::Final;  // the journal begins as after a final
  long long wideIn_ = 0;     // lines until the whole window is searched again, while lost
  long long wideEvery_ = 1;  // and how many after that

  long long matched_ = 0;
  long long unmatched_ = 0;
  long long leading_ = 0;
};
