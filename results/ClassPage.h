#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ClassReading.h"

// A page of proverka-report's, for the output guard: one that ends with the
// digest of all it holds before, as every page is written.
OwnKind PageKind();

// The local date and time, "23.12.2026, 20:01", as the page and the
// workbook say when they were made.
std::string MadeOn();

// The results page of a journal, written whole or not at all in `page`,
// which may replace only an earlier page of its own (never the journal, the
// key or another kind of file); `retry` is the command a refusal suggests.
// The journal and its index are read once, the rows held in a scratch file
// of the system's temporary folder until the summary above them is known;
// what is added to the journal meanwhile is left for the next page. Only the
// tests `include` takes are shown, if it is given. Returns how many tests the
// page shows. Failures are FileErrors.
long long WriteClassPage(const std::string& page, const std::string& journal, const std::optional<std::string>& key,
                         const JournalReader::OnWarning& onWarning, const std::string& retry,
                         const TestFilter& include = nullptr, JournalNotices* notices = nullptr);
