#include "CsvLine.h"

#include <algorithm>

void CsvLine::Next() {
  if (!first_) out_ += ',';
  first_ = false;
}

CsvLine& CsvLine::Number(std::string_view digits) {
  Next();
  out_.append(digits);
  return *this;
}

// A cell a spreadsheet would run as a formula starts with one of these; a
// leading apostrophe makes it text, as spreadsheets expect.
CsvLine& CsvLine::Text(std::string_view text) {
  Next();
  const char first = text.empty() ? '\0' : text[0];
  const bool formula = first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
  const bool quoted = std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (!formula && !quoted) {
    out_.append(text);
    return *this;
  }
  if (quoted) out_ += '"';
  if (formula) out_ += '\'';
  for (const char c : text) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  if (quoted) out_ += '"';
  return *this;
}
