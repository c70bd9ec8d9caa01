#include "Convert.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Cp1251.h"
#include "TestFiles.h"

namespace {

// Both passes fed a few bytes at a time, as the tool reads a file: marks, CR LF
// pairs and UTF-8 sequences fall across the edges of chunks.
std::string ConvertInChunks(const std::string& input, std::size_t chunk) {
  EncodingGuess guess;
  for (std::size_t at = 0; at < input.size() && guess.Feed(std::string_view(input).substr(at, chunk)); at += chunk) {
  }
  guess.Finish();
  std::string out;
  QuestionFileConverter converter(guess.Utf8(), [&out](std::string_view piece) { out.append(piece); });
  for (std::size_t at = 0; at < input.size(); at += chunk) converter.Feed(std::string_view(input).substr(at, chunk));
  converter.Finish();
  return out;
}

TEST(ToQuestionFileBytes, GivesTheProgramsFormFromAnyCommonOne) {
  const std::string target = QuestionFileBytes("2", "Сколько ног у паука?");
  const std::string utf8 = Cp1251::Decode(target);
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"already right", target},
      {"UTF-8, LF", ReplaceAll(utf8, "\r\n", "\n")},
      {"UTF-8, CR LF, byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-8, CR", ReplaceAll(utf8, "\r\n", "\r")},
      {"Windows-1251, LF, no final line end", ReplaceAll(target, "\r\n", "\n").substr(0, target.size() - 61)},
      {"empty lines at the end", ReplaceAll(utf8, "\r\n", "\n") + "\n\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToQuestionFileBytes(c.input), target) << c.name;
    for (const std::size_t chunk : {1, 2, 5}) EXPECT_EQ(ConvertInChunks(c.input, chunk), target) << c.name << ", chunks of " << chunk;
  }
}

// Empty lines at the end that belong to the last block are its last fields:
// the converted file must still load, and as the original would.
TEST(ToQuestionFileBytes, KeepsTheEmptyLastLinesOfABlock) {
  const std::string sample = QuestionFileBytes("2");
  const std::string emptyLast = sample.substr(0, sample.size() - Cp1251::Encode("ответ 4\r\n").size()) + "\r\n";
  const std::string emptyTwo =
      sample.substr(0, sample.size() - Cp1251::Encode("ответ 3\r\nответ 4\r\n").size()) + "\r\n\r\n";
  const struct {
    const char* name;
    std::string input;
    std::string expected;
  } cases[] = {
      {"an empty last option", emptyLast, emptyLast},
      {"two empty last options, LF", ReplaceAll(emptyTwo, "\r\n", "\n"), emptyTwo},
      {"a block and an empty line more", sample + "\r\n", sample},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToQuestionFileBytes(c.input), c.expected) << c.name;
    EXPECT_EQ(ConvertInChunks(c.input, 3), c.expected) << c.name << ", in chunks";
  }
}

// A UTF-8 file with a stray byte or two is UTF-8 still: the stray bytes are
// found, with their places, and are not taken for Windows-1251 letters.
TEST(EncodingGuess, TellsAFewStrayBytesFromWindows1251) {
  const std::string utf8 = Cp1251::Decode(QuestionFileBytes("1", "Сколько ног у паука?"));
  std::string oneStray = utf8;
  oneStray.insert(oneStray.find("паука") + 4, 1, '\xC3');  // a Windows-1251 "Г" typed into the UTF-8 text
  const struct {
    const char* name;
    std::string bytes;
    EncodingGuess::Encoding encoding;
    std::vector<std::pair<long, long>> places;  // line and column of each stray byte
  } cases[] = {
      {"UTF-8", utf8, EncodingGuess::Encoding::Utf8, {}},
      {"Latin only", "1\r\nabc\r\n", EncodingGuess::Encoding::Utf8, {}},
      {"Windows-1251", QuestionFileBytes("1", "Сколько ног у паука?"), EncodingGuess::Encoding::Cp1251, {}},
      {"UTF-8 with one stray byte", oneStray, EncodingGuess::Encoding::Utf8WithStrayBytes, {{2, 17}}},
      {"UTF-8 cut inside its last letter", utf8.substr(0, utf8.rfind("ответ") + 1),
       EncodingGuess::Encoding::Utf8WithStrayBytes, {{60, 1}}},
  };
  for (const auto& c : cases) {
    EncodingGuess guess;
    guess.Feed(c.bytes);
    guess.Finish();
    EXPECT_EQ(guess.Result(), c.encoding) << c.name;
    if (c.encoding != EncodingGuess::Encoding::Utf8WithStrayBytes) continue;
    std::vector<std::pair<long, long>> places;
    for (const StrayByte& b : guess.StrayBytes()) places.emplace_back(b.line, b.column);
    EXPECT_EQ(places, c.places) << c.name;
  }
}

TEST(ToQuestionFileBytes, StopsAtACharacterTheCodePageLacks) {
  try {
    ToQuestionFileBytes("1\nВопрос\nДа — ✓\n");
    FAIL() << "the conversion should have stopped";
  } catch (const Unencodable& e) {
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.column, 6);
    EXPECT_NE(std::string(e.what()).find("U+2713"), std::string::npos) << e.what();
  }
}

}  // namespace
