#include "Digest.h"

std::string Digest::Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15, shift = 0; i >= 0; --i, shift += 4) hex[static_cast<std::size_t>(i)] = kDigits[(value_ >> shift) & 0xF];
  return hex;
}
