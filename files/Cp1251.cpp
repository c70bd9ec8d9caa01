#include "Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "Utf8.h"

namespace Cp1251 {
namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are the contiguous А..я block.
constexpr std::array<char32_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};
constexpr char32_t kCyrillicA = 0x0410;  // byte 0xC0
constexpr char32_t kCyrillicYa = 0x044F;  // byte 0xFF

constexpr char32_t ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kHighHalf[byte - 0x80];
  return kCyrillicA + (byte - 0xC0);
}

struct Utf8Of {
  std::array<char, 3> bytes;  // nothing in the code page lies above the Basic Multilingual Plane
  unsigned char length;
};

constexpr Utf8Of EncodeUtf8(char32_t cp) {
  if (cp < 0x80) return {{static_cast<char>(cp)}, 1};
  if (cp < 0x800) return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
  return {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
           static_cast<char>(0x80 | (cp & 0x3F))},
          3};
}

// The UTF-8 form of every byte, worked out once at compile time.
constexpr std::array<Utf8Of, 256> kUtf8 = [] {
  std::array<Utf8Of, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = EncodeUtf8(ToCodePoint(static_cast<unsigned char>(byte)));
  return table;
}();

struct ByteOf {
  char32_t codePoint;
  unsigned char byte;
};

// The high half sorted by code point, for a binary search when encoding.
constexpr std::array<ByteOf, kHighHalf.size()> kByCodePoint = [] {
  std::array<ByteOf, kHighHalf.size()> table{};
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) table[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(table.begin(), table.end(), [](ByteOf a, ByteOf b) { return a.codePoint < b.codePoint; });
  return table;
}();

}  // namespace

std::string Decode(std::string_view bytes) {
  // Most of what is decoded is ASCII, the same in both.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(bytes);
  }
  std::size_t size = 0;
  for (const char c : bytes) size += kUtf8[static_cast<unsigned char>(c)].length;
  // Every character is copied as three bytes and the end moved by its length:
  // no branch per byte. The two spare bytes take the overhang of the last one.
  std::string out(size + 2, '\0');
  char* next = out.data();
  for (const char c : bytes) {
    const Utf8Of& utf8 = kUtf8[static_cast<unsigned char>(c)];
    std::memcpy(next, utf8.bytes.data(), utf8.bytes.size());
    next += utf8.length;
  }
  out.resize(size);
  return out;
}

std::optional<char> ByteFor(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= kCyrillicA && cp <= kCyrillicYa) return static_cast<char>(0xC0 + (cp - kCyrillicA));
  const auto* it = std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), cp,
                                    [](ByteOf entry, char32_t value) { return entry.codePoint < value; });
  if (it != kByCodePoint.end() && it->codePoint == cp) return static_cast<char>(it->byte);
  return std::nullopt;
}

std::string Encode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out += ByteFor(Utf8::Next(utf8, pos)).value_or('?');
  return out;
}

std::string EncodeLine(std::string_view utf8) {
  std::string line = Encode(utf8);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line.append("\r\n");
}

}  // namespace Cp1251
