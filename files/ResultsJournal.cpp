#include "ResultsJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "Cp1251.h"
#include "FileDescriptor.h"
#include "FileError.h"

namespace ResultsJournal {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A CR or LF inside an item would split the line or forge another one.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// A number as a list item: a space where a minus would stand, the digits, a space.
std::string ListNumber(long value) {
  std::string item(1, value < 0 ? '-' : ' ');
  return item.append(std::to_string(value < 0 ? -value : value)).append(" ");
}

std::string Line(const std::string& utf8) { return Cp1251::Encode(OneLine(utf8)).append(kLineEnd); }

[[noreturn]] void ThrowFailed(const char* step, int err) {
  throw FileError(std::string("Не удалось ") + step + " журнал результатов «" + kFileName + "» в папке «" +
                  CurrentFolder() + "»: " + SystemReason(err) +
                  ". Ответы больше не записываются; проверьте, что в этой папке можно создавать и "
                  "изменять файлы и на диске есть место.");
}

// Takes back the bytes of a short write, so the journal never ends in half a
// line; left alone if someone else has appended since.
void DropPartialLine(int fd, ssize_t written) {
  struct stat info {};
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end >= written && ::fstat(fd, &info) == 0 && info.st_size == end) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd, end - written);
  }
}

void Append(const std::string& bytes) {
  FileDescriptor file(::open(kFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!file.IsOpen()) ThrowFailed("открыть", errno);
  ssize_t written = 0;
  do {
    written = ::write(file.Get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) ThrowFailed("дописать", errno);
  if (static_cast<std::size_t>(written) != bytes.size()) {
    DropPartialLine(file.Get(), written);
    ThrowFailed("дописать", ENOSPC);  // a regular file takes less only when space runs out
  }
  if (::fsync(file.Get()) != 0) ThrowFailed("сохранить на диск", errno);
  if (const int err = file.Close()) ThrowFailed("закрыть", err);
}

}  // namespace

void WriteHeader() { Append(Line("---------------------------") + Line("№ вопроса    -   ответ")); }

void WriteAnswer(std::int16_t n, const std::string& option) { Append(Line(ListNumber(n) + "     " + option)); }

void WriteFinal(const std::string& name, int grade) {
  Append(Line("Окончательный результат") + Line(name + ListNumber(grade)));
}

}  // namespace ResultsJournal
