#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversion between UTF-8 text in memory and Windows-1251 bytes on disk.
namespace Cp1251 {

// Every byte maps to exactly one character, so any file can be read and shown.
// The one byte the code page leaves unassigned (0x98) becomes U+0098.
std::string Decode(std::string_view bytes);

// A character the code page cannot hold, or a malformed UTF-8 sequence, becomes
// "?", so what is written is always valid Windows-1251.
std::string Encode(std::string_view utf8);

// One line of a Windows-1251 file of the program's: `utf8` encoded, with a CR
// or LF inside it made a space (it would split the line or forge another),
// and CR LF at its end.
std::string EncodeLine(std::string_view utf8);

// The byte for one character, if the code page has one.
std::optional<char> ByteFor(char32_t codePoint);

}  // namespace Cp1251
