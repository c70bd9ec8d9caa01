/*
 * Decides whether an output name may be written over. `GuardOutput` first compares the name with
 * the inputs of the same run, then asks `KindOf` what the file holds now, and throws a FileError
 * when either check refuses. A workbook is known by the mark at its end, a journal or a page by
 * its first bytes.
 */
#include "OutputGuard.h"

#include "ClassWorkbook.h"
#include "FileError.h"
#include "ResultsJournal.h"
#include "ResultsPage.h"
#include "SystemFile.h"

namespace {

// Enough of a file's first bytes to see a journal's first line or a page's start.
constexpr std::size_t kLooked = 256;

std::string KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Journal: return "журнал результатов";
    case FileKind::Page: return "страница итогов";
    case FileKind::Workbook: return "таблица итогов";
    default: return "другой файл";
  }
}

// Whether the file ends with the mark of a workbook of the report's own.
bool EndsWithWorkbookMark(Sys::File& file, long long size) {
  const auto length = static_cast<long long>(kWorkbookMark.size());
  // Keeps the offset below from going negative for a file shorter than the mark.
  if (size < length) return false;
  std::string end(kWorkbookMark.size(), '\0');
  std::size_t got = 0;
  return file.ReadAt(size - length, end.data(), end.size(), got).Ok() && got == end.size() && end == kWorkbookMark;
}

std::string Refusal(const std::string& out, const std::string& why, const std::string& instead) {
  return "«" + out + "» " + why + ": он не будет заменён. " + instead;
}

}  // namespace

FileKind KindOf(const std::string& name) {
  Sys::File file;
  Sys::Snapshot opened;
  if (!Sys::File::OpenForReading(name, file, &opened).Ok()) return FileKind::Missing;
  if (EndsWithWorkbookMark(file, opened.size)) return FileKind::Workbook;
  char buffer[kLooked];
  std::size_t got = 0;
  if (!file.Read(buffer, sizeof buffer, got).Ok()) return FileKind::Other;
  const std::string_view start(buffer, got);
  const std::string_view rule = ResultsJournal::kRule;
  // A line end must follow the rule, so a longer line that merely begins the same way does not
  // count. The size test keeps the index inside what was read.
  if (start.starts_with(rule) && start.size() > rule.size() && (start[rule.size()] == '\r' || start[rule.size()] == '\n')) {
    return FileKind::Journal;
  }
  return start.starts_with(ResultsPage::kPageStart) ? FileKind::Page : FileKind::Other;
}

void GuardOutput(const std::string& out, FileKind writes, const std::vector<ToolInput>& inputs,
                 const std::string& instead) {
  // This comes before the check of kinds, which would let an input through when its kind equals
  // `writes`.
  for (const ToolInput& input : inputs) {
    if (Sys::SameFile(out, input.name)) {
      throw FileError(Refusal(out, "— это тот же файл, что и " + input.what + " «" + input.name + "», который читается в этой же команде", instead));
    }
  }
  const FileKind kind = KindOf(out);
  if (kind == FileKind::Missing || kind == writes) return;
  // Only a file of no kind the tools know may give way to another such.
  if (writes != FileKind::Other || kind != FileKind::Other) {
    // A journal named where a page should go gives "журнал результатов, а не страница итогов"; for
    // `Other` the second half is left out.
    const std::string what = KindName(kind) + (writes == FileKind::Other ? "" : ", а не " + KindName(writes));
    throw FileError(Refusal(out, "уже есть, и это " + what, instead));
  }
}
