#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SystemFile.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

// Run once, by the next flush to the disk, as if another program wrote
// while a slow disk or share took its time over it.
std::function<void()> duringFlush;

}  // namespace

// Every flush of this test program comes here first.
extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  if (std::function<void()> act = std::exchange(duringFlush, nullptr)) act();
  return real(fd);
}

namespace {

// A colleague's save that lands while the new version is being flushed is
// found before the rename, and kept; nothing is left beside it.
TEST(Replacement, AColleaguesSaveDuringTheFlushIsKept) {
  TempFolder folder;
  WriteFile("vopros.txt", "as opened");
  Sys::File file;
  Sys::Snapshot opened;
  ASSERT_TRUE(Sys::File::OpenForReading("vopros.txt", file, &opened).Ok());
  file.Close();
  duringFlush = [] { WriteFile("vopros.txt", "a colleague's save, meanwhile"); };
  const Sys::Status status = Sys::ReplaceWhole("vopros.txt", "ours", &opened);
  EXPECT_EQ(duringFlush, nullptr) << "no flush was made";
  EXPECT_EQ(status.reason, Sys::Reason::ChangedMeanwhile);
  EXPECT_EQ(ReadFile("vopros.txt"), "a colleague's save, meanwhile");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"vopros.txt"});
}

}  // namespace
