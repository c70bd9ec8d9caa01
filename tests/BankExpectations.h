#pragma once

#include <string>
#include <vector>

#include "QuestionBank.h"

// Each skipped question as its line and why: "12 вариантов 3, а в тесте их четыре".
std::vector<std::string> Whys(const Bank& bank);

// The bank's usable questions are `expected`, each with its line, text, options and key.
void ExpectUsable(const Bank& bank, const std::vector<BankQuestion>& expected);
