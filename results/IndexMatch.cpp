// How a journal's lines are given to the runs that wrote them.
//
// 1. Records come in the order they were written, which is the journal's:
//    each is appended under the journal's lock right after its lines. So the
//    index and the journal are read side by side, and a window of the next
//    records is all the matcher holds.
//
// 2. A record names the place of its lines and a digest of its run and their
//    bytes. The digest proves the bytes, not whose they are: two students'
//    answers to a question are often the same bytes, and every header is.
//    What tells them apart is the place. So a line is given a run only by a
//    record at the line's place, or by a record that the lines after it put
//    at a new place (3).
//
// 3. An edit moves the places after it: lines put in push them on, lines
//    removed pull them back. The matcher keeps the shift, how far the
//    records' places now lie from where they were written. Where the record
//    at a line's place does not fit it, each way the records could lie is
//    weighed (Weigh): the record there, changed by hand; or one of the next
//    records whose bytes these are, at the shift that puts it here. Each is
//    worth how many of the operations read ahead (JournalLookahead) then
//    stand, one after another, on records of their own bytes. A way is taken
//    only when it is worth clearly more than any other.
//
// 4. The state: trusted, or not. Trusted, the record at a line's place that
//    fits is taken at once, as nearly every line is. Reading begins
//    untrusted, and turns so again when no way is borne out; then a record
//    is taken only when all that is read ahead bears it out, since a few
//    answer lines alike fit anywhere by chance. Match makes every change of
//    state; Found and ChangedInPlace every change of the shift.
//
// 5. A test's name is its run's header record's, wherever that record
//    stands, and reaches the test through the run's answers and final, whose
//    bytes the digests prove; which header line a header record was taken
//    for only numbers the runs.
//
// 6. What is not found is given up as lost when the journal has run well
//    past its place; a lost record notes its run's test as changed, but for
//    a header's, whose lines show nothing of the test. What no record places
//    is left to the journal's own placing (JournalReport.h).

#include "IndexMatch.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "FileError.h"
#include "Utf8.h"

namespace {

// The longest record: a header's, with a name of 32,767 characters, each
// escaped; anything longer is not ours.
constexpr std::size_t kMaxRecord = 512 * 1024;

// As many as the window may grow to for weighing where the records lie.
constexpr std::size_t kMaxWindow = 2048;
// The records ahead weighed for one operation at most, and the operations
// after it that weigh each.
constexpr std::size_t kCandidates = 8;
// Lost, the whole window is searched at the first line, then after one
// line, two, four and so on, up to this many.
constexpr long long kMaxWideEvery = 4096;
constexpr int kConfirming = 11;
// A run of fits that chance does not make, whatever edit stops it after.
constexpr int kTrusting = 8;
// The operations after one that are weighed: a test's ten answers and its
// final. What a record taken away from its place must score, its own fit and
// the operations after it in a row on records of their bytes, and by two
// more than the record at the place: a run of fits by chance, answer lines
// being few and alike, is rare at three.
constexpr int kBorneOut = 3;

// How far the journal may run past a record's place before the record is
// given up as removed: as much as can be inserted before a line and still
// let it be found.
constexpr long long kSlack = 64 * 1024;

// A record ahead holds its run: one touched by the window's records is among
// the most recent, and never the one forgotten.
static_assert(kRunsRemembered > kMaxWindow);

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
  std::vector<long long> limits = ScanSections();
  if (const Sys::Status s = file_.Rewind(); !unread_ && !s.Ok()) unread_ = SystemReason(s);
  if (unread_) return;
  records_.emplace([this] { return NextChunk(); }, name_, std::move(limits));
}

std::vector<long long> IndexFile::ScanSections() {
  SectionScan scan;
  for (std::string_view chunk = NextChunk(); !chunk.empty(); chunk = NextChunk()) scan.Feed(chunk);
  return scan.Limits();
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
  if (use.reencoded) return std::nullopt;  // the reading said so, and that the index was not used
  if (use.lineEndsChanged) {
    return "журнал копировали с заменой концов строк, и " + index + " к нему не подходит: он не учтён" + kWithout;
  }
  std::string said;
  const auto say = [&said](const std::string& what) { said += (said.empty() ? "" : "; ") + what; };
  if (use.newerVersion != 0) {
    say(index + " (или его часть) записан более новой версией программы (версия " + std::to_string(use.newerVersion) +
        "): эта версия его не читает, и он не учтён");
  }
  if (use.setAside > 0) {
    say("в " + index + " есть записи прежнего журнала (" + std::to_string(use.setAside) +
        "): журнал с тех пор заменили или очистили, и они не учтены");
  }
  const bool none = use.matched == 0 && use.unmatched > 0;
  if (none) {
    say(index + " не подходит к журналу: ни одна его запись не совпала со строками журнала (это индекс другого "
                "журнала, или журнал заменили)" + kWithout);
  } else if (use.leading > 0) {
    say("в начале журнала нет строк, о которых пишет " + index + " (записей: " + std::to_string(use.leading) +
        "): их, видимо, вырезали; строки после них отнесены к тестам по индексу");
  }
  if (!none && use.torn > 0) {
    say("в " + index + " есть повреждённые записи (" + std::to_string(use.torn) + "): они не учтены");
  }
  if (said.empty()) return std::nullopt;
  return said;
}

void SectionScan::Feed(std::string_view chunk) {
  if (chunk.empty()) return;
  const std::size_t first = chunk.find('\n');
  if (first == std::string_view::npos) {
    Carry(chunk);
  } else {
    // The line begun in a chunk before ends here.
    if (!long_ && before_ != '\r' && line_.size() + first <= kLongest) Take(line_.append(chunk.substr(0, first)));
    // A record has no "p" but in a name, so the version lines are looked
    // for by their words, not at every line's start.
    for (std::size_t at = chunk.find(RunIndex::kVersionPrefix, first); at != std::string_view::npos;
         at = chunk.find(RunIndex::kVersionPrefix, at + 1)) {
      const std::size_t end = chunk.find('\n', at);
      if (end == std::string_view::npos) break;  // carried, and taken with the next chunk
      if (chunk[at - 1] == '\n' && (at >= 2 ? chunk[at - 2] : last_) != '\r') Take(chunk.substr(at, end - at));
    }
    const std::size_t lf = chunk.rfind('\n');
    before_ = lf > 0 ? chunk[lf - 1] : last_;
    line_.clear();
    long_ = false;
    Carry(chunk.substr(lf + 1));
  }
  last_ = chunk.back();
}

// What follows the last LF fed, while it can still be the start of a version line.
void SectionScan::Carry(std::string_view part) {
  if (long_) return;
  if (line_.size() + part.size() > kLongest) {
    long_ = true;
    line_.clear();
    return;
  }
  line_.append(part);
}

void SectionScan::Take(std::string_view line) {
  const std::optional<RunIndex::Section> section = RunIndex::ParseVersion(line);
  if (!section) return;
  // No writer starts this many: the file is not ours, and keeps nothing of itself.
  if (kept_.size() == kMaxSections) kept_.back() = 0;
  else kept_.push_back(section->kept);
}

std::vector<long long> SectionScan::Limits() const {
  std::vector<long long> limits(kept_.size(), std::numeric_limits<long long>::max());
  for (std::size_t k = kept_.size(); k-- > 1;) limits[k - 1] = std::min(limits[k], kept_[k]);
  return limits;
}

IndexLines::IndexLines(OnRecord onRecord, std::vector<long long> limits)
    : onRecord_(std::move(onRecord)),
      limits_(std::move(limits)),
      lines_(kMaxRecord, [this](const LineSplitter::Line& line) { TakeLine(line); }, LineSplitter::Ends::AlsoLf) {}

void IndexLines::TakeLine(const LineSplitter::Line& line) {
  const bool afterLf = std::exchange(afterLf_, line.endedByLf);
  if (foreign_) return;
  if (afterLf && line.endedByLf && line.text.starts_with('p') && line.length == line.text.size() && Section(line)) return;
  if (first_) {
    // What a killed writer left of the version line is passed over.
    if (!RunIndex::kVersionPrefix.starts_with(line.text) && !line.text.starts_with(RunIndex::kVersionPrefix)) foreign_ = true;
    return;
  }
  if (version_ != 1 && version_ != RunIndex::kVersion) return;  // a later version's, which cannot be read
  std::optional<RunIndex::Record> record;
  if (line.length == line.text.size()) record = RunIndex::Parse(line.text, version_);
  if (!record) {
    ++torn_;
    return;
  }
  if (record->offset >= limit_) {
    ++setAside_;
    return;
  }
  record->name.resize(Utf8::CompletePrefix(std::string_view(record->name).substr(0, kMaxName)));
  onRecord_(std::move(*record));
}

// A version line begins the next section, as SectionScan counted them.
bool IndexLines::Section(const LineSplitter::Line& line) {
  const std::optional<RunIndex::Section> section = RunIndex::ParseVersion(line.text);
  if (!section) return false;
  first_ = false;
  version_ = section->version;
  if (version_ != 1 && version_ != RunIndex::kVersion) newerVersion_ = version_;
  limit_ = section_ < limits_.size() ? limits_[section_] : std::numeric_limits<long long>::max();
  ++section_;
  return true;
}

namespace {
// Records a batch holds, and batches parsed ahead at most: with the one being
// made and the one being taken, some ten thousand records, under 16 MiB even
// if every name is kMaxName long. A batch this large hands over seldom
// enough that waking the other thread costs the reading little; larger ones
// ran slower as often as faster.
constexpr std::size_t kBatch = 1024;
constexpr std::size_t kBatchesAhead = 8;
}  // namespace

IndexRecords::IndexRecords(NextChunk next, std::string name, std::vector<long long> limits)
    : next_(std::move(next)),
      name_(std::move(name)),
      lines_(
          [this](RunIndex::Record&& record) {
            const RunSlots::Slot slot = slots_.Named(record.run);
            making_.records.push_back({std::move(record), slot});
            if (making_.records.size() == kBatch) Hand(false);
          },
          std::move(limits)) {}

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

SlottedRecord* IndexRecords::Next() {
  while (taken_ == taking_.records.size()) {
    if (ended_) return nullptr;
    TakeBatch();
  }
  return &taking_.records[taken_++];
}

void IndexRecords::TakeBatch() {
  if (!thread_.joinable()) thread_ = std::thread([this] { ReadAhead(); });
  bool room = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    taking_ = std::move(ready_.front());
    ready_.pop_front();
    room = ready_.size() == kBatchesAhead / 2;
  }
  // The thread that reads ahead, waiting for room, is woken once half the
  // batches are taken, not at each: a wake costs more than a batch.
  if (room) changed_.notify_all();
  taken_ = 0;
  ended_ = taking_.last;
  seen_ = taking_.seen;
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
  making_.seen = {lines_.Torn(), lines_.SetAside(), lines_.NewerVersion(), lines_.Foreign()};
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || ready_.size() < kBatchesAhead; });
    if (!stop_) ready_.push_back(std::move(making_));
  }
  changed_.notify_all();
  making_ = {};
  making_.records.reserve(kBatch);
}

GrowingIndex::GrowingIndex(NextChunk next, std::string name) : next_(std::move(next)), name_(std::move(name)) {
  Restart();
}

void GrowingIndex::Restart() {
  parsed_.clear();
  lines_.emplace([this](RunIndex::Record&& record) {
    const RunSlots::Slot slot = slots_.Named(record.run);
    parsed_.push_back({std::move(record), slot});
  });
}

SlottedRecord* GrowingIndex::Next() {
  while (parsed_.empty()) {
    const std::string_view chunk = next_();
    if (chunk.empty()) return nullptr;
    lines_->Feed(chunk);
  }
  given_ = std::move(parsed_.front());
  parsed_.pop_front();
  return &given_;
}

IndexMatcher::IndexMatcher(RecordSource& records, OnChanged onChanged, OnClosed onClosed, OnGone onGone)
    : records_(records),
      onChanged_(std::move(onChanged)),
      onClosed_(std::move(onClosed)),
      onGone_(std::move(onGone)) {
  runs_.reserve(kRunsRemembered);
}

IndexMatcher::Owner IndexMatcher::Match(RunIndex::Operation operation, long long offset, std::string_view bytes,
                                        OpsAhead& ahead) {
  Fill();
  TellClosed(offset);
  // The records whose places the journal has reached, as far as it is known
  // to be moved; lines before the next place have no record.
  std::size_t here = 0;
  while (here < window_.size() && window_[here].record.offset + shift_ < offset) ++here;
  const bool atPlace = here < window_.size() && window_[here].record.offset + shift_ == offset;
  const bool fitsHere = atPlace && Fits(here, operation, offset, bytes);
  // Trust is won back only by the whole of what is read ahead bearing a
  // place out: a few answers alike fit anywhere by chance. A header after a
  // final begins a test of its own, and its lines, up to its final, must
  // bear it out even where trusted: the answers of a test removed whole
  // from between two may be the same bytes as the next test's, and only the
  // final tells them apart. (Headers after headers, a class starting
  // together, are not weighed so: that would be a look ahead past the whole
  // class at each.)
  const bool header = operation == RunIndex::Operation::Header;
  const bool afterFinal = std::exchange(lastOperation_, operation) == RunIndex::Operation::Final;
  if (fitsHere && trusted_ && !(header && afterFinal)) return Taken(Found(here, offset));
  const Weight atPlaceWeight = fitsHere ? Weigh(shift_, ahead) : Weight{};
  if (fitsHere && (trusted_ ? atPlaceWeight.clean : BorneOut(atPlaceWeight))) return Taken(Found(here, offset));
  if (trusted_ && here == 0 && !atPlace) return {};
  // A place passed or taken by other bytes, or a match the lines after it do
  // not bear out. Answer lines of different students are often byte for
  // byte alike, and every header is, so each way the records could lie is
  // weighed by how many of the next operations it puts on a record of their
  // own bytes; none is taken that they do not bear out, nor when two are
  // borne out alike.
  const Hypothesis placed = AtPlace(here, atPlace, fitsHere, atPlaceWeight, operation, bytes, ahead);
  const bool wide = !trusted_ && wideIn_ == 0;
  bool tied = false;
  std::size_t fits = 0;
  const Hypothesis best = Elsewhere(here, operation, offset, bytes, ahead, wide, tied, fits);
  // A header gives no test its name or answers, only where its run began,
  // and is taken away from its place on less; another record needs a run of
  // the lines after it to bear it out, and more than the place does.
  const int needed = header ? 1 : kBorneOut;
  const int margin = header ? 0 : 1;
  if (best.any && !tied && best.score >= needed && (!placed.any || best.score > placed.score + margin) &&
      (trusted_ || best.whole)) {
    return Taken(Found(best.at, offset));
  }
  // Lost, the whole window is searched at the first line, then ever more seldom,
  // since a journal that matches nowhere would be searched at every line.
  if (wide) {
    wideIn_ = wideEvery_;
    wideEvery_ = std::min(2 * wideEvery_, kMaxWideEvery);
  } else if (wideIn_ > 0) {
    --wideIn_;
  }
  // The place stands where it was trusted and nothing gainsays a change made
  // in it, or where all the lines after it bear it out.
  if (placed.any && (trusted_ ? !placed.changed || placed.score >= 0 : placed.whole)) {
    return Taken(placed.changed ? ChangedInPlace(placed.at, offset, bytes) : Found(placed.at, offset));
  }
  trusted_ = false;
  std::size_t passed = 0;
  while (passed < window_.size() && window_[passed].record.offset + shift_ + kSlack < offset) ++passed;
  Lost(passed);
  return {nullptr, false, fits > 1};
}

// The record at this place, as it is or as changed by hand, weighed.
IndexMatcher::Hypothesis IndexMatcher::AtPlace(std::size_t here, bool atPlace, bool fitsHere, const Weight& weight,
                                               RunIndex::Operation operation, std::string_view bytes, OpsAhead& ahead) {
  if (fitsHere) return {true, here, shift_, false, true, Value(weight), BorneOut(weight)};
  if (!atPlace || !SameShape(here, operation, bytes)) return {};
  const RunIndex::Record& record = window_[here].record;
  const long long after = record.operation == RunIndex::Operation::Final
                              ? shift_ + static_cast<long long>(bytes.size()) - record.length
                              : shift_;
  const Weight changed = Weigh(after, ahead);
  return {true, here, after, true, true, Value(changed), BorneOut(changed)};
}

// The best of the records ahead whose bytes these are, each as far as the
// lines after bear it out: the next few, or, `wide`, as many as the window
// may hold, as lines cut from the top of the journal leave it. `tied` when
// two places are borne out alike; `fits` counts those weighed.
IndexMatcher::Hypothesis IndexMatcher::Elsewhere(std::size_t here, RunIndex::Operation operation, long long offset,
                                                 std::string_view bytes, OpsAhead& ahead, bool wide, bool& tied,
                                                 std::size_t& fits) {
  const bool header = operation == RunIndex::Operation::Header;
  if (wide) FillTo(std::numeric_limits<long long>::max());
  Hypothesis best;
  for (std::size_t at = 0; at < window_.size() && fits < (wide ? kMaxWindow : kCandidates); ++at) {
    if (at == here || !Fits(at, operation, offset, bytes)) continue;
    ++fits;
    const long long shift = offset - window_[at].record.offset;
    const Weight weight = Weigh(shift, ahead);
    const int score = (header ? 0 : 1) + Value(weight);
    if (!best.any || score > best.score) {
      tied = false;
      best = {true, at, shift, false, false, score, BorneOut(weight)};
    } else if (score == best.score && shift != best.shift && !header) {
      // Two places alike for a header: the nearer, where fewer lines were removed, numbers the runs.
      tied = true;
    }
  }
  return best;
}

IndexMatcher::Owner IndexMatcher::Taken(Owner owner) {
  trusted_ = true;
  wideIn_ = 0;
  wideEvery_ = 1;
  return owner;
}

// How far the next operations bear out that the records lie `shift` away
// from where they were written: how many of them in a row stand on a record
// of their bytes, up to the first that stands on another record or, inside
// what the window holds, on none, where the lines were edited again; and
// whether none did so within the operations weighed. Headers say nothing
// either way, but for standing on a record of another kind.
IndexMatcher::Weight IndexMatcher::Weigh(long long shift, OpsAhead& ahead) {
  Weight weight;
  std::size_t from = 0;  // the operations come in order, and so do their records
  for (std::size_t i = 0; weight.fits < kConfirming; ++i) {
    const JournalOp* op = ahead.At(i);
    if (op == nullptr) break;
    const auto at = RecordAt(op->offset - shift, from);
    from = static_cast<std::size_t>(at - window_.begin());
    const bool onRecord = at != window_.end() && at->record.offset + shift == op->offset;
    if (op->operation == RunIndex::Operation::Header) {
      if (onRecord && at->record.operation != RunIndex::Operation::Header) return weight;
      continue;
    }
    if (!onRecord && at == window_.end()) break;  // past what the index holds
    if (!onRecord || !Fits(static_cast<std::size_t>(at - window_.begin()), op->operation, op->offset, op->bytes)) {
      return weight;
    }
    ++weight.fits;
  }
  weight.clean = true;
  return weight;
}

bool IndexMatcher::BorneOut(const Weight& w) { return w.clean || w.fits >= kTrusting; }

// The first record of lines at `place` or after it, looked for from the
// window's `from`th, the window grown to reach it; a close, which has none,
// shares its place with the next line.
std::deque<IndexMatcher::Pending>::iterator IndexMatcher::RecordAt(long long place, std::size_t from) {
  FillTo(place);
  const auto start = window_.begin() + static_cast<std::ptrdiff_t>(std::min(from, window_.size()));
  return std::find_if(start, window_.end(), [place](const Pending& p) {
    return p.record.offset >= place && p.record.operation != RunIndex::Operation::Closed;
  });
}

// The window holds the records up to `place`, as far as it may grow.
void IndexMatcher::FillTo(long long place) {
  while (window_.size() < kMaxWindow && (window_.empty() || window_.back().record.offset < place)) {
    const std::size_t before = window_.size();
    Fill(window_.size() + 1);
    if (window_.size() == before) return;
  }
}

// The record at `at` could stand for these bytes changed by hand: the same
// operation, its lines as long, or, for a final, whose name may have been
// changed, of any length.
bool IndexMatcher::SameShape(std::size_t at, RunIndex::Operation operation, std::string_view bytes) const {
  const RunIndex::Record& record = window_[at].record;
  return record.operation == operation &&
         (operation == RunIndex::Operation::Final || record.length == static_cast<long long>(bytes.size()));
}

// Whether the record at `at` describes the operation at `offset`, whose
// lines are `bytes`. A header is scored by the lines after it before it is
// placed, so a line is often weighed twice against its record: the second
// time costs no hash.
bool IndexMatcher::Fits(std::size_t at, RunIndex::Operation operation, long long offset, std::string_view bytes) {
  Pending& p = window_[at];
  if (p.record.operation != operation || p.record.length != static_cast<long long>(bytes.size())) return false;
  if (p.fitAt == offset) return true;
  if (RunIndex::Hash(p.before, bytes) != p.record.digest) return false;
  p.fitAt = offset;
  return true;
}

long long IndexMatcher::Unmatched(long long journalEnd) {
  for (Fill(); !window_.empty(); Fill()) {
    std::size_t inside = 0;
    while (inside < window_.size() && window_[inside].record.offset + shift_ < journalEnd) ++inside;
    Lost(inside);
    if (!window_.empty()) break;  // the rest lie beyond what was read of the journal
  }
  // Every run still remembered is forgotten, the most recently named first.
  std::vector<const IndexedRun*> remembered;
  for (const IndexedRun& run : runs_) remembered.push_back(&run);
  std::sort(remembered.begin(), remembered.end(), [](const IndexedRun* a, const IndexedRun* b) { return a->named > b->named; });
  for (const IndexedRun* run : remembered) Forget(*run);
  return unmatched_;
}

// The run a record names, in the slot RunSlots gave it: a fresh one forgets
// the run it takes the place of.
IndexedRun& IndexMatcher::RunOf(const SlottedRecord& slotted) {
  const std::size_t at = slotted.slot.at;
  if (at == runs_.size()) runs_.emplace_back();
  IndexedRun& run = runs_[at];
  if (slotted.slot.fresh) {
    if (run.named != 0) Forget(run);
    run = IndexedRun{};
    run.id = slotted.record.run;
    run.chain = run.id;
  }
  run.named = ++named_;
  return run;
}

void IndexMatcher::Forget(const IndexedRun& run) {
  if (run.lost && !run.shown) onGone_(run);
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

void IndexMatcher::Fill(std::size_t size) {
  while (window_.size() < size) {
    SlottedRecord* slotted = records_.Next();
    if (slotted == nullptr) return;
    IndexedRun& run = RunOf(*slotted);
    RunIndex::Record* record = &slotted->record;
    // A run's name is its header record's wherever that stands: a test is
    // named by the run its answers' records show, never by which of the
    // journal's headers, all alike, a record was taken for.
    if (record->operation == RunIndex::Operation::Header) run.name = record->name;
    // Version 1 chained each digest to the run's one before; later versions hash the run with the bytes.
    const std::uint64_t before = record->version == 1 ? run.chain : run.id;
    window_.push_back({std::move(*record), before, &run});
    run.chain = window_.back().record.digest;
  }
}

// The first `count` records of the window: their lines are no longer where
// they were written, nor found anywhere near.
void IndexMatcher::Lost(std::size_t count) {
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    // A close has no lines to lose: it is told as it stands. A header's
    // lines are every header's, and one not found where it was written
    // shows nothing of its test: the test's own lines do.
    if (window_[i].record.operation == RunIndex::Operation::Closed) {
      onClosed_(*window_[i].run);
    } else if (window_[i].record.operation != RunIndex::Operation::Header) {
      onChanged_(*window_[i].run);
      ++unmatched_;
      if (matched_ == 0) ++leading_;
      else window_[i].run->lost = true;
    }
  }
  window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(count));
}

IndexMatcher::Owner IndexMatcher::Found(std::size_t at, long long offset) {
  Lost(at);
  const Pending& found = window_.front();
  IndexedRun& run = *found.run;
  shift_ = offset - found.record.offset;
  // A header's match proves nothing of the index as a whole.
  if (found.record.operation != RunIndex::Operation::Header) ++matched_;
  window_.pop_front();
  return {&run, false};
}

// The record at `at` names this very place, but the bytes are not the ones
// written there: the answer, the grade or the name was changed by hand, or
// a line was put in before the one written there. The records before it are
// given up. A final ends its test, and the lines after it stand as much
// further on as the change made them; any other record waits for the next
// line, which is its own if this one was put in.
IndexMatcher::Owner IndexMatcher::ChangedInPlace(std::size_t at, long long offset, std::string_view bytes) {
  Lost(at);
  IndexedRun& run = *window_.front().run;
  if (window_.front().record.operation == RunIndex::Operation::Final) {
    shift_ = offset - window_.front().record.offset + static_cast<long long>(bytes.size()) - window_.front().record.length;
    window_.pop_front();
  }
  return {&run, true};
}
