#include "RunIndex.h"

#include <bit>
#include <cstring>
#include <random>

#include "Digest.h"

namespace RunIndex {
namespace {

constexpr std::size_t kCheckDigits = 8;
constexpr std::uint64_t kCheckMask = 0xFFFFFFFFULL;

// Eight lower-case hexadecimal digits at `text`, as a number, all at once
// into `value`: a report reads three numbers of every record, and a digit at
// a time took a quarter of its time. False unless all eight are digits. (The
// numbers are handed back through a reference: an optional returned through
// memory stalled on every call.)
bool EightHexDigits(const char* text, std::uint32_t& value) {
  static_assert(std::endian::native == std::endian::little, "the first digit is the word's lowest byte");
  std::uint64_t w = 0;
  std::memcpy(&w, text, 8);
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  // A byte's high bit set where it is under `limit`, each byte being under
  // 0x80 to begin with.
  const auto below = [w](std::uint64_t limit) { return ((w | kHigh) - limit * kOnes) ^ kHigh; };
  const std::uint64_t decimal = ~below('0') & below('9' + 1);
  const std::uint64_t letter = ~below('a') & below('f' + 1);
  if ((w & kHigh) != 0 || ((decimal | letter) & kHigh) != kHigh) return false;
  // '0'..'9' keep their low four bits; 'a'..'f' (0x61..0x66) add nine.
  w = (w & 0x0F0F0F0F0F0F0F0FULL) + 9 * ((w >> 6) & kOnes);
  w = ((w << 4) | (w >> 8)) & 0x00FF00FF00FF00FFULL;
  w = ((w << 8) | (w >> 16)) & 0x0000FFFF0000FFFFULL;
  w = ((w << 16) | (w >> 32)) & 0x00000000FFFFFFFFULL;
  value = static_cast<std::uint32_t>(w);
  return true;
}

// A number of exactly `digits` (8 or 16) lower-case hexadecimal digits.
bool HexNumber(std::string_view text, std::size_t digits, std::uint64_t& value) {
  if (text.size() != digits) return false;
  value = 0;
  for (std::size_t at = 0; at < digits; at += 8) {
    std::uint32_t part = 0;
    if (!EightHexDigits(text.data() + at, part)) return false;
    value = value << 32 | part;
  }
  return true;
}

// Two lower-case hexadecimal digits, as in a name's %XX.
std::optional<std::uint8_t> HexByte(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() != 2 || digit(text[0]) < 0 || digit(text[1]) < 0) return std::nullopt;
  return static_cast<std::uint8_t>(digit(text[0]) << 4 | digit(text[1]));
}

// A decimal count without a needless leading zero, up to 18 digits.
bool Count(std::string_view text, long long& value) {
  if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (const char c : text) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return false;
    value = value * 10 + static_cast<long long>(digit);
  }
  return true;
}

// The index's hash, eight bytes at a time: a report reads one for every
// operation and one for every record, and a byte at a time took most of its
// time. docs/files.md gives it step by step.
std::uint64_t Hash(std::uint64_t seed, std::string_view bytes) {
  static_assert(std::endian::native == std::endian::little, "words are read as little-endian");
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t h = seed ^ 0xcbf29ce484222325ULL;
  const auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * kPrime;
    h ^= h >> 32;
  };
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    mix(word);
  }
  if (at < bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, bytes.size() - at);
    mix(word);
  }
  mix(bytes.size());
  return h;
}

std::uint64_t Checksum(std::string_view text) { return Hash(0, text) & kCheckMask; }

// A name as one field: spaces, control characters, "%" and DEL as %XX, the
// rest of its UTF-8 as it is, so that the line stays readable.
std::string Escaped(std::string_view name) {
  std::string field;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == '%' || byte == 0x7F) {
      field += '%';
      field += Digest::Hex(byte, 2);
    } else {
      field += c;
    }
  }
  return field;
}

std::optional<std::string> Unescaped(std::string_view field) {
  std::string name;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      name += field[i];
      continue;
    }
    const std::optional<std::uint8_t> byte = HexByte(field.substr(i + 1, 2));
    if (!byte) return std::nullopt;
    name += static_cast<char>(*byte);
    i += 2;
  }
  return name;
}

// The next field of `line`, which loses it and the space after it.
std::string_view NextField(std::string_view& line) {
  const std::size_t space = line.find(' ');
  const std::string_view field = line.substr(0, space);
  line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
  return field;
}

bool IsOperation(std::string_view field) { return field == "H" || field == "A" || field == "F"; }

}  // namespace

std::uint64_t ChainAfter(std::uint64_t previous, std::string_view bytes) { return Hash(previous, bytes); }

std::string Line(const Record& record) {
  std::string line(1, static_cast<char>(record.operation));
  line.append(" ").append(Digest::Hex(record.run));
  line.append(" ").append(std::to_string(record.offset));
  line.append(" ").append(std::to_string(record.length));
  line.append(" ").append(Digest::Hex(record.chain));
  if (record.operation == Operation::Header) line.append(" ").append(Escaped(record.name));
  const std::string check = Digest::Hex(Checksum(line), kCheckDigits);
  return line.append(" ").append(check).append("\n");
}

std::optional<Record> Parse(std::string_view line) {
  const std::size_t lastSpace = line.rfind(' ');
  std::uint64_t check = 0;
  if (lastSpace == std::string_view::npos || !HexNumber(line.substr(lastSpace + 1), kCheckDigits, check) ||
      check != Checksum(line.substr(0, lastSpace))) {
    return std::nullopt;
  }
  std::string_view rest = line.substr(0, lastSpace);
  const std::string_view operation = NextField(rest);
  if (!IsOperation(operation)) return std::nullopt;
  std::optional<Record> record(std::in_place);
  record->operation = static_cast<Operation>(operation[0]);
  if (!HexNumber(NextField(rest), Digest::kHexSize, record->run) || !Count(NextField(rest), record->offset) ||
      !Count(NextField(rest), record->length) || !HexNumber(NextField(rest), Digest::kHexSize, record->chain)) {
    return std::nullopt;
  }
  if (record->operation == Operation::Header) {
    std::optional<std::string> name = Unescaped(rest);
    if (!name || rest.find(' ') != std::string_view::npos) return std::nullopt;
    record->name = std::move(*name);
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return record;
}

std::string BesideJournal(const std::string& journal) {
  const std::size_t slash = journal.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = journal.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? journal.substr(0, dot) : journal) + ".idx";
}

std::uint64_t NewRun() {
  std::random_device entropy;
  const std::uint64_t high = entropy();
  return high << 32 | entropy();
}

}  // namespace RunIndex
