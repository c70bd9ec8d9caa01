/*
 * Checks the journal test_rez.txt by the exact bytes that each write leaves in it, and by the
 * error text when a write is refused. The first tests cover the form of each line, the repair of
 * an unfinished ending and two threads writing at once. The failure tests put something in the
 * journal's place, or limit the file's size, and pass the write to ExpectFailureMessage. The
 * journal is opened by a relative name, so the TempFolder must exist before the first write.
 */
#include "ResultsJournal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "FileError.h"
#include "TestSystem.h"
#include "TempFolder.h"

namespace {

const std::string kHeader =
    "---------------------------\r\n"
    "\xB9 \xE2\xEE\xEF\xF0\xEE\xF1\xE0    -   \xEE\xF2\xE2\xE5\xF2\r\n";  // "№ вопроса    -   ответ"
// Windows-1251 for "Окончательный результат"; WriteFinal puts this title on a line of its own
// above the name and grade.
const std::string kFinalTitle = "\xCE\xEA\xEE\xED\xF7\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9 \xF0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\r\n";

struct LineCase {
  const char* name;
  // Held as a function so that the write runs only once the case's own folder exists.
  std::function<void()> write;
  std::string bytes;
};

TEST(ResultsJournal, WritesEachKindOfLineByteForByte) {
  // Six spaces part the number from the option whatever the number's width, so 10 makes the line
  // one byte longer. In a name each CR and each LF becomes one space, which keeps the record on
  // one line: "a\r\nb\nc" gives "a  b c". A character outside the code page becomes a single
  // question mark, though ë is two bytes in UTF-8.
  const LineCase cases[] = {
      {"header", [] { ResultsJournal::WriteHeader(""); }, kHeader},
      {"first answer", [] { ResultsJournal::WriteAnswer(1, "3"); }, " 1      3\r\n"},
      {"tenth answer", [] { ResultsJournal::WriteAnswer(10, "4"); }, " 10      4\r\n"},
      {"final", [] { ResultsJournal::WriteFinal("Иванов Ёж", 4); }, kFinalTitle + "\xC8\xE2\xE0\xED\xEE\xE2 \xA8\xE6 4 \r\n"},
      {"empty name", [] { ResultsJournal::WriteFinal("", 5); }, kFinalTitle + " 5 \r\n"},
      {"name with line breaks", [] { ResultsJournal::WriteFinal("a\r\nb\nc", 2); }, kFinalTitle + "a  b c 2 \r\n"},
      {"name outside the code page", [] { ResultsJournal::WriteFinal("Zoë", 3); }, kFinalTitle + "Zo? 3 \r\n"},
  };
  for (const LineCase& c : cases) {
    TempFolder folder;
    c.write();
    EXPECT_EQ(ReadFile("test_rez.txt"), c.bytes) << c.name;
  }
}

// What a killed writer may have left at the end, and how the next line starts.
TEST(ResultsJournal, AppendsOnALineOfItsOwn) {
  // Only the missing part of the ending is added: CR and LF after "earl", but just the LF after
  // "earlier\r". The one-byte file is shorter than an ending, so looking at the last two bytes
  // must allow for that.
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"whole lines", "earlier\r\n", "earlier\r\n 2      1\r\n"},
      {"a torn line", "earl", "earl\r\n 2      1\r\n"},
      {"torn between CR and LF", "earlier\r", "earlier\r\n 2      1\r\n"},
      {"one byte", "e", "e\r\n 2      1\r\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFile("test_rez.txt", c.before);
    ResultsJournal::WriteAnswer(2, "1");
    EXPECT_EQ(ReadFile("test_rez.txt"), c.after) << c.name;
  }
}

// Two copies of the program answering at once (here two threads, each with
// its own opening of the journal per line) never mix their lines.
TEST(ResultsJournal, WritersAtTheSameTimeKeepEveryLineWhole) {
  TempFolder folder;
  constexpr int kLines = 300;
  const auto answer = [](const char* option) {
    // The question number runs from 1 to 10 and over again; the option alone tells which thread
    // wrote a line.
    for (int i = 0; i < kLines; ++i) ResultsJournal::WriteAnswer(static_cast<std::int16_t>(i % 10 + 1), option);
  };
  std::thread first(answer, "1");
  std::thread second(answer, "4");
  first.join();
  second.join();
  const std::string journal = ReadFile("test_rez.txt");
  int lines[2] = {0, 0};
  for (std::size_t start = 0; start < journal.size();) {
    const std::size_t end = journal.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "unfinished last line";
    const std::string line = journal.substr(start, end - start);
    // The shortest whole line, such as " 1      1", has 9 characters, so anything of 8 or fewer is
    // a fragment.
    ASSERT_TRUE(line.size() > 8 && line.front() == ' ' && (line.back() == '1' || line.back() == '4')) << line;
    // Index 0 counts the thread that answers 1, and index 1 the one that answers 4; the totals
    // below would show a lost or doubled line.
    ++lines[line.back() == '4'];
    start = end + 2;
  }
  EXPECT_EQ(lines[0], kLines);
  EXPECT_EQ(lines[1], kLines);
}

// The message names the file and its folder, says why, and says what the
// failure means for the test: one at its start is not begun.
void ExpectFailureMessage(const std::function<void()>& write, const std::string& reason,
                          const char* meaning = "Ответы больше не записываются.") {
  try {
    write();
    // FAIL returns from this helper only, so the caller goes on with its own checks and cleanup.
    FAIL() << "the write should have failed";
  } catch (const FileError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("«test_rez.txt»"), std::string::npos) << message;
    EXPECT_NE(message.find(CurrentFolder()), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find(meaning), std::string::npos) << message;
    EXPECT_EQ(message.find("место"), std::string::npos) << "no disk is full here: " << message;
  }
}

TEST(ResultsJournalFailure, AFolderInPlaceOfTheJournal) {
  TempFolder folder;
  std::filesystem::create_directory("test_rez.txt");
  // The header is the first write of a test, hence the other meaning: nothing has been answered
  // yet.
  ExpectFailureMessage([] { ResultsJournal::WriteHeader(""); }, "папка", "Тест не начат: его ответы некуда записать.");
}

// A folder every student may write to: the journal is never reached through a
// link, nor anything but a regular file, and refusing one never waits.
TEST(ResultsJournalFailure, RefusesWhatIsNotAPlainFile) {
  const struct {
    const char* name;
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {"a link to another file", [] { WriteFile("other.txt", "someone else's\n");
         PlantLink("other.txt", "test_rez.txt"); },
       "символическая ссылка"},
      {"a dangling link", [] { PlantLink("elsewhere.txt", "test_rez.txt"); }, "символическая ссылка"},
      {"a FIFO with no reader", [] { PlantFifo("test_rez.txt"); }, "не обычный файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.plant();
    // A skip raised inside a planting helper ends only that helper, so the loop has to ask for it.
    if (IsSkipped()) continue;
    ExpectFailureMessage([] { ResultsJournal::WriteAnswer(1, "1"); }, c.reason);
    // Opening a dangling link for writing could create its target, so the target must still be
    // absent.
    EXPECT_FALSE(std::filesystem::exists("elsewhere.txt"));
    if (std::filesystem::exists("other.txt")) {
      EXPECT_EQ(ReadFile("other.txt"), "someone else's\n");
    }
  }
}

TEST(ResultsJournalFailure, AWriteCutShortLeavesEarlierLinesWhole) {
  TempFolder folder;
  const std::string earlier = kHeader + " 1      2\r\n";
  WriteFile("test_rez.txt", earlier);
  // The new line needs 11 bytes and only 4 fit, so the write stops partway through it.
  LimitFileSize(static_cast<long long>(earlier.size()) + 4);
  if (IsSkipped()) return;
  ExpectFailureMessage([] { ResultsJournal::WriteAnswer(2, "3"); }, "слишком велик");
  // Lifted before anything else is done, so that the limit does not carry over into later tests.
  LiftFileSizeLimit();
  // The 4 bytes that fitted must be gone too, not left as a torn line.
  EXPECT_EQ(ReadFile("test_rez.txt"), earlier);
}

}  // namespace
