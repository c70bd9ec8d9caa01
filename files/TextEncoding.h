#pragma once

#include <string>
#include <string_view>
#include <vector>

// Telling how a text file a person wrote is encoded, read a chunk at a time:
// UTF-8 (with or without its mark), UTF-8 spoiled by a few stray bytes, or
// Windows-1251; and where a reader stands in it, as messages count.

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

// Where a reader stands in a text, as messages count it: lines end at CR,
// LF or CR LF; columns count characters from 1.
class TextPlace {
 public:
  enum class Step { Character, LineEnd, RestOfCrLf };

  // Where `cp` stood is line() and column() before the call. Inline: the
  // guess and the converter call it for every character of a file.
  Step Past(char32_t cp) {
    if (cp == '\n' && afterCr_) {
      afterCr_ = false;
      return Step::RestOfCrLf;
    }
    afterCr_ = cp == '\r';
    if (cp == '\r' || cp == '\n') {
      ++line_;
      column_ = 1;
      return Step::LineEnd;
    }
    ++column_;
    return Step::Character;
  }
  long line() const { return line_; }
  long column() const { return column_; }

 private:
  long line_ = 1;
  long column_ = 1;
  bool afterCr_ = false;
};

// A byte's value as a message shows it: "0xC3".
std::string ByteName(unsigned char value);

// A byte of a UTF-8 file that is no part of any character: a stray byte of
// another encoding, or a character cut short.
struct StrayByte {
  long line;
  long column;  // in characters, from 1
  unsigned char value;
};

// What is wrong with one stray byte, and with a file that has them.
std::string StrayByteMessage(const StrayByte& stray);
std::string StrayBytesSummary(const class EncodingGuess& guess, const std::string& fileName);

// First pass over a question file written in any common way: whether it is
// UTF-8 (it starts with a byte-order mark, or is well-formed UTF-8 throughout),
// UTF-8 but for a few stray bytes, or else Windows-1251.
class EncodingGuess {
 public:
  enum class Encoding { Cp1251, Utf8, Utf8WithStrayBytes };

  // A file with more stray bytes than this, or with fewer than two UTF-8
  // characters beyond Latin for each, is taken as Windows-1251: its letters
  // are what fail, and they seldom make a UTF-8 character by chance.
  static constexpr long long kMaxStrayBytes = 100;
  // The stray bytes whose places are kept for messages.
  static constexpr std::size_t kStrayBytesShown = 10;

  // False once the answer is known before the end.
  bool Feed(std::string_view chunk);
  // After the last chunk fed.
  void Finish();
  Encoding Result() const;
  bool Utf8() const { return Result() != Encoding::Cp1251; }

  // The first kStrayBytesShown stray bytes, and how many there are in all.
  const std::vector<StrayByte>& StrayBytes() const { return stray_; }
  long long StrayCount() const { return strayCount_; }

 private:
  void Take(std::string_view text);
  void Stray(unsigned char value);

  Utf8Chunks chunks_;
  std::vector<StrayByte> stray_;
  long long strayCount_ = 0;
  long long wide_ = 0;  // well-formed characters above U+007F
  TextPlace place_;
};

// A text file a teacher wrote, whole, as UTF-8: UTF-16 with its mark,
// UTF-8 with or without its mark, or else Windows-1251.
std::string TeacherTextAsUtf8(std::string_view bytes);
