#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {

// Not a code point: what Next gives for a malformed sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Reads the sequence at `pos` and moves past it. A malformed one (truncated,
// overlong, a surrogate, beyond U+10FFFF) gives kInvalid and moves one byte.
char32_t Next(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of the code point `cp`, which must be one: at most
// U+10FFFF and no surrogate.
void Append(std::string& out, char32_t cp);

// True when all of `text` is well-formed UTF-8.
bool IsValid(std::string_view text);

// The length of `text` without a sequence at its end that the next chunk of
// a stream may finish; a reader of chunks carries those bytes over.
std::size_t CompletePrefix(std::string_view text);

// A short start of `text` for quoting in a message: at most `maxBytes`, cut
// between characters, with "…" where something was left out, and control
// characters written as \n, \r, \t or \xNN, so that the quotation stays one
// visible line.
std::string Shorten(std::string_view text, std::size_t maxBytes);

// `text` with the capitals of the Latin and Russian alphabets (Ё among
// them) made small, as names and headings are compared.
std::string Lowered(std::string_view text);

// `text` without the spaces, tabs and line ends about it.
std::string_view Trimmed(std::string_view text);

}  // namespace Utf8
