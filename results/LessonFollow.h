#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassResults.h"
#include "IndexMatch.h"
#include "JournalReport.h"
#include "SystemFile.h"

// A test of the lesson as far as the journal has shown it.
struct LessonTest {
  long run = 0;   // as the report numbers them: the journal's program starts, from 1
  long test = 0;  // within its run, from 1
  std::string name;
  std::vector<std::string> answers;  // in question order, as far as they are known
  int reached = 0;                   // the last question answered
  std::string grade;                 // once finished
  bool closed = false;               // the window was closed before the end
};

struct LessonEvent {
  JournalStep::Kind kind;
  const LessonTest& test;
};

// An event as one line for a terminal or a program, without its time and
// line end: tab-separated, the event's word, the test's number (run.test),
// the name with control characters written as \xNN, and what happened; with
// a key, whether each answer is right. The README gives the grammar.
std::string FollowLine(const LessonEvent& event, const AnswerKey* key);
// A test under way when the following began, as the same line with "идёт".
std::string InProgressLine(const LessonTest& test, const AnswerKey* key);

// Follows a journal and its run index while a class writes to them, one look
// at a time. A look reads only what was appended since the one before, so it
// costs the same on a journal of any size; a journal or index replaced,
// truncated or removed meanwhile is said so, and read again from its start.
// Files are only ever read, never locked: a teacher's look must not hold up
// a student's answer.
//
// Each line goes to its own student by the index, whose record of a line is
// written a moment after the line itself. So the journal is read only up to
// where it stood at the previous look, by when the records of those lines
// are there: an event is told between one look and two after it was written.
class LessonFollower {
 public:
  using OnEvent = std::function<void(const LessonEvent&)>;
  using OnNotice = std::function<void(const std::string&)>;

  LessonFollower(std::string journal, OnEvent onEvent, OnNotice onNotice);
  LessonFollower(const LessonFollower&) = delete;
  LessonFollower& operator=(const LessonFollower&) = delete;

  // One look. Until the journal has been read to where it stood at the first
  // look, or again after it was replaced, nothing is told: what is going on
  // by then is Open()'s. True for the look that reaches that point.
  bool Look();

  // The tests neither finished nor closed, in the order they started.
  std::vector<const LessonTest*> Open() const;

  // How much of what was read its index placed, in the words the class's
  // results use.
  std::string Coverage() const;

  // More was appended than a look reads: the next look should come at once.
  bool Behind() const { return behind_; }

 private:
  // One of the two files, as far as it has been read.
  struct Followed {
    std::string name;
    long long read = 0;
    std::string head;  // its first bytes
    std::string tail;  // the last bytes read
    Sys::File file;
    bool open = false;
    std::string buffer;  // of the piece read last
  };
  enum class Seen { Missing, Same, Replaced, Removed, Unreadable };

  Seen Reopen(Followed& followed, long long& size, std::string& why);
  void CloseBoth();
  bool Keeps(Followed& followed, long long at, const std::string& bytes);
  std::string_view ReadOn(Followed& followed, long long upTo);
  void Unread(Followed& followed);
  void Restart();
  void Step(const JournalStep& step);
  void TellUncounted();

  OnEvent onEvent_;
  OnNotice onNotice_;
  Followed journal_;
  Followed index_;
  std::optional<long long> target_;  // where the journal stood at the last look
  bool caughtUp_ = false;
  bool behind_ = false;
  long long unsaid_ = 0;  // warnings while catching up
  long long steps_ = 0;   // lines given to tests
  long long notices_ = 0;      // warnings since
  long long noticesTold_ = 0;  // their count as last told
  std::string lastTrouble_;  // said once, until it changes
  std::unique_ptr<GrowingIndex> records_;
  std::unique_ptr<JournalReader> reader_;
  std::map<std::pair<long, long>, LessonTest> open_;
};
