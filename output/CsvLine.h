#pragma once

#include <string>
#include <string_view>

// One line of a CSV file, as every CSV the tools print is written: cells
// between commas, quoted where needed, a cell a spreadsheet would run as a
// formula made text with a leading apostrophe, CR LF at the end. The cells
// are added to the caller's string, which a writer of many lines keeps.
class CsvLine {
 public:
  explicit CsvLine(std::string& out) : out_(out) {}

  // Text as it stands, made safe.
  CsvLine& Text(std::string_view text);
  // A number the program made, written as it is.
  CsvLine& Number(std::string_view digits);
  void End() { out_.append("\r\n"); }

 private:
  void Next();

  std::string& out_;
  bool first_ = true;
};
