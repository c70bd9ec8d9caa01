#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "RecentRuns.h"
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

TEST(RecentRuns, ForgetsTheLeastRecentlyNamedOnceFull) {
  std::vector<std::uint64_t> forgotten;
  RecentRuns runs(3, [&forgotten](const IndexedRun& run) { forgotten.push_back(run.id); });
  IndexedRun* first = &runs.Named(1);
  first->name = "Иванова";
  runs.Named(2);
  runs.Named(3);
  EXPECT_EQ(&runs.Named(1), first);  // the same run, named again: now the most recent
  runs.Named(4);                     // 2 is the least recent
  EXPECT_EQ(forgotten, std::vector<std::uint64_t>{2});
  IndexedRun& reused = runs.Named(2);  // a new run in the slot 3 leaves
  EXPECT_TRUE(reused.name.empty());
  EXPECT_EQ(reused.chain, 2u);
  EXPECT_EQ(first->name, "Иванова");
  runs.ForgetAll();
  EXPECT_EQ(forgotten, (std::vector<std::uint64_t>{2, 3, 2, 4, 1}));
}

}  // namespace
