#pragma once

#include <optional>
#include <string>
#include <string_view>

// The journal's lines, byte for byte as the journal holds them (Windows-1251,
// CR LF): the one place that knows their shapes, for the program that writes
// them, the reports that read them and the benchmarks that make them.
//
//   ---------------------------      a header, at each program start,
//   № вопроса    -   ответ           in two lines
//    N      K                        an answer: question N, option K
//   Окончательный результат          a final, in two lines:
//   NAME G                           the name as typed, the grade
namespace JournalFormat {

inline constexpr std::string_view kLineEnd = "\r\n";

// The first line of the header, and so of every journal; ASCII, so the same
// in either encoding.
inline constexpr std::string_view kRule = "---------------------------";

// The header's second line and the final's first, as text.
inline constexpr std::string_view kColumns = "№ вопроса    -   ответ";
inline constexpr std::string_view kFinalTitle = "Окончательный результат";

// As bytes: the whole header, the header's second line and the final's first, without their line ends.
const std::string& HeaderBytes();
const std::string& ColumnsBytes();
const std::string& FinalTitleBytes();

// An answer line with its line end: question `question`, option `option`.
std::string AnswerLine(long question, std::string_view option);
// The final's two lines with their ends, for the student `name` (UTF-8).
std::string FinalLines(std::string_view name, int grade);

// An answer line, without its line end, as its parts: the question's digits
// as written, their value (0 when there are more than four), and the option.
struct Answer {
  std::string_view number;
  long question = 0;
  std::string_view option;
};
std::optional<Answer> ParseAnswer(std::string_view line);

// The final's second line, without its line end, as the name's bytes and the grade's digits.
struct Final {
  std::string_view name;
  std::string_view grade;
};
std::optional<Final> ParseFinal(std::string_view line);

}  // namespace JournalFormat
