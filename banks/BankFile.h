#pragma once

#include <optional>
#include <string>

#include "QuestionBank.h"

// The bank of questions in the file `name`, read whole, in UTF-8 or
// Windows-1251; none when the file is no bank (an ordinary question file,
// say). A bank over 4 MB is refused: Moodle's banks of a thousand questions
// take a few hundred kilobytes. Failures are FileErrors.
std::optional<Bank> BankInFile(const std::string& name);
