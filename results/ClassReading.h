#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClassResults.h"
#include "FileStream.h"
#include "JournalReport.h"
#include "OutputGuard.h"

// What every class output shares in reading a journal: the key, which
// tests it shows, the reading itself, and what is said of the journal as a
// whole.

// The answer key of the question file `name`, or none without one.
std::unique_ptr<AnswerKey> LoadKey(const std::optional<std::string>& name);

// Which of a journal's tests an output shows; all of them without one.
using TestFilter = std::function<bool(const JournalTest&)>;

// Throws FileError, as GuardOutput does, when `name`, a file of `kind` made
// from `journal` and `key`, may not be written; returns the key.
std::unique_ptr<AnswerKey> KeyForOutput(const std::string& name, const OwnKind& kind, const std::string& journal,
                                        const std::optional<std::string>& key, const std::string& retry);

// What a reading showed of the journal as a whole: its run index's part,
// and the lines it could not read or place.
struct JournalNotices {
  bool indexed = false;  // it has a run index, which was read
  IndexUse index;
  long long lines = 0;   // warnings about single lines
  std::vector<std::string> whole;  // warnings about the journal or its index as a whole

  // The same, as the sentences a page, a workbook or a window shows: how
  // much of the journal its index placed, then what was passed over.
  std::vector<std::string> Sentences() const;
};

// How much of a journal its run index placed, as the first of those
// sentences says it: `indexed`, the journal has an index that was read.
std::string IndexCoverage(bool indexed, const IndexUse& use);

// Reads the journal through a reader that hands each test that `include`
// takes, or every test, to `onTest`; every warning goes to `onWarning`.
JournalNotices ReadTests(InputFile& input, const JournalReader::OnTest& onTest, const JournalReader::OnWarning& onWarning,
                         const TestFilter& include = nullptr);
