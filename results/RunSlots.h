#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RunMap.h"

// Which of `limit` slots holds each run the index's records name, the least
// recently named giving its slot up to a new one once all are taken: a run
// silent while that many others were named is forgotten. A pure function of
// the runs in the order named, so the thread that parses the records works it
// out for the one that matches them, which only looks the slot up: a class's
// journal names a run at every record and starts one at every test.
class RunSlots {
 public:
  explicit RunSlots(std::size_t limit);

  struct Slot {
    std::uint32_t at = 0;
    // A run not held until now: a slot never used, the next after all
    // those given before, or the slot of the run it forgets.
    bool fresh = false;
  };
  // The slot of the run `id`, which is now the most recently named.
  Slot Named(std::uint64_t id);

 private:
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
  struct Link {
    std::uint64_t id = 0;
    std::uint32_t newer = kNone;
    std::uint32_t older = kNone;
  };

  void Unlink(std::uint32_t at);
  void MakeNewest(std::uint32_t at);

  std::size_t limit_;
  std::vector<Link> links_;
  RunMap<std::uint32_t> byId_;
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
};
