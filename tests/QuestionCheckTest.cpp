/*
 * Runs a question-file checker over damaged variants of a sample file and compares the problems it
 * reports with the expected ones. Each case is built by editing the sample's bytes, then fed to
 * the checker piece by piece and finished to collect its problems. Every case runs twice, in tiny
 * and in large pieces, because the result must not depend on where reads split the data.
 */
#include "QuestionCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "QuestionFile.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

struct Expected {
  // Counted from 1; 0 marks a problem of the file as a whole, such as an empty one.
  long long line;
  // A fragment the message must contain, not its full wording.
  std::string says;
};

struct CheckCase {
  std::string name;
  std::string bytes;
  std::vector<Expected> problems;  // all of them, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

std::string Sample() { return ReadFile(SAMPLE_QUESTIONS); }

// The sample with line `line` (from 1) replaced by `text`, given in UTF-8.
std::string WithLine(long line, const std::string& text) {
  std::string bytes = Sample();
  std::size_t start = 0;
  // The sample must hold at least line - 1 CR LF pairs, since npos + 2 would wrap round to 1.
  for (long i = 1; i < line; ++i) start = bytes.find("\r\n", start) + 2;
  // The line's own CR LF stays, so the line count does not change.
  return bytes.replace(start, bytes.find("\r\n", start) - start, Cp1251::Encode(text));
}

const std::string kTooLong(300, 'x');  // the fake window below fits nothing this long

std::vector<CheckCase> CheckCases() {
  const std::string sample = Sample();
  std::string stray = Cp1251::Decode(sample);
  // The next byte is 0xD0, no continuation byte, so 0xC3 stands alone. The 31 characters before it
  // put it in column 32, counted in characters, not bytes.
  stray.insert(stray.find("восемь"), "\xC3");  // one Windows-1251 letter typed into UTF-8 text
  std::string mixed = sample;
  mixed.replace(mixed.find("\r\n"), 2, "\n");  // line 1 ends in a bare LF
  return {
      {"CleanFile", sample, {}},
      {"BareLfLineEnds", ReplaceAll(sample, "\r\n", "\n"), {{1, "LF"}}},
      {"MixedLineEnds", mixed, {{1, "смешаны"}, {59, "в файле 59 строк"}}},
      {"EmptyFile", "", {{0, "файл пуст"}}},
      {"ExtraEmptyLine", sample + "\r\n", {{61, "лишняя пустая строка"}}},
      {"FiftyNineLines", sample.substr(0, sample.rfind("\r\n", sample.size() - 3) + 2), {{59, "кратное 60"}}},
      {"KeyWithTrailingBlank", WithLine(1, "3 "), {{1, "лишний пробел"}}},
      {"KeyWithLeadingBlank", WithLine(7, " 2"), {{7, "лишний пробел"}}},
      {"KeyWithLeadingZero", WithLine(13, "01"), {{13, "лишний ноль"}}},
      {"KeyOfOtherText", WithLine(19, "Б"), {{19, "«Б»: это не номер варианта"}}},
      {"EmptyKey", WithLine(25, ""), {{25, "строка пуста"}}},
      {"EmptyQuestion", WithLine(2, ""), {{2, "текст вопроса 1"}}},
      {"EmptyOption", WithLine(60, ""), {{60, "вариант ответа 4 вопроса 10"}}},
      {"TwoBlocks", sample + WithLine(61 - 60, "1"), {{1, "только последний (строки 61–120)"}}},
      {"LooksLikeUtf8", Cp1251::Decode(sample), {{2, "UTF-8"}}},
      {"Utf8WithAStrayByte", stray, {{0, "в нём 1 байт не из UTF-8"}, {2, "столбец 32: байт 0xC3 не составляет"}}},
      {"CutOffInTheWindow", WithLine(44, kTooLong), {{44, "текст вопроса 8 не помещается"}}},
      {"NulByte", WithLine(3, std::string("54\0", 3)), {{3, "нулевой байт"}}},
      {"UnassignedByte", WithLine(8, "Столица\u0098"), {{8, "байт 0x98"}}},
      {"NoLineEndsAtAll", std::string(QuestionReader::kMaxBlockBytes + 10, 'x'), {{0, "это не файл вопросов"}}},
  };
}

class CheckQuestionsTest : public ::testing::TestWithParam<CheckCase> {};

// Small chunks put line ends, CR LF pairs and UTF-8 sequences across the edges of reads.
std::vector<Problem> CheckInChunks(const std::string& bytes, std::size_t chunk) {
  QuestionCheck check("vopros.txt", [](int, const std::string& text) { return text.size() < kTooLong.size(); });
  // A false from Feed ends the feeding early, yet Finish is still called for the problems.
  for (std::size_t at = 0; at < bytes.size() && check.Feed(std::string_view(bytes).substr(at, chunk)); at += chunk) {
  }
  return check.Finish();
}

TEST_P(CheckQuestionsTest, FindsWhatWillNotWork) {
  const CheckCase& c = GetParam();
  const std::vector<Problem> problems = CheckInChunks(c.bytes, 7);
  EXPECT_EQ(CheckInChunks(c.bytes, 1 << 16).size(), problems.size());
  // Stops here on a mismatch, as the loop indexes both lists.
  ASSERT_EQ(problems.size(), c.problems.size()) << (problems.empty() ? "" : problems.front().message);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].line, c.problems[i].line) << problems[i].message;
    EXPECT_NE(problems[i].message.find(c.problems[i].says), std::string::npos) << problems[i].message;
  }
}

// Case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, CheckQuestionsTest, ::testing::ValuesIn(CheckCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
