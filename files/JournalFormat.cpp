/*
 * Builds the journal's lines as text and encodes them last, and splits lines read back by the
 * position of spaces and digits. The parsers work on undecoded bytes without a line end and return
 * views into the caller's line, which must outlive the result. A line of another shape gives
 * nullopt.
 */
#include "JournalFormat.h"

#include <algorithm>

#include "Cp1251.h"

namespace JournalFormat {
namespace {

// The spaces between an answer's number and its option.
constexpr std::size_t kGap = 6;

// A number as a list item: a space where a minus would stand, the digits, a space.
std::string ListNumber(long value) {
  std::string item(1, value < 0 ? '-' : ' ');
  return item.append(std::to_string(value < 0 ? -value : value)).append(" ");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::string& HeaderBytes() {
  static const std::string bytes = Cp1251::EncodeLine(kRule) + Cp1251::EncodeLine(kColumns);
  return bytes;
}

const std::string& ColumnsBytes() {
  static const std::string bytes = Cp1251::Encode(kColumns);
  return bytes;
}

const std::string& FinalTitleBytes() {
  static const std::string bytes = Cp1251::Encode(kFinalTitle);
  return bytes;
}

std::string AnswerLine(long question, std::string_view option) {
  // ListNumber's trailing space and these five make the kGap spaces that ParseAnswer demands;
  // change them together.
  return Cp1251::EncodeLine(ListNumber(question) + "     " + std::string(option));
}

std::string FinalLines(std::string_view name, int grade) {
  return Cp1251::EncodeLine(kFinalTitle) + Cp1251::EncodeLine(std::string(name) + ListNumber(grade));
}

std::optional<Answer> ParseAnswer(std::string_view line) {
  std::size_t digitsEnd = 1;
  while (digitsEnd < line.size() && IsDigit(line[digitsEnd])) ++digitsEnd;
  // For " 3      2" digitsEnd is 2, six spaces follow and the option is "2". A negative number
  // starts with a minus and is refused; an empty option passes.
  if (line.empty() || line[0] != ' ' || digitsEnd == 1 || line.size() < digitsEnd + kGap ||
      std::any_of(line.begin() + static_cast<std::ptrdiff_t>(digitsEnd),
                  line.begin() + static_cast<std::ptrdiff_t>(digitsEnd + kGap), [](char c) { return c != ' '; })) {
    return std::nullopt;
  }
  Answer answer{line.substr(1, digitsEnd - 1), 0, line.substr(digitsEnd + kGap)};
  if (answer.number.size() <= 4) {
    for (const char digit : answer.number) answer.question = answer.question * 10 + (digit - '0');
  }
  return answer;
}

std::optional<Final> ParseFinal(std::string_view line) {
  if (line.size() < 3 || line.back() != ' ') return std::nullopt;
  // Searches back from before the closing space, so a name may itself hold spaces and digits:
  // "Anna 2 5 " gives "Anna 2" and "5".
  const std::size_t space = line.find_last_not_of("0123456789", line.size() - 2);
  if (space == std::string_view::npos || space == line.size() - 2 || line[space] != ' ') return std::nullopt;
  return Final{line.substr(0, space), line.substr(space + 1, line.size() - space - 2)};
}

}  // namespace JournalFormat
