#pragma once

#include <string>
#include <string_view>

// Text as it comes from a file, a chunk at a time. A file that starts with a
// UTF-16 byte-order mark, little- or big-endian (Notepad's «Юникод» and
// «Юникод big endian»), comes out as UTF-8 without the mark; any other file
// passes through byte for byte, so that its own encoding can be judged.
class Utf16Decoder {
 public:
  // What the chunk gives; valid until the next call.
  std::string_view Next(std::string_view chunk);
  // What is left once the input has ended: a last odd byte, or half of a
  // surrogate pair, as U+FFFD.
  std::string_view Finish();
  bool Utf16() const { return form_ == Form::Utf16Le || form_ == Form::Utf16Be; }

 private:
  enum class Form { Undecided, Bytes, Utf16Le, Utf16Be };

  void Decide(std::string_view start);
  void Unit(char16_t unit);

  Form form_ = Form::Undecided;
  std::string start_;  // the first byte, until the second says what the file is
  std::string out_;
  int oddByte_ = -1;       // a byte of a unit the next chunk finishes
  char16_t high_ = 0;      // the first half of a surrogate pair
};

// Whether bytes start with a UTF-16 byte-order mark, in either byte order.
bool StartsWithUtf16Mark(std::string_view bytes);

// The same for bytes in memory: UTF-8 for UTF-16 with its mark, else the
// bytes unchanged.
std::string Utf16Decoded(std::string_view bytes);
