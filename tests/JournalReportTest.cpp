#include "JournalReport.h"

#include <gtest/gtest.h>

#include <string>

#include "Cp1251.h"
#include "TestFiles.h"

namespace {

TEST(JournalReport, ListsEveryTestOfEveryRun) {
  const std::string journal = JournalHeader() + AnswerLines("1234123412") + FinalLines("Анна", 3) +  // run 1, test 1
                              AnswerLines("4444444444") + FinalLines("Анна", 2) +                   // its repeat
                              JournalHeader() + AnswerLines("123") +                                // closed mid-test
                              JournalHeader() + Cp1251::Encode("что-то не то\r\n") +
                              AnswerLines("1111111111") + FinalLines("Иванов, Пётр \"Петя\"", 5) +
                              FinalLines("", 4).substr(0, 25);  // a final title cut off from its line
  const JournalReading reading = ReadJournal(journal);
  EXPECT_EQ(ToCsv(reading.tests),
            "запуск,тест,имя,ответ 1,ответ 2,ответ 3,ответ 4,ответ 5,ответ 6,ответ 7,ответ 8,ответ 9,ответ 10,оценка\r\n"
            "1,1,Анна,1,2,3,4,1,2,3,4,1,2,3\r\n"
            "1,2,Анна,4,4,4,4,4,4,4,4,4,4,2\r\n"
            "2,1,,1,2,3,,,,,,,,\r\n"
            "3,1,\"Иванов, Пётр \"\"Петя\"\"\",1,1,1,1,1,1,1,1,1,1,5\r\n");
  ASSERT_EQ(reading.warnings.size(), 2u);
  EXPECT_EQ(reading.warnings[0].line, 34);
  EXPECT_NE(reading.warnings[0].message.find("что-то не то"), std::string::npos);
  EXPECT_EQ(reading.warnings[1].line, 47);
}

TEST(JournalReport, AnswersOutOfOrderAreReportedNotPlaced) {
  const std::string journal = JournalHeader() + AnswerLines("12") + " 5      3\r\n" + AnswerLines("1");
  const JournalReading reading = ReadJournal(journal);
  ASSERT_EQ(reading.tests.size(), 2u);
  EXPECT_EQ(reading.tests[0].answers, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(reading.tests[1].answers, (std::vector<std::string>{"1"}));
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_EQ(reading.warnings[0].line, 5);
}

}  // namespace

namespace {

// A name is whatever the student typed or pasted, however long.
TEST(JournalReport, TakesANameOfAnyLength) {
  const std::string name(200000, 'x');
  const JournalReading reading = ReadJournal(JournalHeader() + AnswerLines("1111111111") + FinalLines(name, 5));
  ASSERT_EQ(reading.tests.size(), 1u);
  EXPECT_EQ(reading.tests[0].name, name);
  EXPECT_EQ(reading.tests[0].grade, "5");
}

}  // namespace
