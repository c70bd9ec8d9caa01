#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A 64-bit digest of bytes fed in pieces (FNV-1a): enough to tell that a file
// a tool wrote was changed since, by hand or by another program. It is no
// defence against someone who means to forge one: anyone can compute it.
// The exports' marks carry it, and so do pages written before WordDigest.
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

// The run index's hash (docs/files.md gives it step by step), fed in pieces:
// eight bytes at a time, so that it costs a fraction of Digest's byte at a
// time on the hundreds of megabytes of a large page. Like Digest it tells a
// change by accident or by hand, and proves nothing against a forger.
class WordDigest {
 public:
  explicit WordDigest(std::uint64_t seed = 0) : h_(seed ^ kBasis) {}

  // The hash of `bytes` alone, from `seed`.
  static std::uint64_t Of(std::uint64_t seed, std::string_view bytes) {
    WordDigest digest(seed);
    digest.Add(bytes);
    return digest.Value();
  }

  void Add(std::string_view bytes) {
    static_assert(std::endian::native == std::endian::little, "words are read as little-endian");
    size_ += bytes.size();
    std::size_t at = 0;
    // A word begun by the piece before is finished a byte at a time.
    for (; pending_ > 0 && pending_ < 8 && at < bytes.size(); ++at, ++pending_) {
      word_ |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * pending_);
    }
    if (pending_ == 8) {
      Mix(h_, word_);
      word_ = 0;
      pending_ = 0;
    }
    if (pending_ > 0) return;
    for (; at + 8 <= bytes.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at, 8);
      Mix(h_, word);
    }
    pending_ = bytes.size() - at;
    if (pending_ > 0) std::memcpy(&word_, bytes.data() + at, pending_);
  }

  // Of everything added so far: the last word padded with zero bytes, then
  // the number of bytes.
  std::uint64_t Value() const {
    std::uint64_t h = h_;
    if (pending_ > 0) Mix(h, word_);
    Mix(h, size_);
    return h;
  }
  std::string Hex() const { return Digest::Hex(Value()); }

 private:
  static constexpr std::uint64_t kBasis = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  static void Mix(std::uint64_t& h, std::uint64_t word) {
    h = (h ^ word) * kPrime;
    h ^= h >> 32;
  }

  std::uint64_t h_;
  std::uint64_t word_ = 0;     // the bytes of a word not yet whole
  std::size_t pending_ = 0;    // how many
  std::uint64_t size_ = 0;
};

// A line that carries a digest in a file a tool writes, as a comment of the
// file's format: `start`, the digest's digits, `end`.
struct DigestLine {
  std::string_view start;
  std::string_view end;

  std::size_t Size() const { return start.size() + Digest::kHexSize + end.size(); }
  template <class AnyDigest>
  std::string For(const AnyDigest& digest) const {
    return std::string(start) + digest.Hex() + std::string(end);
  }
  // Whether `line`, of Size(), has this line's form, whatever its digits.
  bool Shapes(std::string_view line) const {
    return line.size() == Size() && line.starts_with(start) && line.ends_with(end);
  }
};
