#include "Cp1251.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSystem.h"

TEST(Cp1251, DecodesEveryByteAsTheSystemDoes) {
  for (int b = 0; b < 256; ++b) {
    const std::string expected = b == 0x98 ? "\xC2\x98" : ReferenceDecode1251(static_cast<char>(b));
    EXPECT_EQ(Cp1251::Decode(std::string(1, static_cast<char>(b))), expected) << "byte " << b;
  }
}

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Cp1251::Encode(Cp1251::Decode(all)), all);
}

TEST(Cp1251, EncodesWhatItCannotHoldAsQuestionMarks) {
  const struct {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"№ Ёё", "\xB9 \xA8\xB8"},
      {"café", "caf?"},                  // é has no byte here
      {"a\xF0\x9F\x98\x80z", "a?z"},     // outside the Basic Multilingual Plane
      {"\xD0", "?"},                     // truncated sequence
      {"\xC0\x80x", "??x"},              // overlong NUL: one mark a byte
      {"\x80\xFFЯ", "??\xDF"},           // stray continuation and invalid lead
      {"\xED\xA0\x80", "???"},            // a surrogate is not a character
  };
  for (const auto& c : cases) EXPECT_EQ(Cp1251::Encode(c.utf8), c.bytes) << c.utf8;
}
