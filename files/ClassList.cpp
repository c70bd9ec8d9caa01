/*
 * Turns the bytes of a text file or the rows of an exported table into a ClassList, and a
 * ClassList back into text. ReadClassList repeats its reading until the file held still, then
 * passes the bytes to ParseClassList, which cuts them into rows and has Cells split each one.
 * ClassListFromRows starts from cells already split, so it looks for the name columns through
 * NameColumnsOf instead of expecting the name first. Both ways in use IsNameHeading to tell a
 * header from a student. No state is kept between calls, and a failed reading leaves as a
 * FileError.
 */
#include "ClassList.h"

#include <algorithm>
#include <array>

#include "FileError.h"
#include "SystemFile.h"
#include "TextEncoding.h"
#include "Utf8.h"

namespace {

// 4 << 20 is 4,194,304 bytes. A file of exactly that size is still accepted, since the checks
// below ask for more than the limit.
constexpr long long kLimit = 4 << 20;
constexpr int kReadings = 5;  // a file being saved is read again, so many times at most

using Utf8::Trimmed;

// A header's cell, as registers and teachers head the column of whole names.
bool IsNameHeading(std::string_view cell) {
  // Kept in lower case because the cell is lowered before the comparison; an entry with a capital
  // letter would never match.
  static constexpr std::array<std::string_view, 16> kHeadings = {
      "фио", "ф.и.о.", "ф. и. о.", "фамилия", "фамилия имя", "фамилия, имя", "фамилия имя отчество", "фамилия, имя, отчество",
      "ученик", "учащийся", "обучающийся", "студент", "имя", "name", "full name", "student"};
  return std::find(kHeadings.begin(), kHeadings.end(), Utf8::Lowered(Trimmed(cell))) != kHeadings.end();
}

// Where a register's header puts the parts of a name: a column of whole
// names, or the surname's, the first name's and the patronymic's apart.
struct NameColumns {
  std::vector<std::size_t> parts;  // in the order they make the name
};

// Surname and first name apart take precedence over a whole-name heading, since «Фамилия» and
// «Имя» are headings in their own right and would otherwise pass for the full name. For the header
// «Имя», «Класс», «Фамилия» the parts are {2, 0}, so names come out surname first whatever the
// table's order. If a heading is repeated, its last column counts.
std::optional<NameColumns> NameColumnsOf(const std::vector<std::string>& header) {
  std::optional<std::size_t> surname, first, patronymic;
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::string cell = Utf8::Lowered(Trimmed(header[c]));
    if (cell == "фамилия" || cell == "last name" || cell == "surname") surname = c;
    if (cell == "имя" || cell == "first name") first = c;
    if (cell == "отчество") patronymic = c;
  }
  if (surname && first) {
    NameColumns columns{{*surname, *first}};
    if (patronymic) columns.parts.push_back(*patronymic);
    return columns;
  }
  // Without that pair the leftmost whole-name heading is taken, so «Фамилия» with no «Имя» beside
  // it still serves as the name.
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (IsNameHeading(header[c])) return NameColumns{{c}};
  }
  return std::nullopt;
}

// A row's cells: split at ; where it has one, else at tabs. A control
// character is a space: a name goes to terminals and pages.
std::vector<std::string> Cells(std::string_view row) {
  // Chosen for each row by itself. In a row that has a ; a tab is no separator and becomes a space
  // below.
  const char separator = row.find(';') != std::string_view::npos ? ';' : '\t';
  std::vector<std::string> cells;
  for (std::size_t at = 0;;) {
    const std::size_t end = row.find(separator, at);
    std::string cell(row.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    // The cast matters where char is signed: the bytes of Cyrillic letters in UTF-8 would be
    // negative there and be blanked too. Replacing comes before trimming, so control characters at
    // a cell's edges go away with the spaces.
    std::replace_if(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    cells.emplace_back(Trimmed(cell));
    // The return comes after the cell is added, so there is always at least one, and callers may
    // use front(): an empty row gives one empty cell, and "a;" gives "a" and "".
    if (end == std::string_view::npos) return cells;
    at = end + 1;
  }
}

[[noreturn]] void CannotRead(const std::string& name, const Sys::Status& status) {
  throw FileError("Не удалось прочитать список класса «" + name + "»: " + SystemReason(status) + ".");
}

}  // namespace

ClassList ParseClassList(std::string_view bytes) {
  // Owns the characters that `rest` and `row` only view, so it has to outlive the loop.
  const std::string text = TeacherTextAsUtf8(bytes);
  ClassList list;
  std::string_view rest = text;
  for (long line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view row = rest.substr(0, end);
    // CR LF is taken as one line end; as two it would add an empty row and put the line numbers
    // out.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(rest.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    std::vector<std::string> cells = Cells(row);
    if (cells.front().empty()) continue;
    // Only the first row with a filled first cell can be the header. A later row that begins with
    // «Имя» is taken as a student.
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

// The file is opened anew by its name for each reading, so one that was replaced meanwhile is
// picked up. If it has disappeared by then, the result is none, as if it had never been there.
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
      // Keeps at most one byte over the limit, which is enough to tell a file too large from one
      // that just fits. The subtraction cannot wrap, as `bytes` never grows past kLimit + 1.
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
    // Parsed only when the file looked the same before and after and the bytes read add up to its
    // size; otherwise a half-saved list could pass for the whole.
    if (before == after && total == after.size) return ParseClassList(bytes);
    if (reading == kReadings) {
      throw FileError("Список класса «" + name + "» всё время меняется, пока его читают. Дождитесь, когда его "
                      "сохранят, и повторите.");
    }
  }
}

// The slash is kept with the folder: "a/b.txt" gives "a/spisok.txt", and a bare name gives the
// file name alone.
std::string ClassListBeside(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + kClassListFile;
}

ClassList ClassListFromRows(const std::vector<std::vector<std::string>>& rows) {
  // Registers may put titles above the header, so it is sought in the first ten rows; those above
  // it are dropped. With none found, `first` stays 0 and every row is read as data.
  constexpr std::size_t kHeaderWithin = 10;
  ClassList list;
  NameColumns columns{{0}};
  std::size_t first = 0;
  for (std::size_t r = 0; r < rows.size() && r < kHeaderWithin; ++r) {
    if (const std::optional<NameColumns> named = NameColumnsOf(rows[r])) {
      columns = *named;
      first = r + 1;
      break;
    }
  }
  const auto isName = [&columns](std::size_t c) { return std::find(columns.parts.begin(), columns.parts.end(), c) != columns.parts.end(); };
  // Joins the name's parts with single spaces, skipping empty ones, and collects the other cells.
  // A row shorter than the header counts as having empty cells. Empty cells in the middle stay, so
  // later ones keep their place under the header; those at the end are dropped.
  const auto split = [&](const std::vector<std::string>& row, std::string& name, std::vector<std::string>& rest) {
    for (const std::size_t c : columns.parts) {
      const std::string part(c < row.size() ? Trimmed(row[c]) : std::string_view());
      if (!part.empty()) name.append(name.empty() ? "" : " ").append(part);
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!isName(c)) rest.emplace_back(Trimmed(row[c]));
    }
    while (!rest.empty() && rest.back().empty()) rest.pop_back();
  };
  if (first > 0) {
    std::string name;
    split(rows[first - 1], name, list.header);
    // Several name columns become one, headed «ФИО», which IsNameHeading knows when the saved text
    // is parsed again.
    list.header.insert(list.header.begin(), columns.parts.size() == 1 ? name : "ФИО");
  }
  for (std::size_t r = first; r < rows.size(); ++r) {
    ListedStudent student;
    // Counted in the table from 1, with the header and the rows above it included.
    student.line = static_cast<long>(r) + 1;
    split(rows[r], student.name, student.columns);
    std::replace_if(student.name.begin(), student.name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    // A ; left inside a column would split it in two when Cells reads the saved line.
    for (std::string& cell : student.columns) std::replace_if(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == ';'; }, ' ');
    if (!student.name.empty()) list.students.push_back(std::move(student));
  }
  return list;
}

// Cells trims the space written after each ; so it does not become part of a column on reading.
std::string ClassListText(const ClassList& list) {
  std::string text;
  const auto line = [&text](const std::string& first, const std::vector<std::string>& rest) {
    text.append(first);
    for (const std::string& cell : rest) text.append("; ").append(cell);
    text.append("\r\n");
  };
  if (!list.header.empty()) line(list.header.front(), std::vector<std::string>(list.header.begin() + 1, list.header.end()));
  for (const ListedStudent& s : list.students) line(s.name, s.columns);
  return text;
}
