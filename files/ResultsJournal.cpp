#include "ResultsJournal.h"

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "Cp1251.h"
#include "FileError.h"
#include "SystemFile.h"

namespace ResultsJournal {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Another copy of the program holds the lock for one append and flush; far
// longer means something else is holding it, and the test must not hang.
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(2);

// A number as a list item: a space where a minus would stand, the digits, a space.
std::string ListNumber(long value) {
  std::string item(1, value < 0 ? '-' : ' ');
  return item.append(std::to_string(value < 0 ? -value : value)).append(" ");
}

std::string InFolder() { return "журнал «" + std::string(kFileName) + "» в папке «" + CurrentFolder() + "»"; }

// What the teacher can do about it, where the reason shows that.
const char* Advice(Sys::Reason reason) {
  switch (reason) {
    case Sys::Reason::NoSpace:
    case Sys::Reason::QuotaExceeded: return " Освободите место на диске и запустите тест снова.";
    case Sys::Reason::AccessDenied:
    case Sys::Reason::ReadOnlyDisk:
    case Sys::Reason::ReadOnlyFile: return " Проверьте, что в этой папке можно создавать и изменять файлы.";
    case Sys::Reason::LockUnsupported:
      return " Запускайте тест из папки на другом диске (например, на диске этого компьютера) или попросите "
             "администратора включить блокировку файлов на этом диске.";
    default: return "";
  }
}

[[noreturn]] void ThrowFailed(const char* step, const Sys::Status& status) {
  throw FileError(std::string("Не удалось ") + step + " " + InFolder() + ": " + SystemReason(status) +
                  ". Ответы больше не записываются." + Advice(status.reason));
}

// Another copy of the program, or another program, may hold the journal for a
// moment: `attempt` is tried again until it succeeds or the patience is out.
void Patiently(const std::function<bool()>& attempt, const std::string& busy) {
  const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
  while (!attempt()) {
    if (std::chrono::steady_clock::now() >= giveUp) throw FileError(busy);
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Opened for appending; a program that opened it without sharing (a
// spreadsheet, a backup tool) is waited out like the lock.
Sys::File Open() {
  Sys::File file;
  Patiently(
      [&file] {
        const Sys::Status s = Sys::File::OpenForAppending(kFileName, file);
        if (!s.Ok() && s.reason != Sys::Reason::InUse) ThrowFailed("открыть", s);
        return s.Ok();
      },
      "Не удалось открыть " + InFolder() + ": его больше 5 секунд держит открытым другая программа. "
      "Закройте программу, в которой открыт журнал (например, таблицу), и запустите тест снова.");
  return file;
}

void Lock(Sys::File& file) {
  Patiently(
      [&file] {
        bool taken = false;
        if (const Sys::Status s = file.TryLock(taken); !s.Ok()) ThrowFailed("заблокировать", s);
        return taken;
      },
      "Не удалось дописать " + InFolder() + ": его больше 5 секунд держит занятым другая программа. Закройте "
      "программы, открывшие журнал, и запустите тест снова.");
}

// What ends a line that a program killed mid-write left unfinished, so that
// the next line starts on a line of its own.
std::string EndOfTornLine(Sys::File& file, long long size) {
  if (size == 0) return "";
  char tail[2] = {};
  const std::size_t wanted = size >= 2 ? 2 : 1;
  std::size_t got = 0;
  if (const Sys::Status s = file.ReadAt(size - static_cast<long long>(wanted), tail, wanted, got); !s.Ok()) {
    ThrowFailed("прочитать конец", s);
  }
  const std::string_view last(tail, got);
  if (last.size() == 2 && last == kLineEnd) return "";
  return last.back() == '\r' ? "\n" : std::string(kLineEnd);
}

// One operation: under the lock every writer of the journal takes, the lines
// go in with one write and reach the disk before it returns. A failed write
// takes back what it added, so the journal never ends in half a line.
void Append(const std::string& lines) {
  Sys::File file = Open();
  Lock(file);
  Sys::Snapshot now;
  if (const Sys::Status s = file.Take(now); !s.Ok()) ThrowFailed("открыть", s);
  if (const Sys::Status s = file.Write(EndOfTornLine(file, now.size) + lines); !s.Ok()) {
    file.Truncate(now.size);
    ThrowFailed("дописать", s);
  }
  if (const Sys::Status s = file.Flush(); !s.Ok()) ThrowFailed("сохранить на диск", s);
  if (const Sys::Status s = file.Close(); !s.Ok()) ThrowFailed("закрыть", s);
}

}  // namespace

void WriteHeader() {
  Append(Cp1251::EncodeLine(kRule) + Cp1251::EncodeLine("№ вопроса    -   ответ"));
}

void WriteAnswer(std::int16_t n, const std::string& option) {
  Append(Cp1251::EncodeLine(ListNumber(n) + "     " + option));
}

void WriteFinal(const std::string& name, int grade) {
  Append(Cp1251::EncodeLine("Окончательный результат") + Cp1251::EncodeLine(name + ListNumber(grade)));
}

}  // namespace ResultsJournal
