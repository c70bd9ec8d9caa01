#pragma once

#include <string>
#include <utility>
#include <vector>

// The bytes of the entry `name` of the zip `zip`, for looking inside a
// workbook the program wrote.
std::string ZipEntry(const std::string& zip, const std::string& name);

// A zip of `entries`, each a name and its bytes, deflated as office
// programs save them, or stored; for office files made to show one shape.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;
std::string ZipOf(const ZipEntries& entries, bool deflated = true);
