#include "RunIndex.h"

#include <charconv>
#include <random>
#include <vector>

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

std::uint64_t Checksum(std::string_view text) {
  Digest digest;
  digest.Add(text);
  return digest.Value() & kCheckMask;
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
    const std::optional<std::uint64_t> byte = HexNumber(field.substr(i + 1, 2), 2);
    if (!byte) return std::nullopt;
    name += static_cast<char>(*byte);
    i += 2;
  }
  return name;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t space; (space = line.find(' ')) != std::string_view::npos; line.remove_prefix(space + 1)) {
    fields.push_back(line.substr(0, space));
  }
  fields.push_back(line);
  return fields;
}

bool IsOperation(std::string_view field) { return field == "H" || field == "A" || field == "F"; }

}  // namespace

int LinesOf(Operation operation) { return operation == Operation::Answer ? 1 : 2; }

std::uint64_t Continue(std::uint64_t chain, std::string_view bytes) {
  Digest digest(chain);
  digest.Add(bytes);
  return digest.Value();
}

std::uint64_t ChainAfter(std::uint64_t previous, std::string_view bytes) {
  // Once for every operation a report reads: the digits go on the stack.
  char digits[Digest::kHexSize];
  for (std::size_t i = Digest::kHexSize; i-- > 0; previous >>= 4) digits[i] = "0123456789abcdef"[previous & 0xF];
  return Continue(Continue(Digest().Value(), std::string_view(digits, sizeof digits)), bytes);
}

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
  const std::vector<std::string_view> fields = Fields(line.substr(0, lastSpace));
  if (fields.size() < 5 || !IsOperation(fields[0])) return std::nullopt;
  Record record;
  record.operation = static_cast<Operation>(fields[0][0]);
  const std::size_t wanted = record.operation == Operation::Header ? 6 : 5;
  const auto run = HexNumber(fields[1], Digest::kHexSize);
  const auto offset = Count(fields[2]);
  const auto length = Count(fields[3]);
  const auto chain = HexNumber(fields[4], Digest::kHexSize);
  if (fields.size() != wanted || !run || !offset || !length || !chain) return std::nullopt;
  if (record.operation == Operation::Header) {
    std::optional<std::string> name = Unescaped(fields[5]);
    if (!name) return std::nullopt;
    record.name = std::move(*name);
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
