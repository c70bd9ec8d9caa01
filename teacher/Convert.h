#pragma once

#include <stdexcept>
#include <string>

// A character of the input that Windows-1251 has no byte for.
class Unencodable : public std::runtime_error {
 public:
  Unencodable(long line, long column, const std::string& message)
      : std::runtime_error(message), line(line), column(column) {}
  long line;
  long column;
};

// Turns the bytes of a question file written in any common way (UTF-8 with or
// without a byte-order mark, or Windows-1251; CR LF, CR or LF line ends) into
// what the program reads: Windows-1251, every line ended by CR LF, and no
// empty lines after the last. Throws Unencodable.
std::string ToQuestionFileBytes(const std::string& input);
