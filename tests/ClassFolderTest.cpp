// A class taking the test together in one folder: many writer processes,
// each one student's whole test, answering in random turns while some are
// killed at random. Every answer the report gives must be its own student's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "JournalReport.h"
#include "JournalWriter.h"
#include "ResultsJournal.h"
#include "RunIndex.h"
#include "TempFolder.h"
#include "TestSystem.h"

namespace {

TEST(ClassFolder, EveryAnswerOfAClassWithKillsIsItsOwnStudents) {
  constexpr int kStudents = 25;
  for (unsigned round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFolder folder(TempFolder::Where::Memory);
    std::mt19937 random(round);
    std::vector<std::unique_ptr<ChildProcess>> students;
    for (int s = 0; s < kStudents; ++s) {
      students.push_back(std::make_unique<ChildProcess>(
          HelperProgram("journal_writer"),
          std::vector<std::string>{"student", "Student-" + std::to_string(s), std::to_string(round * 100 + s)}));
      ASSERT_TRUE(students.back()->Started());
    }
    for (const auto& student : students) ASSERT_TRUE(student->ReadByte()) << "a student was not ready";
    WriteFile("go", "");
    // A third of them are killed at a random moment of their test.
    std::vector<bool> killed(kStudents, false);
    for (int s = 0; s < kStudents; s += 3) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
      students[s]->Kill();
      killed[s] = true;
    }
    for (int s = 0; s < kStudents; ++s) {
      bool wasKilled = false;
      const std::string said = students[s]->Reap(wasKilled);
      if (!killed[s]) {
        EXPECT_EQ(said.size(), 12U) << "student " << s << " did not finish by itself";
      }
    }
    const std::string journal = ReadFile(ResultsJournal::kFileName);
    const JournalReading reading = ReadJournal(journal, ReadFile(RunIndex::kFileName), 4096);
    // The tests overlapped: the journal alone cannot tell whose most answers are.
    std::size_t alone = 0;
    for (const JournalTest& test : ReadJournal(journal).tests) alone += test.answers.size();
    EXPECT_LT(alone, 100U);
    // A kill between the journal's write and the index's leaves its one line
    // placed as a journal alone places it. An answer to question 1 then starts
    // a test of its own, with no name: its student's test has no other line.
    // A final whose test cannot be told goes to a test of its own, with no
    // answers. Neither is ever given to another student's test.
    const auto namedTest = [&](const std::string& name) {
      return std::any_of(reading.tests.begin(), reading.tests.end(), [&](const JournalTest& t) { return t.name == name; });
    };
    std::vector<std::string> killedNames;
    for (int s = 0; s < kStudents; ++s) {
      if (killed[s]) killedNames.push_back("Student-" + std::to_string(s));
    }
    int placedAlone = 0;
    int finished = 0;
    for (const JournalTest& test : reading.tests) {
      if (test.name.empty()) {
        ++placedAlone;
        ASSERT_EQ(test.answers.size(), 1U) << "a test with no name: " << CsvRow(test);
        EXPECT_EQ(test.grade, "") << CsvRow(test);
        EXPECT_TRUE(std::any_of(killedNames.begin(), killedNames.end(), [&](const std::string& name) {
          return !namedTest(name) && test.answers[0] == std::string(1, StudentOption(name, 1));
        })) << "no killed student without a test of their own answers this: " << CsvRow(test);
        continue;
      }
      ASSERT_TRUE(test.name.starts_with("Student-")) << CsvRow(test);
      const bool killedStudent = std::find(killedNames.begin(), killedNames.end(), test.name) != killedNames.end();
      if (killedStudent && !test.grade.empty() && test.answers.empty()) {
        ++placedAlone;
        continue;
      }
      EXPECT_EQ(test.note, "") << CsvRow(test);
      for (std::size_t q = 0; q < test.answers.size(); ++q) {
        // An answer line whose record was lost is placed by its number: at
        // worst its place stays empty, never another's answer fills it.
        if (!test.answers[q].empty()) {
          EXPECT_EQ(test.answers[q], std::string(1, StudentOption(test.name, static_cast<int>(q) + 1))) << CsvRow(test);
        }
      }
      if (test.grade.empty()) continue;
      ++finished;
      EXPECT_EQ(test.answers.size(), 10U) << CsvRow(test);
      EXPECT_EQ(std::count(test.answers.begin(), test.answers.end(), ""), 0) << CsvRow(test);
    }
    EXPECT_LE(placedAlone, static_cast<int>(killedNames.size()));
    EXPECT_GE(finished, kStudents - (kStudents + 2) / 3);
    EXPECT_LE(reading.tests.size(), static_cast<std::size_t>(kStudents));
  }
}

}  // namespace
