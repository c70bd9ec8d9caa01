/*
 * Checks the whole grades table as one CSV text, built from a class list and a journal in memory.
 * The same journal is run without an answer key and with one, since the key adds a column to every
 * row.
 */
#include "ClassGrades.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassList.h"
#include "Cp1251.h"
#include "JournalReport.h"
#include "TestFiles.h"

// The register's table from a class list and a journal: each listed student
// once, in the list's order, however they typed their name, and the names on
// no list after them.
TEST(ClassGrades, GivesEachListedStudentOneRow) {
  const ClassList list = ParseClassList(
      "ФИО;E-mail;Логин\nИванова Мария;maria@school.ru;ivanova\nПетров Иван Сергеевич;;petrov\nСидорова Анна;anna@school.ru;\n"
      "Кузнецов Олег Петрович;;\nКузнецов Олег Иванович;;\nОрлов Павел;=cmd|' /C calc'!A0;\n");
  // The first run holds two finished tests by one student under two spellings: grade 4 with ten
  // answers of 1, then grade 3 with ten of 2. The later runs give a misspelt name, one that fits
  // two listed students, one on no list, and an unfinished test, which must add no row.
  const std::string journal = JournalHeader() + AnswerLines("1111111111") + FinalLines("иванова мария", 4) +
                              AnswerLines("2222222222") + FinalLines("Мария  Иванова", 3) +
                              JournalHeader() + AnswerLines("1111111111") + FinalLines("Сидорова Ана", 5) +
                              JournalHeader() + AnswerLines("1111111111") + FinalLines("Кузнецов Олег", 4) +
                              JournalHeader() + AnswerLines("1111111111") + FinalLines("Гость", 2) +
                              JournalHeader() + AnswerLines("111");  // closed: no name in a journal without an index
  const QuestionTable questions = LoadQuestionBytes(QuestionFileBytes("1"), "vopros.txt");
  const AnswerKey key(questions);
  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed);
    ClassGrades grades(list, keyed ? &key : nullptr);
    for (const JournalTest& test : ReadJournal(journal).tests) grades.Add(test);
    const std::string right = keyed ? "Верных ответов," : "";
    // Иванова's row shows the later test, not the better one: grade 3 and, with the key, 0 right,
    // then 2 finished tests and a best grade of 4. The login starting with = gets an apostrophe in
    // front, so that a spreadsheet takes it as text and not as a formula. The last note is quoted
    // because it contains a comma.
    EXPECT_EQ(grades.Csv(),
              "ФИО,E-mail,Логин,Оценка," + right + "Законченных тестов,Лучшая оценка,Замечание\r\n" +
                  "Иванова Мария,maria@school.ru,ivanova,3," + (keyed ? "0," : "") + "2,4,\r\n" +
                  "Петров Иван Сергеевич,,petrov,," + (keyed ? "," : "") + "0,,не проходил(а)\r\n" +
                  "Сидорова Анна,anna@school.ru,,5," + (keyed ? "10," : "") + "1,5,имя набрано с ошибкой: «Сидорова Ана»\r\n" +
                  "Кузнецов Олег Петрович,,,," + (keyed ? "," : "") + "0,,не проходил(а)\r\n" +
                  "Кузнецов Олег Иванович,,,," + (keyed ? "," : "") + "0,,не проходил(а)\r\n" +
                  "Орлов Павел,'=cmd|' /C calc'!A0,,," + (keyed ? "," : "") + "0,,не проходил(а)\r\n" +
                  "Гость,,,2," + (keyed ? "10," : "") + "1,2,нет в списке\r\n" +
                  "Кузнецов Олег,,,4," + (keyed ? "10," : "") +
                  "1,4,\"подходит к нескольким в списке: «Кузнецов Олег Петрович», «Кузнецов Олег Иванович»\"\r\n");
  }
}
