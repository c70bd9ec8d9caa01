#pragma once

#include <optional>
#include <string>
#include <vector>

#include "QuestionBank.h"

// The bank of questions in the file `name`, read whole: text in UTF-8,
// UTF-16 or Windows-1251, or an office file; none when the file is no bank
// (an ordinary question file, say, or a zip of something else). A text
// bank over 4 MB is refused: Moodle's banks of a thousand questions take a
// few hundred kilobytes; an office file may take 32 MB, as its pictures
// come with it. Failures are FileErrors.
std::optional<Bank> BankInFile(const std::string& name);

// Why a file that is no bank cannot be read, and what would be: the
// message for a file BankInFile finds none in.
std::string NotABank(const std::string& name);

// The rows of a table a teacher keeps, each its cells, for a class list's
// import: a CSV in any of the encodings (at most 4 MB) or a workbook's
// first sheet (.xlsx, .ods). A FileError for a file that is neither, or
// cannot be read.
std::vector<std::vector<std::string>> TableInFile(const std::string& name);
