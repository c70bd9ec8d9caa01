#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The class list, spisok.txt beside the questions: a student a row, the
// name first («Фамилия Имя» or «Фамилия Имя Отчество»), and whatever the
// register exported after it (an e-mail, a school id, a Moodle username),
// after a ; or a tab, kept as given. A first row that names its columns
// («ФИО», «Фамилия Имя», «Ученик», «Name»…) is their header. Any of the
// encodings and line ends of the teacher's other text files.
inline constexpr const char* kClassListFile = "spisok.txt";

struct ListedStudent {
  long line = 0;  // where it stands in the file, from 1
  std::string name;
  std::vector<std::string> columns;  // after the name, as given
};

struct ClassList {
  std::vector<std::string> header;  // the header row's cells, the name's first; none without one
  std::vector<ListedStudent> students;
};

// The list in the file's bytes: rows that hold no name are passed over.
ClassList ParseClassList(std::string_view bytes);

// The list in the file `name`, read again if it is caught mid-save; none
// where there is no such file. A FileError when it cannot be read, is no
// regular file or is past 4 MB (a school's 10,000 names take 1 MB).
std::optional<ClassList> ReadClassList(const std::string& name);

// The class list beside the file `name` (the journal, the questions): the
// same folder's spisok.txt.
std::string ClassListBeside(const std::string& name);

// The list in a table the register exported, its rows of cells: the name
// from the column a header names («ФИО», «Ученик»…), or from the columns
// «Фамилия», «Имя» and «Отчество» put together, or, with no header, the
// first; the other columns kept after it, in order.
ClassList ClassListFromRows(const std::vector<std::vector<std::string>>& rows);

// The list as text to save as spisok.txt: its header, then a student a
// line, the columns after «; », CR LF line ends.
std::string ClassListText(const ClassList& list);
