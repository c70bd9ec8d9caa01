#include "LessonFollow.h"

#include <algorithm>
#include <limits>

#include "ClassReading.h"
#include "FileError.h"
#include "RunIndex.h"
#include "Utf8.h"

namespace {

// Read at a time; and how much of a file's start and of what was read last
// is kept, to tell the same file grown from another one put in its place.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kKept = 64;

// Tests never finished nor closed (a program killed, a journal of years) are
// forgotten, the oldest first, beyond this many.
constexpr std::size_t kMaxOpen = 1024;

// Read of the journal in one look at most, so that a look ends soon,
// however much was appended, and a teacher's Ctrl+C is heard at once; the
// rest is read by the looks after.
constexpr long long kMostPerLook = 32LL << 20;

// Lines told as not read or not placed, one by one, before the rest are only
// counted; the count is told at each look it grows.
constexpr long long kNoticesTold = 20;

}  // namespace

LessonFollower::LessonFollower(std::string journal, OnEvent onEvent, OnNotice onNotice)
    : onEvent_(std::move(onEvent)), onNotice_(std::move(onNotice)) {
  journal_.name = std::move(journal);
  index_.name = RunIndex::BesideJournal(journal_.name);
  Restart();
}

// The file is to be read again from its start.
void LessonFollower::Unread(Followed& followed) {
  followed.read = 0;
  followed.head.clear();
  followed.tail.clear();
}

void LessonFollower::Restart() {
  for (Followed* followed : {&journal_, &index_}) Unread(*followed);
  target_.reset();
  caughtUp_ = false;
  unsaid_ = 0;
  steps_ = 0;
  notices_ = 0;
  noticesTold_ = 0;
  open_.clear();
  reader_.reset();
  records_ = std::make_unique<GrowingIndex>([this] { return ReadOn(index_, std::numeric_limits<long long>::max()); },
                                            index_.name);
  reader_ = std::make_unique<JournalReader>(
      [](const JournalTest&) {},
      [this](const JournalWarning& w) {
        if (!caughtUp_) {
          ++unsaid_;
          return;
        }
        if (++notices_ > kNoticesTold) return;
        std::string where = journal_.name;
        if (w.line != 0) where.append(":").append(std::to_string(w.line));
        onNotice_(where.append(": ").append(w.message));
      },
      records_.get());
  reader_->FollowSteps([this](const JournalStep& step) { Step(step); });
}

bool LessonFollower::Look() {
  long long journalSize = 0;
  long long indexSize = 0;
  std::string why;
  const Seen journal = Reopen(journal_, journalSize, why);
  const Seen index = journal == Seen::Unreadable ? Seen::Same : Reopen(index_, indexSize, why);
  if (journal == Seen::Unreadable || index == Seen::Unreadable) {
    const std::string& name = journal == Seen::Unreadable ? journal_.name : index_.name;
    if (const std::string trouble = "не удалось прочитать «" + name + "»: " + why; trouble != lastTrouble_) {
      lastTrouble_ = trouble;
      onNotice_(trouble + "; новые ответы будут показаны, как только он прочитается");
    }
    CloseBoth();
    return false;
  }
  lastTrouble_.clear();
  if (journal == Seen::Replaced || journal == Seen::Removed || index == Seen::Replaced) {
    onNotice_("«" + (index == Seen::Replaced ? index_.name : journal_.name) +
              "» заменили, укоротили или удалили: журнал читается заново с начала");
    Restart();
    return Look();
  }
  // The index alone removed, the journal going on: what the index told
  // stays told, and a new one, if one comes, is read from its start.
  if (index == Seen::Removed) {
    onNotice_("«" + index_.name + "» удалили: тесты, уже известные, сохраняют имена, а строки, о которых индекс "
              "не пишет, отнесены к тестам так, как их показывает один журнал");
    Unread(index_);
    records_->Restart();
  }
  if (journal == Seen::Missing && !caughtUp_) {
    onNotice_("журнала «" + journal_.name + "» пока нет: события появятся, когда первый ученик начнёт тест");
  }
  if (target_) {
    const long long upTo = std::min(*target_, journal_.read + kMostPerLook);
    for (std::string_view chunk; !(chunk = ReadOn(journal_, upTo)).empty();) reader_->Feed(chunk);
    reader_->Drain();
  }
  behind_ = target_ && journal_.read < *target_;
  const bool reached = !caughtUp_ && !behind_ && (target_ || journal == Seen::Missing || journalSize == 0);
  // The next look reads up to where the journal stands now, or, still
  // behind, on towards where it stood before.
  if (!behind_) target_ = journalSize;
  CloseBoth();
  TellUncounted();
  if (!reached) return false;
  caughtUp_ = true;
  // What was read before the following began is not told line by line; a
  // file that is no journal at all (a question file given for one) shows here.
  if (unsaid_ > 0) {
    onNotice_("в «" + journal_.name + "» строк, которые не удалось прочитать или отнести к тесту: " +
              std::to_string(unsaid_) + (steps_ == 0 ? " (тот ли это файл?)" : "") +
              "; их список выведет команда proverka-report " + journal_.name);
  }
  return true;
}

// Of the lines not read or not placed since the following began, those past
// the ones told one by one, counted.
void LessonFollower::TellUncounted() {
  if (notices_ <= kNoticesTold || notices_ == noticesTold_) return;
  noticesTold_ = notices_;
  onNotice_("в «" + journal_.name + "» с начала урока строк, которые не удалось прочитать или отнести к тесту: " +
            std::to_string(notices_) + "; их список выведет команда proverka-report " + journal_.name);
}

// Between looks neither file is held open: a look is a moment's reading.
void LessonFollower::CloseBoth() {
  for (Followed* followed : {&journal_, &index_}) {
    if (followed->open) followed->file.Close();
    followed->open = false;
  }
}

// The file opened again by its name, and whether it is the one read so far:
// no shorter, with the same first bytes and the same bytes where the reading
// stopped. A file gone after it was read is taken as replaced.
LessonFollower::Seen LessonFollower::Reopen(Followed& followed, long long& size, std::string& why) {
  Sys::Snapshot now;
  const Sys::Status s = Sys::File::OpenForReading(followed.name, followed.file, &now);
  if (s.reason == Sys::Reason::NotFound) return followed.read > 0 ? Seen::Removed : Seen::Missing;
  if (!s.Ok()) {
    why = SystemReason(s);
    return Seen::Unreadable;
  }
  followed.open = true;
  size = now.size;
  const long long tailAt = followed.read - static_cast<long long>(followed.tail.size());
  if (size < followed.read || !Keeps(followed, 0, followed.head) || !Keeps(followed, tailAt, followed.tail)) {
    return Seen::Replaced;
  }
  return Seen::Same;
}

bool LessonFollower::Keeps(Followed& followed, long long at, const std::string& bytes) {
  if (bytes.empty()) return true;
  followed.buffer.resize(bytes.size());
  std::size_t got = 0;
  const Sys::Status s = followed.file.ReadAt(at, followed.buffer.data(), bytes.size(), got);
  return s.Ok() && std::string_view(followed.buffer).substr(0, got) == bytes;
}

// The next piece of the file after what has been read, up to `upTo`; empty
// at that point, at the end of the file, or when it cannot be read now (the
// next look tries again from the same place).
std::string_view LessonFollower::ReadOn(Followed& followed, long long upTo) {
  if (!followed.open || followed.read >= upTo) return {};
  const auto wanted = static_cast<std::size_t>(std::min<long long>(kChunk, upTo - followed.read));
  followed.buffer.resize(wanted);
  std::size_t got = 0;
  if (!followed.file.ReadAt(followed.read, followed.buffer.data(), wanted, got).Ok()) return {};
  const std::string_view chunk = std::string_view(followed.buffer).substr(0, got);
  if (followed.head.size() < kKept) followed.head.append(chunk.substr(0, kKept - followed.head.size()));
  followed.tail.append(chunk.substr(chunk.size() - std::min(chunk.size(), kKept)));
  followed.tail.erase(0, followed.tail.size() - std::min(followed.tail.size(), kKept));
  followed.read += static_cast<long long>(got);
  return chunk;
}

void LessonFollower::Step(const JournalStep& step) {
  ++steps_;
  const JournalTest& from = step.test;
  const std::pair<long, long> key(from.run, from.test);
  LessonTest& test = open_[key];
  test.run = from.run;
  test.test = from.test;
  if (!from.name.empty()) test.name = from.name;
  test.answers = from.answers;
  if (step.kind == JournalStep::Kind::Answered) test.reached = step.question;
  if (step.kind == JournalStep::Kind::Finished) test.grade = from.grade;
  if (step.kind == JournalStep::Kind::Closed) test.closed = true;
  if (caughtUp_) onEvent_({step.kind, test});
  if (step.kind == JournalStep::Kind::Finished || step.kind == JournalStep::Kind::Closed) open_.erase(key);
  if (open_.size() > kMaxOpen) open_.erase(open_.begin());
}

std::string LessonFollower::Coverage() const {
  const IndexUse use = reader_->Index();
  // An index removed mid-lesson still placed what was read before.
  return IndexCoverage(index_.open || use.matched > 0, use);
}

std::vector<const LessonTest*> LessonFollower::Open() const {
  std::vector<const LessonTest*> open;
  for (const auto& [key, test] : open_) open.push_back(&test);
  return open;
}

namespace {

// Of the known answers, how many, and how many are right.
std::string Tally(const LessonTest& test, const AnswerKey* key) {
  const auto known = std::count_if(test.answers.begin(), test.answers.end(), [](const std::string& a) { return !a.empty(); });
  std::string tally = "ответов: " + std::to_string(known);
  if (key != nullptr) tally += ", верно: " + std::to_string(key->RightOf(test.answers));
  return tally;
}

std::string Fields(std::string_view word, const LessonTest& test, const std::string& details) {
  // Nothing is cut: the limit is far above any name the program writes.
  constexpr std::size_t kWhole = std::size_t{1} << 24;
  return std::string(word) + "\t" + std::to_string(test.run) + "." + std::to_string(test.test) + "\t" +
         Utf8::Shorten(test.name, kWhole) + "\t" + details;
}

std::string Answered(const LessonTest& test, const AnswerKey* key) {
  const auto at = static_cast<std::size_t>(test.reached - 1);
  std::string details = "вопрос " + std::to_string(test.reached);
  if (at >= test.answers.size() || test.answers[at].empty()) return details + ": ответ не известен";
  details += ": " + Utf8::Shorten(test.answers[at], kKept);
  if (key != nullptr) details += key->IsRight(test.reached, test.answers[at]) ? ", верно" : ", неверно";
  return details;
}

std::string Finished(const LessonTest& test, const AnswerKey* key) {
  std::string details = "оценка " + Utf8::Shorten(test.grade, kKept);
  if (key == nullptr) return details;
  return details + ", верно " + std::to_string(key->RightOf(test.answers)) + " из 10";
}

}  // namespace

std::string FollowLine(const LessonEvent& event, const AnswerKey* key) {
  switch (event.kind) {
    case JournalStep::Kind::Started: return Fields("начат", event.test, "");
    case JournalStep::Kind::Answered: return Fields("ответ", event.test, Answered(event.test, key));
    case JournalStep::Kind::Finished: return Fields("закончен", event.test, Finished(event.test, key));
    case JournalStep::Kind::Closed: return Fields("закрыт", event.test, Tally(event.test, key));
  }
  return {};
}

std::string InProgressLine(const LessonTest& test, const AnswerKey* key) { return Fields("идёт", test, Tally(test, key)); }
