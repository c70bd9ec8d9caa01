#include "IndexMatch.h"

#include <utility>

#include "FileError.h"
#include "Utf8.h"

namespace {

// The longest record: a header's, with a name of 32,767 characters, each
// escaped; anything longer is not ours.
constexpr std::size_t kMaxRecord = 512 * 1024;

// How many records ahead an operation is looked for: as many as lines can be
// removed before it and still let it be found.
constexpr std::size_t kWindow = 256;

// How far the journal may run past a record's place before the record is
// given up as removed: as much as can be inserted before a line and still
// let it be found.
constexpr long long kSlack = 64 * 1024;

// Runs remembered at once; one silent for this many others is forgotten, and
// its later lines, if any, are read as the journal alone tells.
constexpr std::size_t kMaxRuns = 4096;
// A record ahead holds its run: one touched by the window's records is among
// the most recent, and never the one forgotten.
static_assert(kMaxRuns > kWindow);

// Of a run's name, shown only for a test it leaves unfinished, the first this
// many bytes are kept, so that the records ahead and the runs remembered stay
// within a few MiB: a student's name is a few dozen.
constexpr std::size_t kMaxName = 1024;

}  // namespace

IndexFile::IndexFile(const std::string& journal) : name_(RunIndex::BesideJournal(journal)) {
  const Sys::Status s = Sys::File::OpenForReading(name_, file_);
  if (s.reason == Sys::Reason::NotFound) return;
  if (!s.Ok()) {
    unread_ = SystemReason(s);
    return;
  }
  records_.emplace([this] { return NextChunk(); }, name_);
}

std::string_view IndexFile::NextChunk() {
  constexpr std::size_t kChunk = 64 * 1024;
  buffer_.resize(kChunk);
  std::size_t got = 0;
  if (const Sys::Status s = file_.Read(buffer_.data(), buffer_.size(), got); !s.Ok()) {
    unread_ = SystemReason(s);
    got = 0;
  }
  return std::string_view(buffer_).substr(0, got);
}

namespace {
const std::string kWithout = "; ответы отнесены к тестам так, как их показывает один журнал";
}  // namespace

std::optional<std::string> IndexFile::Trouble() {
  if (records_) records_->Stop();  // unread_ is the reading thread's until then
  if (!unread_) return std::nullopt;
  return "не удалось прочитать индекс журнала «" + name_ + "»: " + *unread_ + kWithout;
}

std::optional<std::string> IndexTrouble(const std::string& name, const IndexUse& use) {
  const std::string index = "индекс журнала «" + name + "»";
  if (use.foreign) return "«" + name + "» — не индекс журнала, а другой файл с тем же именем: он не учтён" + kWithout;
  if (use.lineEndsChanged) {
    return "журнал копировали с заменой концов строк, и " + index + " к нему не подходит: он не учтён" + kWithout;
  }
  if (use.matched == 0 && use.unmatched > 0) {
    return index + " не подходит к журналу: ни одна его запись не совпала со строками журнала (это индекс другого "
                   "журнала, или журнал заменили)" + kWithout;
  }
  if (use.torn > 0) return "в " + index + " есть повреждённые записи (" + std::to_string(use.torn) + "): они не учтены";
  return std::nullopt;
}

IndexLines::IndexLines(OnRecord onRecord)
    : onRecord_(std::move(onRecord)),
      lines_(kMaxRecord, [this](const LineSplitter::Line& line) { TakeLine(line); }, LineSplitter::Ends::AlsoLf) {}

void IndexLines::TakeLine(const LineSplitter::Line& line) {
  if (foreign_) return;
  if (first_) {
    // The version line, after any that a killed writer left unfinished.
    if (line.text.starts_with(RunIndex::kVersionPrefix)) first_ = false;
    else if (!RunIndex::kVersionLine.starts_with(line.text)) foreign_ = true;
    return;
  }
  std::optional<RunIndex::Record> record;
  if (line.length == line.text.size()) record = RunIndex::Parse(line.text);
  if (!record) {
    ++torn_;
    return;
  }
  record->name.resize(Utf8::CompletePrefix(std::string_view(record->name).substr(0, kMaxName)));
  onRecord_(std::move(*record));
}

namespace {
// Records a batch holds, and batches parsed ahead at most: with the one being
// made and the one being taken, a few thousand records, under 4 MiB even if
// every name is kMaxName long.
constexpr std::size_t kBatch = 512;
constexpr std::size_t kBatchesAhead = 4;
}  // namespace

IndexRecords::IndexRecords(NextChunk next, std::string name)
    : next_(std::move(next)), name_(std::move(name)), lines_([this](RunIndex::Record&& record) {
        making_.records.push_back(std::move(record));
        if (making_.records.size() == kBatch) Hand(false);
      }) {}

IndexRecords::~IndexRecords() { Stop(); }

void IndexRecords::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  ended_ = true;  // what is left of the batch being taken is all there is
}

std::optional<RunIndex::Record> IndexRecords::Next() {
  while (taken_ == taking_.records.size()) {
    if (ended_) return std::nullopt;
    TakeBatch();
  }
  return std::move(taking_.records[taken_++]);
}

void IndexRecords::TakeBatch() {
  if (!thread_.joinable()) thread_ = std::thread([this] { ReadAhead(); });
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    taking_ = std::move(ready_.front());
    ready_.pop_front();
  }
  changed_.notify_all();
  taken_ = 0;
  ended_ = taking_.last;
  torn_ = taking_.torn;
  foreign_ = taking_.foreign;
}

void IndexRecords::ReadAhead() {
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    const std::string_view chunk = next_();
    if (chunk.empty()) break;
    lines_.Feed(chunk);
  }
  lines_.Finish();
  Hand(true);
}

// The batch made so far goes to the reader, once fewer than kBatchesAhead
// wait for it; a reader that stopped takes none.
void IndexRecords::Hand(bool last) {
  making_.last = last;
  making_.torn = lines_.Torn();
  making_.foreign = lines_.Foreign();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || ready_.size() < kBatchesAhead; });
    if (!stop_) ready_.push_back(std::move(making_));
  }
  changed_.notify_all();
  making_ = {};
  making_.records.reserve(kBatch);
}

GrowingIndex::GrowingIndex(NextChunk next, std::string name)
    : next_(std::move(next)),
      name_(std::move(name)),
      lines_([this](RunIndex::Record&& record) { parsed_.push_back(std::move(record)); }) {}

std::optional<RunIndex::Record> GrowingIndex::Next() {
  while (parsed_.empty()) {
    const std::string_view chunk = next_();
    if (chunk.empty()) return std::nullopt;
    lines_.Feed(chunk);
  }
  RunIndex::Record record = std::move(parsed_.front());
  parsed_.pop_front();
  return record;
}

IndexMatcher::IndexMatcher(RecordSource& records, OnChanged onChanged, OnClosed onClosed)
    : records_(records), onChanged_(std::move(onChanged)), onClosed_(std::move(onClosed)) {}

IndexMatcher::Owner IndexMatcher::Match(RunIndex::Operation operation, long long offset, std::string_view bytes) {
  Fill();
  TellClosed(offset);
  // The records whose places the journal has reached, as far as it is known
  // to be moved; lines before the next place have no record.
  std::size_t here = 0;
  while (here < window_.size() && window_[here].record.offset + shift_ < offset) ++here;
  const bool atPlace = here < window_.size() && window_[here].record.offset + shift_ == offset;
  if (atPlace && Fits(here, operation, bytes)) return Found(here, offset, false);
  if (here == 0 && !atPlace) return {};
  if (operation == RunIndex::Operation::Final && window_.front().record.operation == operation) {
    if (const Owner owner = ChangedInPlace(offset, bytes); owner.run != nullptr) return owner;
  }
  // A place passed or taken by other bytes: an edit moved the lines. Answer
  // lines of different students can be byte for byte alike, so a record
  // found away from its place marks its run as changed, unless the line
  // stands where the first of the records passed over began: then those
  // records' lines were removed, and they alone are marked.
  const bool removed = window_.front().record.offset + shift_ == offset;
  for (std::size_t at = 0; at < window_.size(); ++at) {
    if (operation != RunIndex::Operation::Header && Fits(at, operation, bytes)) return Found(at, offset, !removed);
  }
  std::size_t passed = 0;
  while (passed < window_.size() && window_[passed].record.offset + shift_ + kSlack < offset) ++passed;
  Lost(passed);
  return {};
}

bool IndexMatcher::Fits(std::size_t at, RunIndex::Operation operation, std::string_view bytes) const {
  const Pending& p = window_[at];
  return p.record.operation == operation && p.record.length == static_cast<long long>(bytes.size()) &&
         RunIndex::ChainAfter(p.before, bytes) == p.record.chain;
}

long long IndexMatcher::Unmatched(long long journalEnd) {
  for (Fill(); !window_.empty(); Fill()) {
    std::size_t inside = 0;
    while (inside < window_.size() && window_[inside].record.offset + shift_ < journalEnd) ++inside;
    Lost(inside);
    if (!window_.empty()) break;  // the rest lie beyond what was read of the journal
  }
  return unmatched_;
}

void IndexMatcher::ClosedUpTo(long long journalEnd) {
  Fill();
  TellClosed(journalEnd);
}

// A close names the journal's size when it was written: every line before it
// has been read once the journal is read that far.
void IndexMatcher::TellClosed(long long journalEnd) {
  while (!window_.empty() && window_.front().record.operation == RunIndex::Operation::Closed &&
         window_.front().record.offset + shift_ <= journalEnd) {
    IndexedRun& run = *window_.front().run;
    window_.pop_front();
    onClosed_(run);
  }
}

void IndexMatcher::Fill() {
  while (window_.size() < kWindow) {
    std::optional<RunIndex::Record> record = records_.Next();
    if (!record) return;
    IndexedRun& run = Run(record->run);
    window_.push_back({std::move(*record), run.chain, &run});
    run.chain = window_.back().record.chain;
  }
}

IndexedRun& IndexMatcher::Run(std::uint64_t id) {
  if (const auto known = byId_.find(id); known != byId_.end()) {
    runs_.splice(runs_.begin(), runs_, known->second);
    return runs_.front();
  }
  IndexedRun& run = runs_.emplace_front();
  run.id = id;
  run.chain = id;
  byId_[id] = runs_.begin();
  if (runs_.size() > kMaxRuns) {
    byId_.erase(runs_.back().id);
    runs_.pop_back();
  }
  return run;
}

// The first `count` records of the window: their lines are no longer where
// they were written, nor found anywhere near.
void IndexMatcher::Lost(std::size_t count) {
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    // A close has no lines to lose: it is told as it stands.
    if (window_[i].record.operation == RunIndex::Operation::Closed) {
      onClosed_(*window_[i].run);
    } else {
      onChanged_(*window_[i].run);
      ++unmatched_;
    }
  }
  window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(count));
  shiftExplained_ = true;
}

IndexMatcher::Owner IndexMatcher::Found(std::size_t at, long long offset, bool away) {
  Lost(at);
  const RunIndex::Record record = std::move(window_.front().record);
  IndexedRun& run = *window_.front().run;
  window_.pop_front();
  const long long shift = offset - record.offset;
  // Bytes inserted or removed between this operation and the last one
  // matched: both runs are told, as one of them was the one edited.
  const bool moved = away || (shift != shift_ && !shiftExplained_);
  if (moved && byId_.contains(lastRun_)) onChanged_(*byId_[lastRun_]);
  shift_ = shift;
  shiftExplained_ = false;
  lastRun_ = record.run;
  // A header's match proves nothing of the index as a whole.
  if (record.operation != RunIndex::Operation::Header) ++matched_;
  run.matched = true;
  if (record.operation == RunIndex::Operation::Header) run.name = record.name;
  return {&run, moved};
}

// The next record names this very place and is a final's, and its run has
// matched elsewhere, but the bytes are not the ones written there: the grade
// or the name was changed by hand.
IndexMatcher::Owner IndexMatcher::ChangedInPlace(long long offset, std::string_view bytes) {
  const RunIndex::Record& record = window_.front().record;
  IndexedRun& run = *window_.front().run;
  if (record.offset + shift_ != offset || !run.matched) return {};
  shift_ += static_cast<long long>(bytes.size()) - record.length;
  shiftExplained_ = false;
  lastRun_ = record.run;
  window_.pop_front();
  return {&run, true};
}
