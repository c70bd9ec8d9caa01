/*
 * Checks how the bytes of a question file become ten records of six fields, and what the error
 * says when they cannot. The byte-level rules are rows of one table: each row is written to
 * vopros.txt and loaded, then either its listed fields are compared or the error text is searched
 * for its parts. Separate tests cover missing files, folders, devices, a save in progress and open
 * handles. Files go by relative names, so a test makes its TempFolder before it writes one.
 */
#include "QuestionFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <string>
#include <vector>

#include "FileError.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestSystem.h"

namespace {

// Lines "<tag><number>", numbered from 1, each followed by `eol`.
std::string NumberedLines(int count, const std::string& tag, const std::string& eol = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += tag + std::to_string(i) + eol;
  return text;
}

struct Expected {
  int record;
  int field;
  std::string text;
};

struct LoadCase {
  std::string name;
  std::string bytes;
  std::vector<Expected> fields;         // checked when the load succeeds
  std::vector<std::string> errorParts;  // non-empty: the load must fail, saying all of these
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LoadCase;
// without it a failure would show the object as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

std::vector<LoadCase> LoadCases() {
  constexpr std::size_t kReadChunk = 64 * 1024;
  // With 65535 letters the CR is the last byte of the chunk and its LF the first of the next. A
  // reader that forgot the CR between reads would give the second line as "\nL1".
  const std::string longLine(kReadChunk - 1, 'x');  // its CR ends the first read chunk
  const std::string firstLines = NumberedLines(59, "A");
  const std::string lastOfBlock(kReadChunk - 1 - firstLines.size(), 'z');  // so does this block's last CR
  // A CR ends a line, and an LF right after it belongs to that ending; any other LF is text. The
  // number of lines must be a multiple of 60, and the last 60 are used. An empty file passes with
  // empty fields. Text after the last ending counts as a line, but an ending at the very end
  // starts no new one. A file with bare LFs is thus a single line, and its error gives both
  // counts.
  return {
      {"SixtyLines", NumberedLines(60, "L"), {{1, 1, "L1"}, {1, 6, "L6"}, {2, 1, "L7"}, {10, 1, "L55"}, {10, 6, "L60"}}, {}},
      {"EmptyFile", "", {{1, 1, ""}, {5, 3, ""}, {10, 6, ""}}, {}},
      {"LastBlockWins", NumberedLines(60, "A") + NumberedLines(60, "B"), {{1, 1, "B1"}, {10, 6, "B60"}}, {}},
      {"LastLineWithoutTerminator", NumberedLines(59, "L") + "L60", {{10, 6, "L60"}}, {}},
      {"LoneCrEndsALine", NumberedLines(60, "L", "\r"), {{1, 2, "L2"}, {10, 6, "L60"}}, {}},
      {"MixedCrAndCrLf", NumberedLines(30, "L", "\r") + NumberedLines(30, "M", "\r\n"), {{5, 6, "L30"}, {6, 1, "M1"}}, {}},
      {"LfInsideALineIsText", "a\nb\r" + NumberedLines(59, "L"), {{1, 1, "a\nb"}, {1, 2, "L1"}}, {}},
      {"BlanksAndKeysKeptAsWritten", "1 \r  \xE2\xEE\xEF\xF0\xEE\xF1  \r" + NumberedLines(58, "L"), {{1, 1, "1 "}, {1, 2, "  вопрос  "}}, {}},
      {"CrLfSplitAcrossReads", longLine + "\r\n" + NumberedLines(59, "L"), {{1, 1, longLine}, {1, 2, "L1"}}, {}},
      {"BlockEndSplitAcrossReads", firstLines + lastOfBlock + "\r\n" + NumberedLines(60, "B"), {{1, 1, "B1"}, {10, 6, "B60"}}, {}},
      {"Windows1251Decoded", "\xB9 \xC0\xFF\r" + NumberedLines(59, "L"), {{1, 1, "№ Ая"}}, {}},
      {"FiftyNineLines", NumberedLines(59, "L"), {}, {"vopros.txt", "59 строк", "кратно 60"}},
      {"SixtyOneLines", NumberedLines(61, "L"), {}, {"61 строка", "кратно 60"}},
      {"ExtraEmptyLineAtEnd", NumberedLines(60, "L") + "\r\n", {}, {"61 строка", "лишняя пустая строка"}},
      {"BareLfLineEnds", NumberedLines(60, "L", "\n"), {},
       {"сохранён с концами строк LF", "видит в нём 1 строку, хотя строк в нём 60", "«Редакторе вопросов»",
        "proverka-check --convert vopros.txt"}},
      {"BareLfLineEndsAndALineShort", NumberedLines(59, "L", "\n"), {}, {"хотя строк в нём 59", "«Редакторе вопросов»"}},
  };
}

class LoadQuestionsTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  // gtest builds a new fixture for each case, so a case never finds the file of the one before.
  TempFolder folder_;
};

TEST_P(LoadQuestionsTest, ReadsAsTheFormatSays) {
  const LoadCase& c = GetParam();
  WriteFile("vopros.txt", c.bytes);
  if (c.errorParts.empty()) {
    // An exception here is left uncaught on purpose: gtest reports it as a failure of this case.
    const QuestionTable table = LoadQuestions("vopros.txt");
    for (const Expected& e : c.fields) {
      EXPECT_EQ(table.Field(e.record, e.field), e.text) << "record " << e.record << ", field " << e.field;
    }
    return;
  }
  try {
    LoadQuestions("vopros.txt");
    FAIL() << "the load should have failed";
  } catch (const FileError& e) {
    // The parts are looked for one by one, so their order and the words between them are free to
    // change.
    for (const std::string& part : c.errorParts) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
  }
}

// These names become part of the test names, so gtest needs them unique and made of plain letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, LoadQuestionsTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return info.param.name; });

// A classroom's folders have Cyrillic names, and so may a teacher's files.
TEST(LoadQuestionsFailure, NamesTheFileAndFolderWhenMissing) {
  TempFolder folder;
  EnterNewFolder("Класс 5Б");
  try {
    LoadQuestions("vopros.txt");
    FAIL() << "the load should have failed";
  } catch (const FileError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Не найден файл вопросов «vopros.txt»"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.Path()), std::string::npos) << message;
    // The closing quote shows that the quoted path ends with the innermost folder.
    EXPECT_NE(message.find("Класс 5Б»"), std::string::npos) << message;
  }
}

// Mid-test, a missing file may be a save that moved it aside: it is waited
// for, as a half-saved one is, and only then reported.
TEST(LoadQuestionsFailure, AFileMissingMidTestIsWaitedForThenReported) {
  TempFolder folder;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(LoadQuestions("vopros.txt", WhenMissing::WaitLikeASave), FileError);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  // The save lands after 200 ms, well inside the 900 ms that the load has just been shown to wait,
  // so the second load must succeed.
  std::thread saver([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WriteFile("vopros.txt", QuestionFileBytes("3"));
  });
  EXPECT_EQ(LoadQuestions("vopros.txt", WhenMissing::WaitLikeASave).Field(1, 1), "3");
  // A std::thread destroyed while still joinable ends the whole process.
  saver.join();
}

TEST(LoadQuestions, ReadsAFileWithACyrillicName) {
  TempFolder folder;
  EnterNewFolder("Класс 5Б");
  WriteFile("вопросы.txt", QuestionFileBytes("2"));
  EXPECT_EQ(LoadQuestions("вопросы.txt").Field(1, 1), "2");
}

TEST(LoadQuestionsFailure, RefusesADevice) {
  try {
    // No TempFolder is needed, as nothing is written.
    LoadQuestions(NullDevice());
    FAIL() << "the load should have failed";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("не обычный файл"), std::string::npos) << e.what();
  }
}

TEST(LoadQuestionsFailure, ReportsAFolderInPlaceOfTheFile) {
  TempFolder folder;
  std::filesystem::create_directory("vopros.txt");
  try {
    LoadQuestions("vopros.txt");
    FAIL() << "the load should have failed";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("папка"), std::string::npos) << e.what();
  }
}

TEST(LoadQuestionsFailure, LeavesNoFileOpen) {
  TempFolder folder;
  // With 59 lines the load fails only after reading the file, so the handle counts compare the
  // error path of a file that was really opened.
  WriteFile("vopros.txt", NumberedLines(59, "L"));
  const int before = OpenHandles();
  EXPECT_THROW(LoadQuestions("vopros.txt"), FileError);
  EXPECT_EQ(OpenHandles(), before);
}

TEST(SampleQuestions, AreTenWellFormedQuestions) {
  const QuestionTable table = LoadQuestions(SAMPLE_QUESTIONS);
  for (int record = 1; record <= QuestionTable::kRecords; ++record) {
    // The key is compared as text, so "1 " or "01" would fail here as well.
    const std::string& key = table.Field(record, QuestionTable::kKeyField);
    EXPECT_TRUE(key == "1" || key == "2" || key == "3" || key == "4") << "record " << record << ": " << key;
    for (int field = QuestionTable::kQuestionField; field <= QuestionTable::kFields; ++field) {
      EXPECT_FALSE(table.Field(record, field).empty()) << "record " << record << ", field " << field;
    }
  }
}

}  // namespace
