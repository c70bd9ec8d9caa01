/*
 * Fills the hex text from its right end: 0xAB in four digits gives 00ab.
 */
#include "Digest.h"

std::string Digest::Hex(std::uint64_t value, std::size_t digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(digits, '0');
  for (std::size_t i = digits, shift = 0; i-- > 0; shift += 4) hex[i] = kDigits[(value >> shift) & 0xF];
  return hex;
}
