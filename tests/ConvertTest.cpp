#include "Convert.h"

#include <gtest/gtest.h>

#include <string>

#include "Cp1251.h"
#include "TestFiles.h"

namespace {

// Both passes fed a few bytes at a time, as the tool reads a file: marks, CR LF
// pairs and UTF-8 sequences fall across the edges of chunks.
std::string ConvertInChunks(const std::string& input, std::size_t chunk) {
  EncodingGuess guess;
  for (std::size_t at = 0; at < input.size() && guess.Feed(std::string_view(input).substr(at, chunk)); at += chunk) {
  }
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
