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

// A number of exactly `digits` (8 or 16) lower-case hexadecimal digits; a
// constant count lets the two steps unroll, inline in the record's parse.
template <std::size_t digits>
bool HexNumber(std::string_view text, std::uint64_t& value) {
  static_assert(digits % 8 == 0);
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

// A decimal count without a needless leading zero, up to 18 digits, the
// whole of `text`.
bool Count(std::string_view text, long long& value) {
  if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Such a count at the start of `text`, which loses it; the count must be
// followed by a space, which goes too.
bool CountThenSpace(std::string_view& text, long long& value) {
  const std::size_t space = text.substr(0, 20).find(' ');
  if (space == std::string_view::npos || !Count(text.substr(0, space), value)) return false;
  text.remove_prefix(space + 1);
  return true;
}

std::uint64_t Checksum(std::string_view text, int version) {
  return WordDigest::Of(version == 1 ? 0 : static_cast<std::uint64_t>(version), text) & kCheckMask;
}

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

}  // namespace

std::uint64_t Hash(std::uint64_t seed, std::string_view bytes) { return WordDigest::Of(seed, bytes); }

std::string VersionLine(long long kept) {
  return std::string(kVersionPrefix).append(std::to_string(kVersion)).append(" ").append(std::to_string(kept)).append("\n");
}

std::optional<Section> ParseVersion(std::string_view line) {
  if (!line.starts_with(kVersionPrefix)) return std::nullopt;
  line.remove_prefix(kVersionPrefix.size());
  const std::size_t space = line.find(' ');
  long long version = 0;
  if (!Count(line.substr(0, space), version) || version > 9999) return std::nullopt;
  Section section{static_cast<int>(version), 0};
  if (section.version == 1) {
    if (space != std::string_view::npos) return std::nullopt;
  } else if (section.version == kVersion) {
    if (space == std::string_view::npos || !Count(line.substr(space + 1), section.kept)) return std::nullopt;
  }
  return section;
}

std::string Line(const Record& record) {
  std::string line(1, static_cast<char>(record.operation));
  line.append(" ").append(Digest::Hex(record.run));
  line.append(" ").append(std::to_string(record.offset));
  line.append(" ").append(std::to_string(record.length));
  line.append(" ").append(Digest::Hex(record.digest));
  if (record.operation == Operation::Header) line.append(" ").append(Escaped(record.name));
  const std::string check = Digest::Hex(Checksum(line, kVersion), kCheckDigits);
  return line.append(" ").append(check).append("\n");
}

// A report parses one record for every journal operation, so the fields are
// taken at their known places in one pass rather than split at every space.
std::optional<Record> Parse(std::string_view line, int version) {
  constexpr std::size_t kRunStart = 2;
  constexpr std::size_t kShortest = kRunStart + Digest::kHexSize + 1 + 2 + 2 + Digest::kHexSize + 1 + kCheckDigits;
  if (line.size() < kShortest || line[1] != ' ' || line[line.size() - kCheckDigits - 1] != ' ') return std::nullopt;
  const std::string_view body = line.substr(0, line.size() - kCheckDigits - 1);
  std::uint64_t check = 0;
  if (!HexNumber<kCheckDigits>(line.substr(body.size() + 1), check) || check != Checksum(body, version)) return std::nullopt;
  const char operation = line[0];
  if (operation != 'H' && operation != 'A' && operation != 'F' && operation != 'C') return std::nullopt;
  std::optional<Record> record(std::in_place);
  record->operation = static_cast<Operation>(operation);
  record->version = version;
  std::string_view rest = body.substr(kRunStart + Digest::kHexSize + 1);
  if (!HexNumber<Digest::kHexSize>(body.substr(kRunStart, Digest::kHexSize), record->run) ||
      body[kRunStart + Digest::kHexSize] != ' ' || !CountThenSpace(rest, record->offset) ||
      !CountThenSpace(rest, record->length) || rest.size() < Digest::kHexSize ||
      !HexNumber<Digest::kHexSize>(rest.substr(0, Digest::kHexSize), record->digest)) {
    return std::nullopt;
  }
  rest.remove_prefix(Digest::kHexSize);
  if (record->operation != Operation::Header) {
    if (!rest.empty()) return std::nullopt;
  } else {
    // The name follows its own space, even when it is empty.
    if (rest.empty() || rest[0] != ' ') return std::nullopt;
    rest.remove_prefix(1);
    std::optional<std::string> name = Unescaped(rest);
    if (!name || rest.find(' ') != std::string_view::npos) return std::nullopt;
    record->name = std::move(*name);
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
