/*
 * Helpers for question bank tests: one flattens the skipped questions into strings that compare as
 * a list, the other checks the usable ones field by field.
 */
#include "BankExpectations.h"

#include <gtest/gtest.h>

std::vector<std::string> Whys(const Bank& bank) {
  std::vector<std::string> whys;
  for (const SkippedQuestion& s : bank.skipped) whys.push_back(std::to_string(s.line) + " " + s.why);
  return whys;
}

void ExpectUsable(const Bank& bank, const std::vector<BankQuestion>& expected) {
  // A differing count returns here, so the loop below never indexes past either list.
  ASSERT_EQ(bank.usable.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(bank.usable[i].line, expected[i].line);
    EXPECT_EQ(bank.usable[i].text, expected[i].text);
    EXPECT_EQ(bank.usable[i].options, expected[i].options);
    EXPECT_EQ(bank.usable[i].right, expected[i].right);
  }
}
