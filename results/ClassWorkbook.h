#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ClassPage.h"
#include "JournalReport.h"
#include "OutputGuard.h"

// The class's results as a workbook for a spreadsheet: a sheet
// "Результаты" with a row per test, the columns of the CSV, and with a key a
// sheet "Вопросы" with the summary per question. Numbers are numbers, every
// text is a text cell (never a formula). Written whole or not at all in
// `name`, which may replace only an earlier workbook of the report's own
// (never the journal, the key or another file); `retry` is the command a
// refusal suggests. The journal is read once; only the tests `include` takes
// are written, if it is given. Returns how many tests the workbook holds.
// Failures are FileErrors.
long long WriteClassWorkbook(const std::string& name, const std::string& journal, const std::optional<std::string>& key,
                             const JournalReader::OnWarning& onWarning, const std::string& retry,
                             const TestFilter& include = nullptr, JournalNotices* notices = nullptr);

// The comment that ends every workbook the report writes, by which it knows
// its own: a spreadsheet that saves the workbook again drops it, and the
// file is then the teacher's.
inline constexpr std::string_view kWorkbookMark = "proverka-report: class results";

// A workbook of the report's, for the output guard: one that ends with the mark.
OwnKind WorkbookKind();

// A sheet holds at most this many rows, the header's among them.
inline constexpr long long kSheetRows = 1048576;
