#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "RunSlots.h"
#include "RunMap.h"

namespace {

// Puts and erases drawn at random from few numbers, so that runs share slots
// and an erase has to move the ones after it back, checked against the
// standard map after every step.
TEST(RunMap, KeepsWhatTheStandardMapKeepsThroughPutsAndErases) {
  for (const std::uint64_t key : {0ull, 0x243f6a8885a308d3ull}) {
    RunMap<int> map(key);
    std::unordered_map<std::uint64_t, int> expected;
    std::mt19937_64 random(7);
    for (int step = 0; step < 20000; ++step) {
      const std::uint64_t run = random() % 300 * 0x100000000ull;  // differing only in high bits
      if (random() % 3 == 0) {
        map.Erase(run);
        expected.erase(run);
      } else {
        map.Put(run, step);
        expected[run] = step;
      }
      ASSERT_EQ(map.Size(), expected.size());
      const std::uint64_t probe = random() % 300 * 0x100000000ull;
      const int* found = map.Find(probe);
      const auto want = expected.find(probe);
      ASSERT_EQ(found != nullptr, want != expected.end()) << step;
      if (found != nullptr) {
        ASSERT_EQ(*found, want->second) << step;
      }
    }
  }
}

// A slot is handed on to a new run by the least recently named, never by
// one named since: the slots as the matcher's runs are kept in.
TEST(RunSlots, GivesTheLeastRecentlyNamedRunsSlotToTheNextNewOne) {
  RunSlots slots(3);
  struct Step {
    std::uint64_t run;
    std::uint32_t at;
    bool fresh;
  };
  const Step steps[] = {
      {1, 0, true}, {2, 1, true}, {3, 2, true},
      {1, 0, false},  // named again: now the most recent
      {4, 1, true},   // 2 is the least recent, and forgotten
      {2, 2, true},   // 2 is new again, in the place of 3
      {1, 0, false}, {4, 1, false},
  };
  for (const Step& step : steps) {
    const RunSlots::Slot slot = slots.Named(step.run);
    EXPECT_EQ(slot.at, step.at) << step.run;
    EXPECT_EQ(slot.fresh, step.fresh) << step.run;
  }
}

}  // namespace
