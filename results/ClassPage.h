#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ClassResults.h"
#include "FileStream.h"
#include "JournalReport.h"
#include "OutputGuard.h"

// The answer key of the question file `name`, or none without one.
std::unique_ptr<AnswerKey> LoadKey(const std::optional<std::string>& name);

// Which of a journal's tests an output shows; all of them without one.
using TestFilter = std::function<bool(const JournalTest&)>;

// Reads the journal through a reader that hands each test that `include`
// takes, or every test, to `onTest`.
void ReadTests(InputFile& input, const JournalReader::OnTest& onTest, const JournalReader::OnWarning& onWarning,
               const TestFilter& include = nullptr);

// Throws FileError, as GuardOutput does, when `name`, a file of `kind` made
// from `journal` and `key`, may not be written; returns the key.
std::unique_ptr<AnswerKey> KeyForOutput(const std::string& name, const OwnKind& kind, const std::string& journal,
                                        const std::optional<std::string>& key, const std::string& retry);

// A page of proverka-report's, for the output guard: one that ends with the
// digest of all it holds before, as every page is written.
OwnKind PageKind();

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
                         const TestFilter& include = nullptr);
