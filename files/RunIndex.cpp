#include "RunIndex.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <random>

#include "Digest.h"

namespace RunIndex {
namespace {

constexpr std::size_t kCheckDigits = 8;
constexpr std::uint64_t kCheckMask = 0xFFFFFFFFULL;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::optional<std::uint64_t> HexNumber(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (!IsHexDigit(c)) return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

std::optional<long long> Count(std::string_view text) {
  long long value = 0;
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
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
    const std::optional<std::uint64_t> byte = HexNumber(field.substr(i + 1, 2), 2);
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
  if (lastSpace == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> check = HexNumber(line.substr(lastSpace + 1), kCheckDigits);
  if (!check || *check != Checksum(line.substr(0, lastSpace))) return std::nullopt;
  std::string_view rest = line.substr(0, lastSpace);
  const std::string_view operation = NextField(rest);
  if (!IsOperation(operation)) return std::nullopt;
  Record record;
  record.operation = static_cast<Operation>(operation[0]);
  const auto run = HexNumber(NextField(rest), Digest::kHexSize);
  const auto offset = Count(NextField(rest));
  const auto length = Count(NextField(rest));
  const auto chain = HexNumber(NextField(rest), Digest::kHexSize);
  if (!run || !offset || !length || !chain) return std::nullopt;
  if (record.operation == Operation::Header) {
    std::optional<std::string> name = Unescaped(rest);
    if (!name || rest.find(' ') != std::string_view::npos) return std::nullopt;
    record.name = std::move(*name);
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  record.run = *run;
  record.offset = *offset;
  record.length = *length;
  record.chain = *chain;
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
