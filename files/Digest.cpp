#include "Digest.h"

std::string Digest::Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(kHexSize, '0');
  for (std::size_t i = kHexSize, shift = 0; i-- > 0; shift += 4) hex[i] = kDigits[(value_ >> shift) & 0xF];
  return hex;
}
