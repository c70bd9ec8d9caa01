/*
 * The slower path of Text: the apostrophe goes inside the quotes, inner quotes are doubled.
 */
#include "CsvLine.h"

void CsvLine::Quoted(std::string_view text, bool quoted, bool formula) {
  if (quoted) out_ += '"';
  if (formula) out_ += '\'';
  for (const char c : text) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  if (quoted) out_ += '"';
}
