// How the journal's lines become tests.
//
// 1. A line is placed once the lines after it are read (JournalLookahead),
//    so that the index's matcher can look ahead; an operation of two lines,
//    a header or a final, waits in heldLine_ for its second.
//
// 2. A test is Live from its first line to Close: its final, the next test
//    of its run, its window closed, too many tests waiting (kMaxOpen,
//    kMaxWaiting), or the journal's end. Emit hands the closed tests over in
//    the order they started.
//
// 3. A test is indexed when its run's records place its lines
//    (IndexedTest); changed when a line of it no longer fits its record, a
//    record of it is lost, or a question comes twice (Changed, IndexedAnswer).
//
// 4. A test placed by the journal alone (StartTest, Choose) takes the
//    answers that continue it in question order; current_ is the one on
//    screen. One that goes on after another began is concurrent
//    (Overlapped); where a line could be either's, those concerned are
//    ambiguous and lose their answers, and rivals remembers who a choice
//    could have wronged, should that turn out so later.

#include "JournalReport.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Cp1251.h"
#include "CsvLine.h"
#include "JournalFormat.h"
#include "Utf8.h"

namespace {

constexpr int kQuestions = 10;

// The program writes no line longer than a name of 32,767 characters; anything
// longer is not from it, and only its start is kept.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kQuoted = 60;

// Tests that never finish (closed windows) are given up on once this many
// are open at once, or this many wait for the oldest open one to be handed
// over, so that memory stays bounded on any journal, at a few MiB: a whole
// school taking the test at once, and a window left open for a term.
constexpr std::size_t kMaxOpen = 1024;
constexpr std::size_t kMaxWaiting = 16 * 1024;
// Of the open tests, those placed by the journal alone, whose every line is
// weighed against each of them: more at once than this could not be told
// apart anyway.
constexpr std::size_t kMaxOpenAlone = 64;
// Tests gone out kept for the next to start in: as many as a class at once.
constexpr std::size_t kSpare = 64;

// Lines are matched as the journal holds them, in Windows-1251: only what a
// test keeps is decoded.
const std::string kRule(JournalFormat::kRule);
const std::string kFinalTitle(JournalFormat::kFinalTitle);
const std::string& kColumnsBytes = JournalFormat::ColumnsBytes();
const std::string& kFinalTitleBytes = JournalFormat::FinalTitleBytes();
const std::string& kHeaderBytes = JournalFormat::HeaderBytes();
const std::string kLineEnd(JournalFormat::kLineEnd);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines read ahead of the one placed, with it: enough to reach past the
// headers of a class of 50 that starts at once to the answers that show
// whose they are.
constexpr std::size_t kQueued = 128;

const std::string kConcurrent = "тест шёл одновременно с другим; ответы отнесены к нему по номерам вопросов";
const std::string kAmbiguous = "тест шёл одновременно с другим; ответы нельзя отличить от чужих и не указаны";
const std::string kNoAnswers = "ответов этого теста в журнале нет";
const std::string kChanged = "изменено после записи";
const std::string kUnrecorded = "нет в индексе журнала: записан не этой программой или дописан вручную";

}  // namespace

JournalReader::JournalReader(OnTest onTest, OnWarning onWarning, RecordSource* index)
    : onTest_(std::move(onTest)),
      onWarning_(std::move(onWarning)),
      lines_(kMaxLine, [this](const LineSplitter::Line& line) { TakeLine(line); }, LineSplitter::Ends::AlsoLf),
      ahead_(kQueued),
      index_(index) {
  if (index_ != nullptr) {
    matcher_.emplace(
        *index_, [this](IndexedRun& run) { Changed(run); }, [this](IndexedRun& run) { Closed(run); },
        [this](const IndexedRun& run) {
          Warn(0, "тест «" + Utf8::Shorten(run.name, kQuoted) + "» удалён из журнала: ни одной его строки нет там, "
                  "где их записала программа, и тесты вокруг него этого не касаются");
        });
  }
}

void JournalReader::Feed(std::string_view chunk) {
  fed_ += static_cast<long long>(chunk.size());
  chunk_ = chunk;
  lines_.Feed(chunk);
  ahead_.Own();
  chunk_ = {};
  if (matcher_) matcher_->ClosedUpTo(ahead_.Empty() ? fed_ : ahead_.Front().start);
}

IndexUse JournalReader::Index() const {
  IndexUse use = indexUse_;
  if (matcher_) use.matched = matcher_->Matched();
  return use;
}

void JournalReader::Drain() {
  while (!ahead_.Empty()) PlaceFirstQueued();
  if (matcher_) matcher_->ClosedUpTo(fed_);
}

void JournalReader::Finish() {
  lines_.Finish();
  while (!ahead_.Empty()) PlaceFirstQueued();
  if (heldLine_ != 0) Take(0, 0, nullptr);
  if (matcher_) {
    indexUse_.unmatched = matcher_->Unmatched(fed_);
    indexUse_.matched = matcher_->Matched();
    indexUse_.leading = matcher_->Leading();
    indexUse_.torn = index_->Torn();
    indexUse_.setAside = index_->SetAside();
    indexUse_.newerVersion = index_->NewerVersion();
    indexUse_.foreign = index_->Foreign();
  }
  if (index_ != nullptr) {
    if (const std::optional<std::string> trouble = IndexTrouble(index_->Name(), indexUse_)) Warn(0, *trouble);
  }
  for (Live* live : open_) live->closed = true;
  open_.clear();
  Emit();
}

void JournalReader::TakeLine(const LineSplitter::Line& line) {
  // A journal saved again in UTF-8 shows it in the header's or the final's
  // words, or in a byte-order mark, before its first line is placed.
  if (!utf8_ && (line.text == JournalFormat::kColumns || line.text == JournalFormat::kFinalTitle ||
                 (lineNumber_ == 0 && line.text.starts_with(kByteOrderMark)))) {
    utf8_ = true;
  }
  ahead_.Push(++lineNumber_, line.start, line.text, line.length > line.text.size(), line.endedByLf, chunk_);
  if (ahead_.Size() == kQueued) PlaceFirstQueued();
}

void JournalReader::PlaceFirstQueued() {
  const JournalLookahead::Line& line = ahead_.Front();
  const long long number = line.number;
  const long long start = line.start;
  const bool tooLong = line.tooLong;
  // The slot is not reused before the next line is read, after this one is placed.
  std::string_view text = line.Text();
  if (number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (utf8_ && !utf8Said_) {
    utf8Said_ = true;
    lfSeen_ = true;  // said here with the rest
    // Said of the journal as a whole: every output names it.
    Warn(0, std::string("журнал сохранили заново в кодировке UTF-8") + (line.endedByLf ? " с концами строк LF" : "") +
                     ", а программа пишет Windows-1251 и CR LF: его открывали и сохраняли в текстовом редакторе. Он "
                     "прочитан как есть, имена и оценки — из UTF-8; индекс журнала к нему не подходит и не учтён");
    indexUse_.reencoded = matcher_.has_value();
    matcher_.reset();
  }
  if (line.endedByLf && !lfSeen_) {
    lfSeen_ = true;
    Warn(number, "строки журнала кончаются одним LF, а программа пишет CR LF: журнал копировали программой, "
                 "которая меняет концы строк; он прочитан как есть");
    // The index's places are those of the journal as written.
    indexUse_.lineEndsChanged = matcher_.has_value();
    matcher_.reset();
  }
  ahead_.Pop();
  if (tooLong) {
    Warn(number, "строка длиннее 64 КБ, программа таких не пишет: пропущена");
    return Take(number, start, nullptr);
  }
  Take(number, start, &text);
}

// Line `number`; `text` is nullptr at the end of the journal or for a line
// too long to be read, which can only end what a held line began.
void JournalReader::Take(long long number, long long start, const std::string_view* text) {
  if (heldLine_ != 0) {
    const long long heldLine = std::exchange(heldLine_, 0);
    if (!heldFinalTitle_ && text != nullptr && Is(*text, kColumnsBytes, JournalFormat::kColumns)) return StartRun();
    if (heldFinalTitle_) {
      if (text != nullptr && Final(number, *text)) return;
      Warn(heldLine, "за строкой «" + kFinalTitle + "» нет строки с именем и оценкой");
    } else {
      Warn(heldLine, "непонятная строка «" + Utf8::Shorten(kRule, kQuoted) + "»");
    }
  }
  if (text == nullptr) return;
  if (*text == kRule || Is(*text, kFinalTitleBytes, JournalFormat::kFinalTitle)) {
    heldLine_ = number;
    heldStart_ = start;
    heldFinalTitle_ = *text != kRule;
  } else if (text->empty()) {
    Warn(number, "пустая строка");
  } else if (!Answer(number, start, *text)) {
    Warn(number, "непонятная строка «" + Utf8::Shorten(Decode(*text), kQuoted) + "»");
  }
}

// The journal's words, as the program writes them or, in a journal saved
// again in UTF-8, as that has them.
bool JournalReader::Is(std::string_view text, std::string_view bytes, std::string_view utf8) const {
  return text == bytes || (utf8_ && text == utf8);
}

std::string JournalReader::Decode(std::string_view bytes) const {
  if (utf8_ && Utf8::IsValid(bytes)) return std::string(bytes);
  return Cp1251::Decode(bytes);
}

void JournalReader::Warn(long long line, std::string message) { onWarning_({line, std::move(message)}); }

void JournalReader::StartRun() {
  // A test still open is left as it is: it may have been closed, or may go on in another window.
  current_ = nullptr;
  ++run_;
  testInRun_ = 0;
  const IndexMatcher::Owner owner = OwnerOf(RunIndex::Operation::Header, heldStart_, kHeaderBytes);
  if (owner.run != nullptr) {
    owner.run->number = run_;
    owner.run->tests = 0;
    owner.run->changedNext = owner.run->changedNext || owner.changed;
  }
  if (!onStep_) return;
  JournalTest first;
  first.run = run_;
  first.test = 1;
  if (owner.run != nullptr) first.name = owner.run->name;
  Step(JournalStep::Kind::Started, first);
}

void JournalReader::Step(JournalStep::Kind kind, const JournalTest& test, int question) {
  if (onStep_) onStep_({kind, test, question});
}

// A test placed by the journal alone becomes the one on screen; one placed by
// the index is its run's.
// A test in the place of one gone out, with its buffers: the next test's
// answers and name need them again, and a class's journal holds a test for
// every dozen lines.
JournalReader::Live& JournalReader::NewLive() {
  if (spare_.empty()) return live_.emplace_back();
  live_.splice(live_.end(), spare_, spare_.begin());
  Live& live = live_.back();
  Live fresh;
  fresh.test.name = std::move(live.test.name);
  fresh.test.name.clear();
  fresh.test.answers = std::move(live.test.answers);
  fresh.test.answers.clear();
  live = std::move(fresh);
  return live;
}

JournalReader::Live& JournalReader::StartTest(long long line, bool legacy) {
  if (run_ == 0) {
    Warn(line, "ответы до первого заголовка журнала: отнесены к запуску 1");
    run_ = 1;
  }
  Live& live = NewLive();
  live.test.run = run_;
  live.indexed = !legacy;
  if (legacy) live.test.test = ++testInRun_;
  live.test.answers.reserve(kQuestions);
  // Once the index has placed a line, it records every test written after.
  live.unrecorded = legacy && matcher_ && matcher_->Matched() > 0;
  Place(live, line);
  if (legacy) current_ = &live;
  open_.push_back(&live);
  if (legacy && ++openAlone_ > kMaxOpenAlone) {
    Close(**std::find_if(open_.begin(), open_.end(), [](const Live* l) { return !l->indexed; }));
  }
  // The front is the oldest test still open: everything behind it waits for it.
  if (open_.size() > kMaxOpen || live_.size() > kMaxWaiting) {
    if (!givenUp_) {
      givenUp_ = true;
      Warn(line, "тестов, начатых и не законченных, больше " + std::to_string(kMaxOpen) + ", или за незаконченным ждут " +
                     std::to_string(kMaxWaiting) + " других: самый давний незаконченный тест показан как есть, и его "
                     "дальнейшие строки, если будут, станут отдельным тестом");
    }
    Close(live_.front());
  }
  return live;
}

void JournalReader::Place(Live& live, long long line) {
  live.lastLine = line;
  if (!live.indexed) lastPlaced_ = line;
}

IndexMatcher::Owner JournalReader::OwnerOf(RunIndex::Operation operation, long long start, std::string_view bytes) {
  if (!matcher_) return {};
  if (operation != RunIndex::Operation::Header) ++indexUse_.operations;
  return matcher_->Match(operation, start, bytes, ahead_);
}

// The test of the run that wrote an operation: the one it has open, or a
// new one when the operation starts one or the run's earlier lines are gone.
JournalReader::Live* JournalReader::IndexedTest(const IndexMatcher::Owner& owner, long long line, bool starts) {
  IndexedRun& run = *owner.run;
  run.shown = true;
  Live* live = nullptr;
  if (Live** open = testOfRun_.Find(run.id)) {
    live = *open;
    if (starts) {
      testOfRun_.Erase(run.id);
      Close(*live);
      live = nullptr;
    }
  }
  if (live == nullptr) {
    live = &StartTest(line, false);
    live->run = run.id;
    if (run.number != 0) live->test.run = run.number;
    live->test.test = ++run.tests;
    live->test.name = run.name;
    testOfRun_.Put(run.id, live);
  }
  live->changed = live->changed || owner.changed || std::exchange(run.changedNext, false);
  Place(*live, line);
  return live;
}

// The student closed the window: the test the run has open will get no more lines.
void JournalReader::Closed(IndexedRun& run) {
  Live** open = testOfRun_.Find(run.id);
  if (open == nullptr) {
    // Closed before its first answer: the test its header began.
    if (run.number == 0) return;
    JournalTest first;
    first.run = run.number;
    first.test = run.tests + 1;
    first.name = run.name;
    return Step(JournalStep::Kind::Closed, first);
  }
  Live& live = **open;
  testOfRun_.Erase(run.id);
  Step(JournalStep::Kind::Closed, live.test);
  Close(live);
}

// Lines of `run` were changed or removed: its open test is marked, or else the next.
void JournalReader::Changed(IndexedRun& run) {
  if (Live** open = testOfRun_.Find(run.id)) (*open)->changed = true;
  else run.changedNext = true;
}

// " N      K": the question number as a list item, five spaces, the option.
bool JournalReader::Answer(long long line, long long start, std::string_view text) {
  const std::optional<JournalFormat::Answer> answer = JournalFormat::ParseAnswer(text);
  if (!answer) return false;
  const std::string_view number = answer->number;
  const long question = answer->question;
  if (question >= 1 && question <= kQuestions) {
    const IndexMatcher::Owner owner = OwnerOf(RunIndex::Operation::Answer, start, bytes_.assign(text).append(kLineEnd));
    if (owner.run != nullptr && owner.changed) {
      // An answer changed by hand is not the student's: the test is noted, and its answer left as it was.
      IndexedTest(owner, line, false)->changed = true;
      return true;
    }
    if (owner.run != nullptr) {
      IndexedAnswer(*IndexedTest(owner, line, question == 1), static_cast<std::size_t>(question - 1), answer->option);
      return true;
    }
    if (owner.unsure) {
      Warn(line, "строка могла принадлежать нескольким тестам, шедшим одновременно: она не отнесена ни к одному");
      return true;
    }
  }
  if (question == 1) StartTest(line);
  Live* live = question == 1 ? current_ : question >= 2 && question <= kQuestions ? Choose(line, question - 1) : nullptr;
  if (live == nullptr) {
    Warn(line, "ответ на вопрос " + Utf8::Shorten(number, 8) + " не продолжает ни один начатый тест");
    return true;
  }
  Place(*live, line);
  if (live->indexed) {
    IndexedAnswer(*live, static_cast<std::size_t>(question - 1), answer->option);
    return true;
  }
  live->answered = static_cast<int>(question);
  if (!live->ambiguous) live->test.answers.push_back(Decode(answer->option));
  Step(JournalStep::Kind::Answered, live->test, static_cast<int>(question));
  return true;
}

// Answers stand in question order; one whose line is missing (a kill between
// the journal's write and the index's) leaves its place empty, and one seen
// twice means the lines were tampered with.
void JournalReader::IndexedAnswer(Live& live, std::size_t at, std::string_view option) {
  std::vector<std::string>& answers = live.test.answers;
  if (at < answers.size()) live.changed = true;
  else answers.resize(at + 1);
  answers[at] = Decode(option);
  live.answered = static_cast<int>(at + 1);
  Step(JournalStep::Kind::Answered, live.test, live.answered);
}

// "NAME G ": the name as typed, then the grade as a list item.
bool JournalReader::Final(long long line, std::string_view text) {
  const std::optional<JournalFormat::Final> final = JournalFormat::ParseFinal(text);
  if (!final) return false;
  const IndexMatcher::Owner owner =
      OwnerOf(RunIndex::Operation::Final, heldStart_, bytes_.assign(kFinalTitleBytes).append(kLineEnd).append(text).append(kLineEnd));
  Live* live = owner.run != nullptr ? IndexedTest(owner, line, false) : Choose(line, kQuestions);
  if (live == nullptr) live = &StartTest(line);
  if (live->test.answers.empty()) live->test.note = kNoAnswers;
  if (live->indexed) testOfRun_.Erase(live->run);
  live->test.name = Decode(final->name);
  live->test.grade = final->grade;
  Step(JournalStep::Kind::Finished, live->test);
  if (live == current_) current_ = nullptr;
  Close(*live);
  return true;
}

// The open test that takes a line following answer `answered`, or nullptr: one
// placed by the journal alone, or else the one test placed by the index that
// waits for it (its run was killed between the journal's write and the index's).
JournalReader::Live* JournalReader::Choose(long long line, int answered) {
  if (Live* live = ChooseUnindexed(line, answered); live != nullptr) return live;
  Live* only = nullptr;
  for (Live* live : open_) {
    if (!live->indexed || live->answered != answered) continue;
    if (only != nullptr) return nullptr;
    only = live;
  }
  return only;
}

JournalReader::Live* JournalReader::ChooseUnindexed(long long line, int answered) {
  const auto expects = [answered](const Live* l) { return !l->indexed && l->answered == answered; };
  // Nearly always one test is open: it takes the line or none does, and no
  // list of candidates is needed.
  if (open_.size() == 1) return expects(open_.front()) ? TheOnlyOne(line, *open_.front()) : nullptr;
  std::vector<Live*> can;
  std::copy_if(open_.begin(), open_.end(), std::back_inserter(can), expects);
  if (can.empty()) return nullptr;
  const bool anyKnownAlive = std::any_of(can.begin(), can.end(), [](const Live* l) { return l->concurrent; });
  const bool currentCan = std::find(can.begin(), can.end(), current_) != can.end();
  if (can.size() > 1 && currentCan && !anyKnownAlive) {
    // The others were left when a window closed, most likely; remember the choice in case one goes on.
    for (Live* other : can) {
      if (other != current_) other->rivals.push_back(current_);
    }
    return current_;
  }
  if (can.size() == 1) return TheOnlyOne(line, *can.front());
  Warn(line, "строка могла принадлежать нескольким тестам, шедшим одновременно: их ответы не указаны");
  for (Live* live : can) {
    live->ambiguous = true;
    Overlapped(*live);
  }
  return can.front();
}

// `live` is the one open test that can take the line.
JournalReader::Live* JournalReader::TheOnlyOne(long long line, Live& live) {
  if (lastPlaced_ > live.lastLine) {  // another test wrote since this one's last line
    Warn(line, "тест, начатый раньше, продолжился после начала другого: тесты шли одновременно");
    if (!live.rivals.empty()) live.ambiguous = true;
    Overlapped(live);
  }
  return &live;
}

// `live` went on while other tests wrote their lines: all of them overlapped.
void JournalReader::Overlapped(Live& live) {
  live.concurrent = true;
  for (Live& other : live_) {
    if (!other.indexed && other.lastLine > live.lastLine) other.concurrent = true;
  }
  if (!live.ambiguous) return;
  live.test.answers.clear();
  for (Live* rival : live.rivals) {
    rival->ambiguous = true;
    rival->concurrent = true;
    rival->test.answers.clear();
  }
}

void JournalReader::Close(Live& live) {
  live.closed = true;
  open_.erase(std::find(open_.begin(), open_.end(), &live));
  if (!live.indexed) --openAlone_;
  Emit();
}

namespace {
// A test as a warning names it: "тест «NAME» (запуск R, тест T)".
std::string Named(const JournalTest& test) {
  return "тест «" + Utf8::Shorten(test.name, kQuoted) + "» (запуск " + std::to_string(test.run) + ", тест " +
         std::to_string(test.test) + ")";
}
}  // namespace

void JournalReader::Emit() {
  while (!live_.empty() && live_.front().closed) {
    Live& front = live_.front();
    if (front.changed) {
      front.test.note = kChanged;
      Warn(front.lastLine, Named(front.test) + " изменён после записи: его строк в журнале нет там, где их записала "
                                               "программа, или они другие");
    } else if (front.unrecorded) {
      front.test.note = kUnrecorded;
      Warn(front.lastLine, Named(front.test) + " есть в журнале, но не в его индексе, хотя индекс ведётся: его "
                                               "записала не эта программа, или его дописали вручную");
    } else if (front.ambiguous) {
      front.test.note = kAmbiguous;
    } else if (front.concurrent) {
      front.test.note = kConcurrent;
    }
    if (current_ == &front) current_ = nullptr;
    if (Live** open = testOfRun_.Find(front.run); front.indexed && open != nullptr && *open == &front) {
      testOfRun_.Erase(front.run);
    }
    onTest_(front.test);
    if (spare_.size() < kSpare) spare_.splice(spare_.end(), live_, live_.begin());
    else live_.pop_front();
  }
}

std::vector<std::string> ResultColumns(bool rightColumn) {
  std::vector<std::string> columns = {"запуск", "тест", "имя"};
  for (int q = 1; q <= kQuestions; ++q) columns.push_back("ответ " + std::to_string(q));
  columns.emplace_back("оценка");
  if (rightColumn) columns.emplace_back("верных");
  columns.emplace_back("замечание");
  return columns;
}

std::string CsvHeader(bool rightColumn) {
  std::string csv;
  CsvLine line(csv);
  for (const std::string& column : ResultColumns(rightColumn)) line.Text(column);
  line.End();
  return csv;
}

void AppendCsvRow(std::string& out, const JournalTest& test, const std::optional<std::string>& right) {
  CsvLine line(out);
  line.Number(std::to_string(test.run)).Number(std::to_string(test.test)).Text(test.name);
  for (std::size_t q = 0; q < static_cast<std::size_t>(kQuestions); ++q) {
    line.Text(q < test.answers.size() ? std::string_view(test.answers[q]) : std::string_view());
  }
  line.Text(test.grade);
  if (right) line.Number(*right);
  line.Text(test.note);
  line.End();
}

std::string CsvRow(const JournalTest& test, const std::optional<std::string>& right) {
  std::string csv;
  AppendCsvRow(csv, test, right);
  return csv;
}

JournalReading ReadJournal(std::string_view bytes, std::optional<std::string_view> index, std::size_t chunk) {
  JournalReading reading;
  std::optional<IndexRecords> records;
  if (index) {
    SectionScan sections;
    for (std::string_view rest = *index; !rest.empty(); rest.remove_prefix(std::min(chunk, rest.size()))) {
      sections.Feed(rest.substr(0, chunk));
    }
    records.emplace([index, chunk]() mutable {
      const std::string_view piece = index->substr(0, chunk);
      index->remove_prefix(piece.size());
      return piece;
    }, RunIndex::kFileName, sections.Limits());
  }
  JournalReader reader([&reading](const JournalTest& t) { reading.tests.push_back(t); },
                       [&reading](const JournalWarning& w) { reading.warnings.push_back(w); }, records ? &*records : nullptr);
  for (; !bytes.empty(); bytes.remove_prefix(std::min(chunk, bytes.size()))) reader.Feed(bytes.substr(0, chunk));
  reader.Finish();
  reading.index = reader.Index();
  return reading;
}

std::string ToCsv(const std::vector<JournalTest>& tests) {
  std::string csv = CsvHeader();
  for (const JournalTest& test : tests) csv += CsvRow(test);
  return csv;
}
