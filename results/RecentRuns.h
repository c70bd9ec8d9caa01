#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RunMap.h"

// A run as the index and the journal have shown it so far.
struct IndexedRun {
  std::uint64_t id = 0;
  std::uint64_t chain = 0;  // of its last record read from a version 1 index
  // What the journal's reader keeps of it.
  long number = 0;  // the journal's run count at its header
  long tests = 0;
  std::string name;          // from its header's record
  bool changedNext = false;  // lines of it were lost before its next test began
  bool shown = false;        // a test of it was placed
  bool lost = false;         // records of it were lost, past the top of the journal
};

// The runs the index's records have named, the most recently named first, at
// most `limit` of them: one silent while that many others were named is
// forgotten. A class's journal starts a run for every test, so runs come and
// go at every header; they live in slots made once, which a forgotten run
// hands to the next, and which never move, as the records read ahead point
// at theirs.
class RecentRuns {
 public:
  using OnForget = std::function<void(const IndexedRun&)>;

  RecentRuns(std::size_t limit, OnForget onForget);

  // The run `id`, now the most recent: the one remembered, or else a new one,
  // for which the least recent is forgotten first once `limit` are held.
  IndexedRun& Named(std::uint64_t id);
  // The journal is read: every run remembered is told forgotten, the most
  // recent first. They stay, for the records still pointing at them.
  void ForgetAll();

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Slot {
    IndexedRun run;
    std::size_t newer = kNone;
    std::size_t older = kNone;
  };

  void Unlink(std::size_t at);
  void MakeNewest(std::size_t at);

  std::size_t limit_;
  OnForget onForget_;
  std::vector<Slot> slots_;
  RunMap<std::size_t> byId_;
  std::size_t newest_ = kNone;
  std::size_t oldest_ = kNone;
};
