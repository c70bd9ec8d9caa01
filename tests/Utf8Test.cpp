/*
 * Checks the UTF-8 and UTF-16 code against tables of inputs and the exact results due. Append and
 * Next are tested as a round trip; Utf16Decoder gets its input in two chunks and then Finish, with
 * a new decoder for each cut since it carries state between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "Utf16.h"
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
    // The leading x shows that Append adds to the string and that Next reads from a position other
    // than 0: for U+0080, pos goes from 1 to 3.
    std::string out = "x";
    Utf8::Append(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes) << static_cast<unsigned long>(c.cp);
    std::size_t pos = 1;
    EXPECT_EQ(Utf8::Next(out, pos), c.cp);
    EXPECT_EQ(pos, out.size());
  }
}

// UTF-16 with its mark comes out as UTF-8 however the file is cut into
// chunks; other bytes come out as they went in.
TEST(Utf16Decoder, DecodesAcrossEveryChunkBoundary) {
  const std::string text = "№ вопроса: 5 €, 𝄞 ноты\r\n";
  // In the lone half case, D834 without its second half becomes U+FFFD, and the A after it is
  // kept.
  const struct {
    const char* what;
    std::string bytes;
    std::string gives;
    bool utf16;
  } cases[] = {
      {"little-endian", Utf16File(text), text, true},
      {"big-endian", Utf16File(text, Endian::Big), text, true},
      {"Windows-1251", "\xB9 \xE2\xEE\xEF\xF0\xEE\xF1\xE0", "\xB9 \xE2\xEE\xEF\xF0\xEE\xF1\xE0", false},
      {"one byte", "1", "1", false},
      {"a lone half of a pair", std::string("\xFF\xFE\x34\xD8\x41\x00", 6), "\xEF\xBF\xBD" "A", true},
      {"an odd last byte", std::string("\xFF\xFE\x41\x00\x42", 5), "A\xEF\xBF\xBD", true},
      {"a mark alone", "\xFE\xFF", "", true},
  };
  for (const auto& c : cases) {
    // Both ends are included, so either chunk may be empty: 5 bytes give 6 cuts, 0 to 5.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      Utf16Decoder decoder;
      std::string out(decoder.Next(std::string_view(c.bytes).substr(0, cut)));
      out += decoder.Next(std::string_view(c.bytes).substr(cut));
      out += decoder.Finish();
      EXPECT_EQ(out, c.gives) << c.what << ", cut at " << cut;
      EXPECT_EQ(decoder.Utf16(), c.utf16) << c.what;
    }
  }
}
