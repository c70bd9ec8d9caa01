/*
 * Checks ReadJournal, which turns the raw bytes of a results journal into tests and warnings, and
 * the CSV functions that print those tests as rows. Journals are built in memory from header,
 * answer and final lines, so no case touches the disk. The cases go from orderly runs to
 * overlapping windows, randomly shuffled ones and damaged text. Expected rows are compared as
 * whole text, so a missing or extra row, comma or remark fails as surely as a wrong answer.
 */
#include "JournalReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "TestFiles.h"

namespace {

// Builds one answer line by itself, so that lines of several windows can be interleaved one at a
// time. Answer(3, '1') gives a space, 3, six spaces, 1 and CR LF.
std::string Answer(int question, char option) {
  return std::string(" ").append(std::to_string(question)).append("      ").append(1, option).append("\r\n");
}

TEST(JournalReport, ListsEveryTestOfEveryRun) {
  const std::string journal = JournalHeader() + AnswerLines("1234123412") + FinalLines("Анна", 3) +  // run 1, test 1
                              AnswerLines("4444444444") + FinalLines("Анна", 2) +                   // its repeat
                              JournalHeader() + AnswerLines("123") +                                // closed mid-test
                              JournalHeader() + Cp1251::Encode("что-то не то\r\n") +
                              AnswerLines("1111111111") + FinalLines("Иванов, Пётр \"Петя\"", 5) +
                              FinalLines("", 4).substr(0, 25);  // a final title cut off from its line
  const JournalReading reading = ReadJournal(journal);
  // The first number counts headers and the second counts tests under one header: a repeat writes
  // no new header, so it is 1,2. The run closed after three answers still fills all 15 columns,
  // with blanks, and the cut-off title adds no row.
  EXPECT_EQ(ToCsv(reading.tests),
            "запуск,тест,имя,ответ 1,ответ 2,ответ 3,ответ 4,ответ 5,ответ 6,ответ 7,ответ 8,ответ 9,ответ 10,оценка,"
            "замечание\r\n"
            "1,1,Анна,1,2,3,4,1,2,3,4,1,2,3,\r\n"
            "1,2,Анна,4,4,4,4,4,4,4,4,4,4,2,\r\n"
            "2,1,,1,2,3,,,,,,,,,\r\n"
            "3,1,\"Иванов, Пётр \"\"Петя\"\"\",1,1,1,1,1,1,1,1,1,1,5,\r\n");
  ASSERT_EQ(reading.warnings.size(), 2u);
  EXPECT_EQ(reading.warnings[0].line, 34);
  EXPECT_NE(reading.warnings[0].message.find("что-то не то"), std::string::npos);
  EXPECT_EQ(reading.warnings[1].line, 47);
}

struct OverlapCase {
  const char* name;
  std::string journal;
  std::vector<std::string> rows;  // CSV rows without the header
};

// Tests of two windows in one folder, written line by line as they would be.
TEST(JournalReport, PlacesAnAnswerOnlyWhereTheJournalShowsWhoseItIs) {
  std::string interleaved = JournalHeader() + JournalHeader();  // Anna and Boris start together
  // Anna has answered three questions before Boris starts, so the two never wait on the same
  // number. The loop below pairs her 4 with his 2, and so on to her 10 with his 8, which lets
  // question numbers alone tell the answers apart.
  std::string lagging = JournalHeader() + Answer(1, '1') + Answer(2, '1') + Answer(3, '1') + JournalHeader() + Answer(1, '2');
  for (int q = 1; q <= 10; ++q) interleaved += Answer(q, '1') + Answer(q, '2');
  for (int q = 4; q <= 10; ++q) lagging += Answer(q, '1') + Answer(q - 2, '2');
  lagging += FinalLines("Анна", 5) + Answer(9, '2') + Answer(10, '2') + FinalLines("Борис", 2);
  // Anna's final goes in just before Boris's tenth answer, so the two tests still overlap when she
  // finishes. Both windows reach each question together, hence either answer could be either
  // student's and the report leaves them blank.
  interleaved.insert(interleaved.size() - Answer(10, '2').size(), FinalLines("Анна", 5));
  interleaved += FinalLines("Борис", 2);
  const std::string ambiguous = "тест шёл одновременно с другим; ответы нельзя отличить от чужих и не указаны";
  const std::string placed = "тест шёл одновременно с другим; ответы отнесены к нему по номерам вопросов";
  const OverlapCase cases[] = {
      {"a window closed mid-test, then a new start",
       JournalHeader() + AnswerLines("123") + JournalHeader() + AnswerLines("4444444444") + FinalLines("Вера", 2),
       {"1,1,,1,2,3,,,,,,,,,", "2,1,Вера,4,4,4,4,4,4,4,4,4,4,2,"}},
      {"a line torn by a kill, ended by the next start",
       JournalHeader() + AnswerLines("12") + Cp1251::Encode("Оконча\r\n") + JournalHeader() + AnswerLines("3333333333") +
           FinalLines("Вера", 2),
       {"1,1,,1,2,,,,,,,,,,", "2,1,Вера,3,3,3,3,3,3,3,3,3,3,2,"}},
      {"answers at the same questions in turn", interleaved,
       {"2,1,Анна,,,,,,,,,,,5," + ambiguous, "2,2,Борис,,,,,,,,,,,2," + ambiguous}},
      {"one window always ahead", lagging,
       {"1,1,Анна,1,1,1,1,1,1,1,1,1,1,5," + placed, "2,1,Борис,2,2,2,2,2,2,2,2,2,2,2," + placed}},
      {"a grade whose answers are not there", JournalHeader() + FinalLines("Гриша", 4),
       {"1,1,Гриша,,,,,,,,,,,4,ответов этого теста в журнале нет"}},
  };
  for (const OverlapCase& c : cases) {
    std::string expected;
    for (const std::string& row : c.rows) expected += row + "\r\n";
    EXPECT_EQ(ToCsv(ReadJournal(c.journal).tests), CsvHeader() + expected) << c.name;
  }
}

// Many windows at once, their lines shuffled as the disk saw them: every test
// keeps its name and grade, and any answer shown is that student's own.
TEST(JournalReport, ManyWindowsAtOnceNeverMixAnswers) {
  constexpr int kStudents = 20;
  // Gives 1 to 4 by student and question, so the expected answer can be worked out again from the
  // name alone: student 0 answers 2 to question 1, student 3 answers 1.
  const auto option = [](int student, int question) { return static_cast<char>('1' + (student + question) % 4); };
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<std::string>> streams(kStudents);
    for (int s = 0; s < kStudents; ++s) {
      streams[s].push_back(JournalHeader());
      for (int q = 1; q <= 10; ++q) streams[s].push_back(Answer(q, option(s, q)));
      std::string name = "S";
      streams[s].push_back(FinalLines(name.append(std::to_string(s)), 2 + s % 4));
    }
    std::string journal;
    std::vector<std::size_t> next(kStudents, 0);
    // Draws a student at random and appends that stream's next piece, which keeps each student's
    // own order while mixing the windows. A finished stream is skipped when drawn again, and left
    // falls once per stream, so the loop ends when all pieces are written. A final is one piece,
    // so its two lines stay together.
    for (int left = kStudents; left > 0;) {
      const auto s = std::uniform_int_distribution<int>(0, kStudents - 1)(random);
      if (next[s] == streams[s].size()) continue;
      journal += streams[s][next[s]++];
      if (next[s] == streams[s].size()) --left;
    }
    const JournalReading reading = ReadJournal(journal);
    ASSERT_EQ(reading.tests.size(), static_cast<std::size_t>(kStudents)) << "seed " << seed;
    for (const JournalTest& test : reading.tests) {
      // Must stop the test here on a mismatch, because std::stoi below throws on a name with no
      // number after its first letter.
      ASSERT_EQ(test.name.substr(0, 1), "S") << "seed " << seed;
      const int student = std::stoi(test.name.substr(1));
      EXPECT_EQ(test.grade, std::to_string(2 + student % 4)) << "seed " << seed;
      // Runs over the answers present, so a test whose answers could not be placed must hold none
      // at all: a blank entry would fail the comparison.
      for (std::size_t q = 0; q < test.answers.size(); ++q) {
        EXPECT_EQ(test.answers[q], std::string(1, option(student, static_cast<int>(q) + 1)))
            << "seed " << seed << ", " << test.name << ", question " << q + 1;
      }
    }
  }
}

TEST(JournalReport, CellsASpreadsheetWouldRunAreText) {
  // The apostrophe goes in front of the name before CSV quoting, so in the first case it stands
  // inside the outer quotes. A minus sign matters only at the start: Петя-2 stays as it is.
  const struct {
    std::string name;
    std::string cell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"@SUM(1+1)", "'@SUM(1+1)"},
      {"+7", "'+7"},
      {"-Петя", "'-Петя"},
      {"\tтаб", "'\tтаб"},
      {"Петя-2", "Петя-2"},
  };
  for (const auto& c : cases) {
    JournalTest test;
    test.run = 1;
    test.test = 1;
    test.name = c.name;
    // Twelve commas follow the name: ten blank answers, the grade and the remark.
    EXPECT_EQ(CsvRow(test), "1,1," + c.cell + ",,,,,,,,,,,,\r\n") << c.name;
  }
}

TEST(JournalReport, TakesTheLongestNameTheProgramWrites) {
  // Long, yet still under the 64 KB beyond which a line is reported instead of read, as the
  // 100000-byte one further down is.
  const std::string name(32767, 'x');
  const JournalReading reading = ReadJournal(JournalHeader() + AnswerLines("1111111111") + FinalLines(name, 5));
  ASSERT_EQ(reading.tests.size(), 1u);
  EXPECT_EQ(reading.tests[0].name, name);
  EXPECT_EQ(reading.tests[0].grade, "5");
}

// A journal whose CR LF became LF in a copy is still the journal it was,
// with one warning; a journal with both is read line by line as well.
TEST(JournalReport, ReadsAJournalWhoseLineEndsWereChanged) {
  const std::string journal = JournalHeader() + AnswerLines("1234123412") + FinalLines("Анна", 3) +
                              AnswerLines("4444444444") + FinalLines("Борис", 2);
  const std::string lf = ReplaceAll(journal, "\r\n", "\n");
  std::string mixed = journal;
  // Swaps only the first CR LF, two bytes, for a single LF, leaving the other line ends alone.
  mixed.replace(mixed.find("\r\n"), 2, 1, '\n');
  for (const std::string& changed : {lf, mixed}) {
    const JournalReading reading = ReadJournal(changed);
    EXPECT_EQ(ToCsv(reading.tests), ToCsv(ReadJournal(journal).tests));
    // One warning covers the whole journal, whether one line end changed or all of them.
    ASSERT_EQ(reading.warnings.size(), 1u);
    EXPECT_NE(reading.warnings[0].message.find("кончаются одним LF"), std::string::npos);
  }
}

// A quotation stays one visible line, whatever the line holds.
TEST(JournalReport, WarningsShowControlCharactersAsEscapes) {
  const JournalReading reading = ReadJournal(JournalHeader() + "a\x1B[31mb\tc\r\n");
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_NE(reading.warnings[0].message.find("«a\\x1B[31mb\\tc»"), std::string::npos) << reading.warnings[0].message;
}

TEST(JournalReport, WarningsQuoteOnlyTheStartOfALine) {
  const std::string junk(100000, 'z');
  const JournalReading reading = ReadJournal(JournalHeader() + junk + "\r\n" + std::string(500, 'y') + "\r\n");
  ASSERT_EQ(reading.warnings.size(), 2u);
  EXPECT_NE(reading.warnings[0].message.find("длиннее 64 КБ"), std::string::npos) << reading.warnings[0].message;
  // The limit is in bytes and includes the Russian wording around the quotation, so the
  // 500-character line can be quoted only in part, with an ellipsis marking the cut.
  EXPECT_LT(reading.warnings[1].message.size(), 200u);
  EXPECT_NE(reading.warnings[1].message.find("yyy…"), std::string::npos) << reading.warnings[1].message;
}

}  // namespace
