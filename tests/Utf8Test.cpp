#include <gtest/gtest.h>

#include <string>

#include "Utf8.h"

// Each length of UTF-8 at its edges, written and read back.
TEST(Utf8, AppendWritesWhatNextReads) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {U'Ж', "\xD0\x96"},
      {0x2082, "\xE2\x82\x82"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    Utf8::Append(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes) << static_cast<unsigned long>(c.cp);
    std::size_t pos = 1;
    EXPECT_EQ(Utf8::Next(out, pos), c.cp);
    EXPECT_EQ(pos, out.size());
  }
}
