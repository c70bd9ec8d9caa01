#include "ResultsJournal.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "JournalFormat.h"
#include "FileError.h"
#include "RunIndex.h"
#include "SystemFile.h"

namespace ResultsJournal {
namespace {

// Another copy of the program holds the lock for one append and flush; far
// longer means something else is holding it, and the test must not hang.
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(2);

// One of the two files an operation appends to, as a message names it. The
// message is made only when something fails: the folder's path is a system
// call, and every answer would pay for it.
// `after` says what the failure means for the test.
struct Target {
  const char* name;
  const char* noun;
  const char* after;
};

// A failure before the test's first line goes to the journal, or after.
constexpr const char* kNotStarted = "Тест не начат: его ответы некуда записать.";
constexpr const char* kStopped = "Ответы больше не записываются.";

Target JournalFile(const char* after) { return {kFileName, "журнал", after}; }
Target IndexFile(const char* after) { return {RunIndex::kFileName, "индекс журнала", after}; }

std::string InFolder(const Target& target) {
  return std::string(target.noun) + " «" + target.name + "» в папке «" + CurrentFolder() + "»";
}

// What the teacher can do about it, where the reason shows that.
const char* Advice(Sys::Reason reason) {
  switch (reason) {
    case Sys::Reason::NoSpace:
    case Sys::Reason::QuotaExceeded: return " Освободите место на диске и запустите тест снова.";
    case Sys::Reason::ReadOnlyFile:
      return " Разрешите изменять этот файл: в его свойствах снимите «Только чтение» (в Linux: chmod a+w), "
             "права на папку тут ни при чём.";
    case Sys::Reason::FolderAccessDenied: return " Разрешите создавать файлы в этой папке.";
    case Sys::Reason::ReadOnlyDisk: return " Запускайте тест из папки на диске, куда можно записывать.";
    case Sys::Reason::AccessDenied: return " Проверьте, что этот файл и его папку можно изменять.";
    case Sys::Reason::LockUnsupported:
      return " Запускайте тест из папки на другом диске (например, на диске этого компьютера) или попросите "
             "администратора включить блокировку файлов на этом диске.";
    default: return "";
  }
}

[[noreturn]] void ThrowFailed(const char* step, const Sys::Status& status, const Target& target) {
  throw FileError(std::string("Не удалось ") + step + " " + InFolder(target) + ": " + SystemReason(status) + ". " +
                  target.after + Advice(status.reason));
}

// Another copy of the program, or another program, may hold the journal for a
// moment: `attempt` is tried again until it succeeds or the patience is out,
// and then `busy` says so.
void Patiently(const std::function<bool()>& attempt, const std::function<std::string()>& busy) {
  const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
  while (!attempt()) {
    if (std::chrono::steady_clock::now() >= giveUp) throw FileError(busy());
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Opened for appending; a program that opened it without sharing (a
// spreadsheet, a backup tool) is waited out like the lock.
Sys::File Open(const Target& target) {
  Sys::File file;
  Patiently(
      [&] {
        const Sys::Status s = Sys::File::OpenForAppending(target.name, file);
        if (!s.Ok() && s.reason != Sys::Reason::InUse) ThrowFailed("открыть", s, target);
        return s.Ok();
      },
      [&target] {
        return "Не удалось открыть " + InFolder(target) + ": его больше 5 секунд держит открытым другая программа. "
               "Закройте программу, в которой открыт " + target.noun + " (например, таблицу), и запустите тест снова.";
      });
  return file;
}

void Lock(Sys::File& file, const Target& target) {
  Patiently(
      [&file, &target] {
        bool taken = false;
        if (const Sys::Status s = file.TryLock(taken); !s.Ok()) ThrowFailed("заблокировать", s, target);
        return taken;
      },
      [&target] {
        return "Не удалось дописать " + InFolder(target) + ": его больше 5 секунд держит занятым другая программа. "
               "Закройте программы, открывшие журнал, и запустите тест снова.";
      });
}

// The bytes at `offset` (fewer at the end of the file).
std::string ReadBack(Sys::File& file, long long offset, std::size_t size, const Target& target) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  if (const Sys::Status s = file.ReadAt(offset, bytes.data(), size, got); !s.Ok()) ThrowFailed("прочитать", s, target);
  bytes.resize(got);
  return bytes;
}

// What ends a line that a program killed mid-write left unfinished, so that
// the next line starts on a line of its own.
std::string EndOfTornLine(Sys::File& file, long long size, const Target& target) {
  if (size == 0) return "";
  const std::string last = ReadBack(file, size >= 2 ? size - 2 : 0, 2, target);
  if (last == JournalFormat::kLineEnd) return "";
  return last.back() == '\r' ? "\n" : std::string(JournalFormat::kLineEnd);
}

// The index's last whole lines: enough for the few records the binding looks
// at, and, where a long name makes them longer, for one whole record.
constexpr long long kTail = 4 * 1024;
constexpr long long kLongestRecord = 512 * 1024;
// How many of the last records may show the index to be this journal's: the
// newest, or the one before it when the newest's line was edited.
constexpr std::size_t kRecordsLookedAt = 2;

// The complete lines of `tail`, the end of the file, last first: a line cut
// off at the tail's start, or torn at its end, is not one.
std::vector<std::string_view> LastLines(std::string_view tail, bool fromStart) {
  std::vector<std::string_view> lines;
  std::size_t end = tail.rfind('\n');
  while (end != std::string_view::npos && end > 0) {
    const std::size_t before = tail.rfind('\n', end - 1);
    if (before == std::string_view::npos && !fromStart) break;
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    lines.push_back(tail.substr(start, end - start));
    end = before;
  }
  return lines;
}

// Whether the journal, `size` bytes long, is the one the index's last
// records describe, newest first. One must stand at its place, or, for the
// newest, as far from the journal's end as it was (lines cut from the top or
// edited move the rest but not its end); a header's bytes are the same in
// every journal, so one proves something only at its own place and where it
// ends the journal, as a run that has just begun leaves it. And none newer may start at or past
// the journal's end: the journal was emptied, replaced, or restored from a
// copy older than them, and the next writer's lines would take their
// places, where a report would find them. A last line edited leaves the
// journal its index's.
bool HoldsOneOf(Sys::File& journal, long long size, const std::vector<RunIndex::Record>& records, const Target& target) {
  if (records.empty()) return true;
  const auto holds = [&](const RunIndex::Record& r, long long at) {
    if (at < 0 || at + r.length > size || (r.operation == RunIndex::Operation::Header && at + r.length != size)) {
      return false;
    }
    return RunIndex::Hash(r.run, ReadBack(journal, at, static_cast<std::size_t>(r.length), target)) == r.digest;
  };
  const RunIndex::Record& newest = records.front();
  if (newest.operation != RunIndex::Operation::Header && holds(newest, size - newest.length)) return true;
  for (const RunIndex::Record& r : records) {
    if (holds(r, r.offset)) return true;
    if (r.offset >= size) return false;
  }
  return false;
}

// What goes before a record in an index of `size` bytes beside a journal of
// `journalSize`: the version line in a new index, or again after one that a
// killed writer left unfinished; the end of a torn record; a version line
// that sets the records above aside when none of the last of them is found in
// the journal (it was renamed, emptied or replaced, or the index is another
// journal's), or keeps them all when the index is of version 1. A file that
// starts otherwise is someone else's, and is never written to.
std::string BeforeRecord(Sys::File& index, long long size, Sys::File& journal, long long journalSize,
                         const Target& target, const Target& journalTarget) {
  if (size == 0) return RunIndex::VersionLine(journalSize);
  const std::string start = ReadBack(index, 0, RunIndex::kVersionPrefix.size(), target);
  if (size <= static_cast<long long>(start.size()) && RunIndex::kVersionPrefix.starts_with(start)) {
    return std::string(1, '\n').append(RunIndex::VersionLine(journalSize));
  }
  if (start != RunIndex::kVersionPrefix) {
    throw FileError("Не удалось дописать " + InFolder(target) + ": это не индекс журнала, а другой файл с тем же именем. "
                    "Переименуйте его или перенесите в другую папку и запустите тест снова.");
  }
  std::string tail;
  std::vector<std::string_view> lines;
  long long from = 0;
  for (long long want = kTail;; want = kLongestRecord) {
    from = std::max(0LL, size - want);
    tail = ReadBack(index, from, static_cast<std::size_t>(size - from), target);
    lines = LastLines(tail, from == 0);
    if (!lines.empty() || from == 0 || want == kLongestRecord) break;
  }
  const std::string mend = tail.ends_with('\n') ? "" : "\n";
  // Nothing whole: the version line itself was cut short, or else a line
  // longer than any record ends the file, which no writer of ours left.
  if (lines.empty()) {
    if (from == 0 && RunIndex::ParseVersion(tail)) return mend;
    return mend + RunIndex::VersionLine(from == 0 ? journalSize : 0);
  }
  std::vector<RunIndex::Record> records;
  for (const std::string_view line : lines) {
    if (const std::optional<RunIndex::Section> section = RunIndex::ParseVersion(line)) {
      if (!records.empty()) break;
      // A version 1 index goes on in this version, keeping what it has.
      if (section->version != RunIndex::kVersion) return mend + RunIndex::VersionLine(journalSize);
      // A section with no records yet stands while the journal is as long as it was then.
      return section->kept <= journalSize ? mend : mend + RunIndex::VersionLine(0);
    }
    if (const std::optional<RunIndex::Record> record = RunIndex::Parse(line)) {
      if (record->operation != RunIndex::Operation::Closed) records.push_back(*record);
      if (records.size() == kRecordsLookedAt) break;
    } else if (records.empty() && RunIndex::Parse(line, 1)) {
      return mend + RunIndex::VersionLine(journalSize);
    }
  }
  return HoldsOneOf(journal, journalSize, records, journalTarget) ? mend : mend + RunIndex::VersionLine(0);
}

// The run this program started: every record of it carries its number.
std::uint64_t& CurrentRun() {
  static std::uint64_t run = 0;
  return run;
}

// `bytes` at the end of `file`, which stood at `size`; a failed write takes
// back what it added, so the file never ends in half a line.
void AppendWhole(Sys::File& file, long long size, const std::string& bytes, const Target& target) {
  if (const Sys::Status s = file.Write(bytes); !s.Ok()) {
    file.Truncate(size);
    ThrowFailed("дописать", s, target);
  }
}

void Flush(Sys::File& file, const Target& target) {
  if (const Sys::Status s = file.Flush(); !s.Ok()) ThrowFailed("сохранить на диск", s, target);
}

void Close(Sys::File& file, const Target& target) {
  if (const Sys::Status s = file.Close(); !s.Ok()) ThrowFailed("закрыть", s, target);
}

long long SizeOf(Sys::File& file, const Target& target) {
  Sys::Snapshot now;
  if (const Sys::Status s = file.Take(now); !s.Ok()) ThrowFailed("открыть", s, target);
  return now.size;
}

// One operation: under the lock every writer of the journal takes, its lines
// go in with one write, then its record in the index, and then both reach the
// disk. The index is opened first, so that one that cannot be written stops
// the test before the journal is touched; a kill between the two writes
// leaves a journal line without a record, read as an older journal's would
// be. The index's bytes start for the disk before the journal's flush, so
// that its own flush after has little left to do (docs/performance.md); a
// power cut that kept the record but not the line leaves a record that
// matches no bytes, and is passed over.
void Append(RunIndex::Operation operation, const std::string& lines, const std::string& name = {}) {
  const char* after = operation == RunIndex::Operation::Header ? kNotStarted : kStopped;
  const Target journalFile = JournalFile(after);
  const Target indexFile = IndexFile(after);
  Sys::File journal = Open(journalFile);
  Lock(journal, journalFile);
  Sys::File index = Open(indexFile);
  const long long journalSize = SizeOf(journal, journalFile);
  const long long indexSize = SizeOf(index, indexFile);
  const std::string beforeRecord = BeforeRecord(index, indexSize, journal, journalSize, indexFile, journalFile);
  // A close writes no line, so it leaves a torn one to the next writer.
  const std::string mend = lines.empty() ? "" : EndOfTornLine(journal, journalSize, journalFile);
  if (!lines.empty()) AppendWhole(journal, journalSize, mend + lines, journalFile);
  const std::uint64_t run = CurrentRun();
  const RunIndex::Record record{operation, run, journalSize + static_cast<long long>(mend.size()),
                                static_cast<long long>(lines.size()), RunIndex::Hash(run, lines), name};
  AppendWhole(index, indexSize, beforeRecord + RunIndex::Line(record), indexFile);
  index.StartFlush();
  if (!lines.empty()) Flush(journal, journalFile);
  Flush(index, indexFile);
  Close(index, indexFile);
  Close(journal, journalFile);
}

}  // namespace

void WriteHeader(const std::string& name) {
  CurrentRun() = RunIndex::NewRun();
  Append(RunIndex::Operation::Header, JournalFormat::HeaderBytes(), name);
}

void WriteAnswer(std::int16_t n, const std::string& option) {
  Append(RunIndex::Operation::Answer, JournalFormat::AnswerLine(n, option));
}

void WriteFinal(const std::string& name, int grade) {
  Append(RunIndex::Operation::Final, JournalFormat::FinalLines(name, grade));
}

void WriteClosed() { Append(RunIndex::Operation::Closed, ""); }

}  // namespace ResultsJournal
