// The system layer's reading, as each system's implementation gives it.
#include <gtest/gtest.h>

#include <string>

#include "SystemFile.h"
#include "TempFolder.h"

// A read at a place of its own leaves the next plain read where it was: on
// Windows a positioned read moves the file pointer unless put back.
TEST(SystemFile, AReadAtAPlaceLeavesThePosition) {
  TempFolder folder;
  WriteFile("file.txt", "abcdef");
  Sys::File file;
  ASSERT_TRUE(Sys::File::OpenForReading("file.txt", file).Ok());
  char buffer[8] = {};
  std::size_t got = 0;
  const struct {
    long long at;
    std::size_t size;
    std::string gives;
  } reads[] = {{4, 2, "ef"}, {4, 8, "ef"}, {6, 2, ""}, {40, 2, ""}, {0, 3, "abc"}};
  for (const auto& r : reads) {
    ASSERT_TRUE(file.ReadAt(r.at, buffer, r.size, got).Ok()) << r.at;
    EXPECT_EQ(std::string(buffer, got), r.gives) << r.at;
  }
  ASSERT_TRUE(file.Read(buffer, 2, got).Ok());
  EXPECT_EQ(std::string(buffer, got), "ab");
  ASSERT_TRUE(file.ReadAt(0, buffer, 1, got).Ok());
  ASSERT_TRUE(file.Read(buffer, 8, got).Ok());
  EXPECT_EQ(std::string(buffer, got), "cdef");
}
