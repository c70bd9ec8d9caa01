#pragma once

#include <string>

// The bytes of the entry `name` of the zip `zip` (stored or deflated), for
// looking inside a workbook; empty, with a test failure, when there is none.
std::string ZipEntry(const std::string& zip, const std::string& name);
