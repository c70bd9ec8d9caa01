#pragma once

#include <string>

// Whole-file reading and replacing for the teacher's tools. Failures throw
// FileError with a Russian message naming the file.

std::string ReadWholeFile(const std::string& name);

// Writes `bytes` to a temporary file beside `name`, flushes it to disk and
// renames it into place, so `name` ends up either whole or as it was.
void ReplaceFile(const std::string& name, const std::string& bytes);
