#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "OutputGuard.h"
#include "TextEncoding.h"

// A character of the input that Windows-1251 has no byte for.
class Unencodable : public std::runtime_error {
 public:
  Unencodable(long line, long column, const std::string& message)
      : std::runtime_error(message), line(line), column(column) {}
  long line;
  long column;
};

// Second pass: turns the input into what the program reads: Windows-1251,
// every line ended by CR LF (from CR LF, CR or LF), and no empty lines after
// the last but those that finish a block of 60 (an empty last option).
// Output goes to `out` a piece at a time. Throws Unencodable.
class QuestionFileConverter {
 public:
  QuestionFileConverter(bool utf8, std::function<void(std::string_view)> out);

  void Feed(std::string_view chunk);
  void Finish();

 private:
  void PutAll(std::string_view utf8);
  void Put(char32_t cp, std::string_view source);
  void Emit(std::string_view bytes);

  bool utf8_;
  std::function<void(std::string_view)> out_;
  Utf8Chunks chunks_;
  std::string pending_;
  bool wroteText_ = false;
  long long heldBreaks_ = 0;  // line ends not written until text follows them
  long long lines_ = 0;       // lines written, each with its line end
  TextPlace place_;
};

// Both passes over bytes in memory (UTF-16 with its mark too).
std::string ToQuestionFileBytes(const std::string& input);

// Whether what the converter wrote (Windows-1251, every line ended by CR LF)
// is a question file: whole blocks of 60 lines, each record's first line one
// digit from 1 to 4. No line of a journal, a page or a bank is such a digit
// by itself, so text that passes is questions and nothing else. Fed in
// pieces; only the start of the line being read is kept.
class QuestionFileShape {
 public:
  void Feed(std::string_view bytes);
  // What makes it no question file, for a message ("строка 1 — «---…», а…");
  // none when it is one.
  std::optional<std::string> Fault() const;

 private:
  void EndLine();

  long long lines_ = 0;
  std::string line_;  // the start of the line being read
  bool cut_ = false;  // the line is longer than what is kept of it
  std::optional<std::string> fault_;
};

// A question file, in any encoding the converter reads, for the output guard:
// a file whose text reads as whole blocks of questions.
OwnKind QuestionFileKind();
