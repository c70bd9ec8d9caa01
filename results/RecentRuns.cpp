/*
 * Remembers at most limit_ runs in slots linked by index from newest_ to oldest_, with byId_
 * finding a run's slot. Named moves a known run to the front, fills a new slot, or, once full,
 * reuses the oldest after telling onForget_.
 */
#include "RecentRuns.h"

#include <utility>

#include "RunIndex.h"

RecentRuns::RecentRuns(std::size_t limit, OnForget onForget)
    : limit_(limit), onForget_(std::move(onForget)), byId_(RunIndex::NewRun()) {
  slots_.reserve(limit_);  // all at once: a slot that moved would leave the records pointing at it behind
}

IndexedRun& RecentRuns::Named(std::uint64_t id) {
  if (const std::size_t* known = byId_.Find(id)) {
    if (*known != newest_) {
      Unlink(*known);
      MakeNewest(*known);
    }
    return slots_[*known].run;
  }
  std::size_t at = slots_.size();
  if (at < limit_) {
    slots_.emplace_back();
  } else {
    at = oldest_;
    // Told while the slot still holds the old run, whose id Erase needs too; the reset comes last.
    onForget_(slots_[at].run);
    byId_.Erase(slots_[at].run.id);
    Unlink(at);
    slots_[at].run = IndexedRun{};
  }
  MakeNewest(at);
  byId_.Put(id, at);
  IndexedRun& run = slots_[at].run;
  run.id = id;
  run.chain = id;
  return run;
}

void RecentRuns::ForgetAll() {
  for (std::size_t at = newest_; at != kNone; at = slots_[at].older) onForget_(slots_[at].run);
}

void RecentRuns::Unlink(std::size_t at) {
  Slot& slot = slots_[at];
  (slot.newer == kNone ? newest_ : slots_[slot.newer].older) = slot.older;
  (slot.older == kNone ? oldest_ : slots_[slot.older].newer) = slot.newer;
  slot.newer = slot.older = kNone;
}

void RecentRuns::MakeNewest(std::size_t at) {
  slots_[at].older = newest_;
  slots_[at].newer = kNone;
  if (newest_ != kNone) slots_[newest_].newer = at;
  newest_ = at;
  if (oldest_ == kNone) oldest_ = at;
}
