#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// One line of a CSV file, as every CSV the tools print is written: cells
// between commas, quoted where needed, a cell a spreadsheet would run as a
// formula made text with a leading apostrophe, CR LF at the end. The cells
// are added to the caller's string, which a writer of many lines keeps.
class CsvLine {
 public:
  explicit CsvLine(std::string& out) : out_(out) {}

  // Text as it stands, made safe. A cell a spreadsheet would run as a
  // formula starts with one of =+-@, a TAB or a CR; a leading apostrophe
  // makes it text, as spreadsheets expect. (Inline: a report writes one a
  // cell, millions of them.)
  CsvLine& Text(std::string_view text) {
    Next();
    const char first = text.empty() ? '\0' : text[0];
    const bool formula = first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
    const bool quoted = std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (!formula && !quoted) {
      out_.append(text);
      return *this;
    }
    Quoted(text, quoted, formula);
    return *this;
  }
  // A number the program made, written as it is.
  CsvLine& Number(std::string_view digits) {
    Next();
    out_.append(digits);
    return *this;
  }
  void End() { out_.append("\r\n"); }

 private:
  void Next() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void Quoted(std::string_view text, bool quoted, bool formula);

  std::string& out_;
  bool first_ = true;
};
