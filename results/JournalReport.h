#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BlockReader.h"
#include "IndexMatch.h"
#include "JournalLookahead.h"
#include "RunMap.h"

// One test as the journal recorded it.
struct JournalTest {
  long run = 0;   // counted from the journal's headers, from 1
  long test = 0;  // within its run, from 1
  std::string name;
  std::vector<std::string> answers;  // in question order
  std::string grade;                 // empty for a test left unfinished
  std::string note;                  // why answers are missing, when they are
};

// A line of the journal as it is given to a test, for following a lesson:
// the test as far as it is known then.
struct JournalStep {
  enum class Kind {
    Started,   // a program start took a name; `test` is the first it will run
    Answered,  // `question` was answered: the test's answers so far end with it
    Finished,  // with its name and grade
    Closed,    // the window was closed before the test's end
  };
  Kind kind = Kind::Started;
  const JournalTest& test;
  int question = 0;
};

// A journal line the report could not place.
struct JournalWarning {
  long long line;
  std::string message;
};

// Reads a journal fed a chunk at a time and hands over each test,
// in the order the tests started, once nothing more can join it. Never fails:
// what it cannot place becomes a warning and the reading goes on.
//
// With the journal's run index, each operation goes to the run whose record
// names its place and whose chained digest its bytes give; a test whose lines
// were changed, moved or removed since is noted as such. Lines with no record
// (an older journal, the index lost, a program that writes none, a kill
// between the two writes) are placed as below.
//
// Answer lines do not say whose they are. One program writes a test's answers
// 1 to 10 in order, so a line goes to the one test that expects its number.
// When several could take it, the test on screen last is taken to be the one
// still going; should an earlier test turn out to be alive after all, or no
// such choice be possible, the tests concerned ran at the same time: they
// keep their names and grades and lose the answers that cannot be placed.
class JournalReader {
 public:
  using OnTest = std::function<void(const JournalTest&)>;
  using OnWarning = std::function<void(const JournalWarning&)>;
  using OnStep = std::function<void(const JournalStep&)>;

  // `index`, if given, is the journal's run index, read alongside.
  JournalReader(OnTest onTest, OnWarning onWarning, RecordSource* index = nullptr);
  JournalReader(const JournalReader&) = delete;
  JournalReader& operator=(const JournalReader&) = delete;

  void Feed(std::string_view chunk);
  // Every whole line fed so far is placed, without waiting for the lines
  // after it, as a lesson followed wants.
  void Drain();
  void Finish();

  // Each line is also told as it is given to a test.
  void FollowSteps(OnStep onStep) { onStep_ = std::move(onStep); }

  // After Finish.
  // What the run index gave, as far as the journal has been read.
  IndexUse Index() const;

 private:
  // A test the journal has started and the reader has not yet handed over.
  struct Live {
    JournalTest test;
    long long lastLine = 0;
    int answered = 0;
    bool closed = false;
    bool concurrent = false;    // it went on after another test had started
    bool ambiguous = false;     // a line of it may have gone to another test, or one of theirs to it
    std::vector<Live*> rivals;  // tests given a line that this one could have taken
    bool indexed = false;       // its lines are placed by the index, under `run`
    std::uint64_t run = 0;
    bool changed = false;       // some of its lines were changed or removed after they were written
    bool unrecorded = false;    // placed by the journal alone where the index records every test
  };

  void TakeLine(const LineSplitter::Line& line);
  void PlaceFirstQueued();
  void Take(long long number, long long start, const std::string_view* text);
  IndexMatcher::Owner OwnerOf(RunIndex::Operation operation, long long start, std::string_view bytes);
  Live* IndexedTest(const IndexMatcher::Owner& owner, long long line, bool starts);
  void Changed(IndexedRun& run);
  void Closed(IndexedRun& run);
  void Step(JournalStep::Kind kind, const JournalTest& test, int question = 0);
  void Warn(long long line, std::string message);
  bool Is(std::string_view text, std::string_view bytes, std::string_view utf8) const;
  std::string Decode(std::string_view bytes) const;
  void StartRun();
  bool Answer(long long line, long long start, std::string_view text);
  void IndexedAnswer(Live& live, std::size_t at, std::string_view option);
  bool Final(long long line, std::string_view text);
  Live& StartTest(long long line, bool legacy = true);
  Live& NewLive();
  void Place(Live& live, long long line);
  Live* Choose(long long line, int answered);
  Live* ChooseUnindexed(long long line, int answered);
  Live* TheOnlyOne(long long line, Live& live);
  void Overlapped(Live& live);
  void Close(Live& live);
  void Emit();

  OnTest onTest_;
  OnWarning onWarning_;
  OnStep onStep_;
  LineSplitter lines_;
  std::string_view chunk_;  // being fed
  JournalLookahead ahead_;
  long long lineNumber_ = 0;
  bool lfSeen_ = false;  // a line has been ended by a lone LF: warned once
  bool utf8_ = false;     // the journal was saved again in UTF-8
  bool utf8Said_ = false;
  bool givenUp_ = false;  // a test was handed over unfinished to bound memory: warned once
  long long heldLine_ = 0;  // a line whose meaning depends on the next: a header's rule or the final title
  long long heldStart_ = 0;
  bool heldFinalTitle_ = false;
  std::optional<IndexMatcher> matcher_;
  RunMap<Live*> testOfRun_{RunIndex::NewRun()};  // the test each indexed run has open
  RecordSource* index_ = nullptr;
  IndexUse indexUse_;
  long long fed_ = 0;
  std::string bytes_;  // an operation's lines, for its record's digest
  std::list<Live> live_;      // in the order the tests started; the front goes out once it is closed
  std::list<Live> spare_;     // some of those gone out, for the next tests to start in
  std::vector<Live*> open_;  // those of them not yet closed, in the same order
  std::size_t openAlone_ = 0;  // of them, those placed by the journal alone
  long long lastPlaced_ = 0;  // the last line given to a test
  Live* current_ = nullptr;
  long run_ = 0;
  long testInRun_ = 0;
};

// The CSV the report prints, in UTF-8: a header row, then a row per test.
// With a key, a column after the grade gives the number of right answers
// (`right`, empty for a test whose answers are not known).
std::vector<std::string> ResultColumns(bool rightColumn = false);
std::string CsvHeader(bool rightColumn = false);
std::string CsvRow(const JournalTest& test, const std::optional<std::string>& right = std::nullopt);
// The same, added to `out`, which a caller writing many rows keeps.
void AppendCsvRow(std::string& out, const JournalTest& test, const std::optional<std::string>& right = std::nullopt);

// The whole of a journal in memory, and its index if given, for tests: both
// are fed `chunk` bytes at a time.
struct JournalReading {
  std::vector<JournalTest> tests;
  std::vector<JournalWarning> warnings;
  IndexUse index;
};
JournalReading ReadJournal(std::string_view bytes, std::optional<std::string_view> index = std::nullopt,
                           std::size_t chunk = std::string_view::npos);
std::string ToCsv(const std::vector<JournalTest>& tests);
