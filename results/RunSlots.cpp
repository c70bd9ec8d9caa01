/*
 * Keeps slots on a doubly linked list of indexes into links_, newest to oldest, with byId_ finding
 * a run's place on it; naming a run moves it to the newest end.
 */
#include "RunSlots.h"

#include "RunIndex.h"

RunSlots::RunSlots(std::size_t limit) : limit_(limit), byId_(RunIndex::NewRun()) {}

RunSlots::Slot RunSlots::Named(std::uint64_t id) {
  if (const std::uint32_t* known = byId_.Find(id)) {
    if (*known != newest_) {
      Unlink(*known);
      MakeNewest(*known);
    }
    return {*known, false};
  }
  auto at = static_cast<std::uint32_t>(links_.size());
  if (at < limit_) {
    links_.emplace_back();
  } else {
    // The forgotten run's id is read from links_ to clear the map before the new id overwrites it.
    at = oldest_;
    byId_.Erase(links_[at].id);
    Unlink(at);
  }
  links_[at].id = id;
  MakeNewest(at);
  byId_.Put(id, at);
  return {at, true};
}

void RunSlots::Unlink(std::uint32_t at) {
  Link& link = links_[at];
  (link.newer == kNone ? newest_ : links_[link.newer].older) = link.older;
  (link.older == kNone ? oldest_ : links_[link.older].newer) = link.newer;
  link.newer = link.older = kNone;
}

void RunSlots::MakeNewest(std::uint32_t at) {
  links_[at].older = newest_;
  links_[at].newer = kNone;
  if (newest_ != kNone) links_[newest_].newer = at;
  newest_ = at;
  if (oldest_ == kNone) oldest_ = at;
}
