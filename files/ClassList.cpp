#include "ClassList.h"

#include <algorithm>
#include <array>

#include "FileError.h"
#include "SystemFile.h"
#include "TextEncoding.h"
#include "Utf8.h"

namespace {

constexpr long long kLimit = 4 << 20;
constexpr int kReadings = 5;  // a file being saved is read again, so many times at most

std::string_view Trimmed(std::string_view s) {
  const std::size_t from = s.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// A header's first cell, in lower case, as registers and teachers head the column.
bool IsNameHeading(std::string_view cell) {
  static constexpr std::array<std::string_view, 16> kHeadings = {
      "фио", "ф.и.о.", "ф. и. о.", "фамилия", "фамилия имя", "фамилия, имя", "фамилия имя отчество", "фамилия, имя, отчество",
      "ученик", "учащийся", "обучающийся", "студент", "имя", "name", "full name", "student"};
  std::string lower;
  for (std::size_t at = 0; at < cell.size();) {
    char32_t c = Utf8::Next(cell, at);
    if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    Utf8::Append(lower, c);
  }
  return std::find(kHeadings.begin(), kHeadings.end(), lower) != kHeadings.end();
}

// A row's cells: split at ; where it has one, else at tabs. A control
// character is a space: a name goes to terminals and pages.
std::vector<std::string> Cells(std::string_view row) {
  const char separator = row.find(';') != std::string_view::npos ? ';' : '\t';
  std::vector<std::string> cells;
  for (std::size_t at = 0;;) {
    const std::size_t end = row.find(separator, at);
    std::string cell(row.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    std::replace_if(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    cells.emplace_back(Trimmed(cell));
    if (end == std::string_view::npos) return cells;
    at = end + 1;
  }
}

[[noreturn]] void CannotRead(const std::string& name, const Sys::Status& status) {
  throw FileError("Не удалось прочитать список класса «" + name + "»: " + SystemReason(status) + ".");
}

}  // namespace

ClassList ParseClassList(std::string_view bytes) {
  const std::string text = TeacherTextAsUtf8(bytes);
  ClassList list;
  std::string_view rest = text;
  for (long line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view row = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(rest.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    std::vector<std::string> cells = Cells(row);
    if (cells.front().empty()) continue;
    if (list.students.empty() && list.header.empty() && IsNameHeading(cells.front())) {
      list.header = std::move(cells);
      continue;
    }
    ListedStudent student{line, std::move(cells.front()), {}};
    student.columns.assign(std::make_move_iterator(cells.begin() + 1), std::make_move_iterator(cells.end()));
    list.students.push_back(std::move(student));
  }
  return list;
}

std::optional<ClassList> ReadClassList(const std::string& name) {
  for (int reading = 1;; ++reading) {
    Sys::File file;
    Sys::Snapshot before;
    if (const Sys::Status s = Sys::File::OpenForReading(name, file, &before); !s.Ok()) {
      if (s.reason == Sys::Reason::NotFound) return std::nullopt;
      CannotRead(name, s);
    }
    std::string bytes;
    long long total = 0;
    const auto take = [&bytes](std::string_view chunk) {
      bytes.append(chunk.substr(0, static_cast<std::size_t>(kLimit + 1) - bytes.size()));
      return static_cast<long long>(bytes.size()) <= kLimit;
    };
    if (const Sys::Status s = Sys::ReadChunks(file, take, total); !s.Ok()) CannotRead(name, s);
    if (static_cast<long long>(bytes.size()) > kLimit) {
      throw FileError("Список класса «" + name + "» больше 4 МБ, а список школы в 10 000 имён занимает около 1 МБ. "
                      "Проверьте, что это тот файл.");
    }
    Sys::Snapshot after;
    if (const Sys::Status s = file.Take(after); !s.Ok()) CannotRead(name, s);
    if (before == after && total == after.size) return ParseClassList(bytes);
    if (reading == kReadings) {
      throw FileError("Список класса «" + name + "» всё время меняется, пока его читают. Дождитесь, когда его "
                      "сохранят, и повторите.");
    }
  }
}

std::string ClassListBeside(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + kClassListFile;
}
