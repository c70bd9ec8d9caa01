#include "OutputGuard.h"

#include "FileError.h"
#include "JournalFormat.h"
#include "Utf16.h"

namespace {

// Enough of a file's start to see a journal's first line.
constexpr std::size_t kLooked = 256;

// " 3      2": an answer line, as a journal whose first header was cut off starts.
bool StartsWithAnswerLine(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return false;
  const std::optional<JournalFormat::Answer> answer = JournalFormat::ParseAnswer(text.substr(0, end));
  return answer && answer->number.size() <= 2 && answer->option.size() == 1 && answer->option[0] >= '1' &&
         answer->option[0] <= '4';
}

// A journal is named when a refusal can say so: the slip most worth telling.
bool LooksLikeJournal(Sys::File& file) {
  char buffer[kLooked];
  std::size_t got = 0;
  if (!file.ReadAt(0, buffer, sizeof buffer, got).Ok()) return false;
  std::string start = Utf16Decoded(std::string_view(buffer, got));
  if (start.starts_with("\xEF\xBB\xBF")) start.erase(0, 3);
  const std::string_view rule = JournalFormat::kRule;
  const bool ruled = start.starts_with(rule) && start.size() > rule.size() &&
                     (start[rule.size()] == '\r' || start[rule.size()] == '\n');
  return ruled || StartsWithAnswerLine(start);
}

std::string Refusal(const std::string& out, const std::string& why, const std::string& instead) {
  return "«" + out + "» " + why + ": он не будет заменён. " + instead;
}

}  // namespace

void GuardOutput(const std::string& out, const OwnKind& kind, const std::vector<ToolInput>& inputs,
                 const std::string& instead) {
  for (const ToolInput& input : inputs) {
    if (Sys::SameFile(out, input.name)) {
      throw FileError(Refusal(out, "— это тот же файл, что и " + input.what + " «" + input.name + "», который читается в этой же команде", instead));
    }
  }
  Sys::File file;
  Sys::Snapshot opened;
  const Sys::Status status = Sys::File::OpenForReading(out, file, &opened);
  // Missing or empty, nothing is lost; a folder, a device or an unreadable
  // file the writing itself refuses, and says why.
  if (!status.Ok() || opened.size == 0) return;
  if (LooksLikeJournal(file)) {
    throw FileError(Refusal(out, "уже есть, и это журнал, а не " + kind.name, instead));
  }
  if (const std::optional<std::string> why = kind.disproof(file, opened.size)) {
    throw FileError(Refusal(out, "уже есть, и это не " + kind.name + ": " + *why, instead));
  }
}

std::optional<std::string> WholeFile(Sys::File& file, long long size, long long limit) {
  if (size > limit) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  for (std::size_t have = 0; have < bytes.size();) {
    std::size_t got = 0;
    if (!file.ReadAt(static_cast<long long>(have), bytes.data() + have, bytes.size() - have, got).Ok() || got == 0) {
      return std::nullopt;
    }
    have += got;
  }
  return bytes;
}

bool LooksLikeJournal(const std::string& name) {
  Sys::File file;
  return Sys::File::OpenForReading(name, file).Ok() && LooksLikeJournal(file);
}
