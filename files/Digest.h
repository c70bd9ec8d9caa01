#pragma once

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
  std::uint64_t Value() const { return value_; }
  // Sixteen lower-case hexadecimal digits.
  std::string Hex() const;

 private:
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};
