#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A character of the input that Windows-1251 has no byte for.
class Unencodable : public std::runtime_error {
 public:
  Unencodable(long line, long column, const std::string& message)
      : std::runtime_error(message), line(line), column(column) {}
  long line;
  long column;
};

// UTF-8 text that arrives in chunks: each chunk gives the whole characters
// so far, keeping back a sequence the next chunk may finish, and a byte-order
// mark at the very start is dropped.
class Utf8Chunks {
 public:
  std::string_view Next(std::string_view chunk);
  bool SawByteOrderMark() const { return byteOrderMark_; }
  // What no chunk finished, once the input has ended.
  const std::string& Unfinished() const { return carry_; }

 private:
  std::string joined_;
  std::string carry_;
  bool started_ = false;
  bool byteOrderMark_ = false;
};

// First pass over a question file written in any common way: whether it is
// UTF-8 (it starts with a byte-order mark, or is well-formed UTF-8 throughout)
// or else Windows-1251.
class EncodingGuess {
 public:
  // False once the answer is known before the end.
  bool Feed(std::string_view chunk);
  bool Utf8() const;

 private:
  Utf8Chunks chunks_;
  bool valid_ = true;
};

// Second pass: turns the input into what the program reads: Windows-1251,
// every line ended by CR LF (from CR LF, CR or LF), and no empty lines after
// the last. Output goes to `out` a piece at a time. Throws Unencodable.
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
  bool afterCr_ = false;
  bool wroteText_ = false;
  long long heldBreaks_ = 0;  // line ends not written until text follows them
  long line_ = 1;
  long column_ = 1;
};

// Both passes over bytes in memory.
std::string ToQuestionFileBytes(const std::string& input);
