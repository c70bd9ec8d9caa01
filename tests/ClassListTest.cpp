/*
 * Follows a class list from its source to its use: parsing typed or exported text, matching the
 * names students type against it, and making a list from a table's rows. Names and ExpectList turn
 * a ClassList into plain values that a table of cases can state, and each case runs under a trace
 * with its description or typed name, so a failure tells which input broke.
 */
#include "ClassList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "FileError.h"
#include "StudentNames.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

// The line number goes before each name, so a miscounted line fails the comparison even when the
// names are right.
std::vector<std::string> Names(const ClassList& list) {
  std::vector<std::string> names;
  for (const ListedStudent& s : list.students) names.push_back(std::to_string(s.line) + " " + s.name);
  return names;
}

// The list is `header`, `names` (each with its line) and the first student's `columns`.
void ExpectList(const ClassList& list, const std::vector<std::string>& header, const std::vector<std::string>& names,
                const std::vector<std::string>& columns) {
  // The header counts the name's own column but a student's columns do not: a header of ФИО,
  // E-mail, Логин goes with two columns per student.
  EXPECT_EQ(list.header, header);
  EXPECT_EQ(Names(list), names);
  // Calling front() on an empty list is undefined, so this returns from the helper first; the
  // caller still goes on to its next case.
  ASSERT_FALSE(list.students.empty());
  EXPECT_EQ(list.students.front().columns, columns);
}

}  // namespace

// A list as a teacher types it or a register exports it: its encoding, its
// line ends, its columns, a header row or none.
TEST(ClassList, ReadsAListAsSchoolsKeepThem) {
  const std::string typed = "Иванова Мария\r\n  Петров Иван Сергеевич  \r\n\r\nСидорова Анна\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> header;
    std::vector<std::string> names;
    std::vector<std::string> columns;  // the first student's
  } lists[] = {
      {"typed in Notepad, a blank line and spaces about a name", typed, {},
       {"1 Иванова Мария", "2 Петров Иван Сергеевич", "4 Сидорова Анна"}, {}},
      {"saved in Windows-1251 with LF", Cp1251::Encode(ReplaceAll(typed, "\r\n", "\n")), {},
       {"1 Иванова Мария", "2 Петров Иван Сергеевич", "4 Сидорова Анна"}, {}},
      {"Notepad's «Юникод»", Utf16File(typed), {}, {"1 Иванова Мария", "2 Петров Иван Сергеевич", "4 Сидорова Анна"}, {}},
      {"a register's export: a header, ; between columns, an empty one kept",
       "\xEF\xBB\xBF" "ФИО;E-mail;Логин;\nИванова Мария;maria@school.ru;ivanova;\nПетров Иван;;petrov;\n",
       {"ФИО", "E-mail", "Логин", ""}, {"2 Иванова Мария", "3 Петров Иван"}, {"maria@school.ru", "ivanova", ""}},
      {"a column pasted from a spreadsheet, tabs and CR alone", "Фамилия Имя\tID\rИванова Мария\t1001\rПетров Иван\t1002\r",
       {"Фамилия Имя", "ID"}, {"2 Иванова Мария", "3 Петров Иван"}, {"1001"}},
      {"an English heading", "Name\nAnna Smith\n", {"Name"},
       {"2 Anna Smith"}, {}},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.what);
    ExpectList(ParseClassList(l.bytes), l.header, l.names, l.columns);
  }
  TempFolder folder;
  // A file that is not there gives an empty optional, while one that is too large throws.
  EXPECT_FALSE(ReadClassList("spisok.txt").has_value());
  WriteFile("spisok.txt", typed);
  EXPECT_EQ(Names(*ReadClassList("spisok.txt")).size(), 3u);
  // One byte over 4 MiB, 4194305 in all, must be refused with FileError.
  WriteFile("spisok.txt", std::string((4 << 20) + 1, 'a'));
  EXPECT_THROW(ReadClassList("spisok.txt"), FileError);
}

// Each rule of the matching, and the names it must not match.
TEST(ClassList, MatchesTypedNamesAsATeacherWould) {
  // Cases below name students by position here, from 0. The two named Кузнецов Олег differ only in
  // patronymic, and Зуев Лев and Зуев Лео only in the last letter, so that a typed name can fall
  // between two students.
  const ClassList list = ParseClassList(
      "Иванова Мария\nПетров Иван Сергеевич\nСеменов Артем\nСидорова Анна\nКузнецов Олег Петрович\n"
      "Кузнецов Олег Иванович\nЗуев Лев\nЗуев Лео\nОрлова-Штейн Ольга\n");
  const StudentNames names(list.students);
  using Kind = StudentNames::Match::Kind;
  // Listed ignores case, word order, extra spaces and ё against е, and allows a missing patronymic
  // when one student fits. Near is one letter off a single student: Ана lacks one letter of Анна,
  // while Аня needs two changes and is Unlisted. Леф is one letter from both Лев and Лео, so it is
  // Unlisted too; Ambiguous is for a name that fits several students without a typing slip. A
  // first name alone, or one with a patronymic, matches nobody.
  const struct {
    const char* typed;
    Kind kind;
    std::vector<int> students;
  } cases[] = {
      {"Иванова Мария", Kind::Listed, {0}},
      {"иванова мария", Kind::Listed, {0}},
      {"Мария Иванова", Kind::Listed, {0}},
      {"  Иванова   Мария ", Kind::Listed, {0}},
      {"Артём Семёнов", Kind::Listed, {2}},
      {"Петров Иван", Kind::Listed, {1}},
      {"Иван Петров Сергеевич", Kind::Listed, {1}},
      {"ОРЛОВА-ШТЕЙН ОЛЬГА", Kind::Listed, {8}},
      {"Сидорова Ана", Kind::Near, {3}},
      {"Сидорова Анны", Kind::Near, {3}},
      {"Иванов Мария", Kind::Near, {0}},
      {"Кузнецов Олег", Kind::Ambiguous, {4, 5}},
      {"Зуев Леф", Kind::Unlisted, {}},   // a letter from two names
      {"Сидорова Аня", Kind::Unlisted, {}},  // two letters
      {"Мария", Kind::Unlisted, {}},
      {"Иван Сергеевич", Kind::Unlisted, {}},
      {"", Kind::Unlisted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const StudentNames::Match match = names.Find(c.typed);
    EXPECT_EQ(match.kind, c.kind);
    EXPECT_EQ(match.students, c.students);
  }
  // The prompt's offer: the start of any word, in any order, in the list's order.
  EXPECT_EQ(names.Offer("ива", 10), (std::vector<int>{0, 1, 5}));  // Иванович too
  // Every typed piece must start some word of the name: "ив" alone would also fit Петров Иван, but
  // "мар" rules him out.
  EXPECT_EQ(names.Offer("мар ив", 10), (std::vector<int>{0}));
  EXPECT_EQ(names.Offer("семё", 10), (std::vector<int>{2}));
  // Two students fit, and the limit of 1 keeps the earlier one in the list.
  EXPECT_EQ(names.Offer("кузнецов олег", 1), (std::vector<int>{4}));
  EXPECT_EQ(names.Offer("   ", 10), (std::vector<int>{}));
  EXPECT_EQ(FoldedName("  Семёнов   АРТЁМ "), "семенов артем");
}

// A register's export made a list: the name from the columns its header
// names, whichever way it splits them, the rest kept; and the list saved
// reads back as it was.
TEST(ClassList, TakesTheNamesFromARegistersTable) {
  using Rows = std::vector<std::vector<std::string>>;
  const struct {
    const char* what;
    Rows rows;
    std::vector<std::string> header;
    std::vector<std::string> names;
    std::vector<std::string> columns;  // the first student's
  } tables[] = {
      {"a title, then the surname, the first name and the patronymic apart",
       {{"Список 7 «А»", "", ""}, {"№", "Фамилия", "Имя", "Отчество", "Логин"}, {"1", "Иванова", "Мария", "Петровна", "ivanova"},
        {"2", "Орлов", "Борис", "", "orlov"}},
       {"ФИО", "№", "Логин"}, {"3 Иванова Мария Петровна", "4 Орлов Борис"}, {"1", "ivanova"}},
      {"a column of whole names after an e-mail", {{"E-mail", "ФИО"}, {"m@school.ru", "Иванова Мария"}},
       {"ФИО", "E-mail"}, {"2 Иванова Мария"}, {"m@school.ru"}},
      {"no header: the first column is the name", {{"Иванова Мария", "1001", ""}, {"", "1002"}}, {}, {"1 Иванова Мария"}, {"1001"}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.what);
    const ClassList list = ClassListFromRows(t.rows);
    ExpectList(list, t.header, t.names, t.columns);
    const ClassList saved = ParseClassList(ClassListText(list));
    EXPECT_EQ(saved.header, list.header);
    // Stops the whole test on a differing count, since the loop indexes both lists by the saved
    // one's size.
    ASSERT_EQ(saved.students.size(), list.students.size());
    for (std::size_t s = 0; s < saved.students.size(); ++s) {
      EXPECT_EQ(saved.students[s].name, list.students[s].name);
      EXPECT_EQ(saved.students[s].columns, list.students[s].columns);
    }
  }
}
