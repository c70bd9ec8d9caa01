#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A 64-bit digest of bytes fed in pieces (FNV-1a): enough to tell that a file
// a tool wrote was changed since, by hand or by another program. It is no
// defence against someone who means to forge one: anyone can compute it.
class Digest {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      value_ ^= static_cast<unsigned char>(c);
      value_ *= kPrime;
    }
  }
  // Sixteen lower-case hexadecimal digits.
  std::string Hex() const { return Hex(value_); }
  static constexpr std::size_t kHexSize = 16;
  // The last `digits` of them, of any number.
  static std::string Hex(std::uint64_t value, std::size_t digits = kHexSize);

 private:
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A line that carries a digest in a file a tool writes, as a comment of the
// file's format: `start`, the digest's digits, `end`.
struct DigestLine {
  std::string_view start;
  std::string_view end;

  std::size_t Size() const { return start.size() + Digest::kHexSize + end.size(); }
  std::string For(const Digest& digest) const { return std::string(start) + digest.Hex() + std::string(end); }
  // Whether `line`, of Size(), has this line's form, whatever its digits.
  bool Shapes(std::string_view line) const {
    return line.size() == Size() && line.starts_with(start) && line.ends_with(end);
  }
};
