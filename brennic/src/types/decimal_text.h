// Small integer-to-text helpers shared by the value writers (identifier arcs, time fields).
// Digits are written in pairs from a 200-byte table; no locale, no format parsing.
#ifndef BRENNIC_TYPES_DECIMAL_TEXT_H
#define BRENNIC_TYPES_DECIMAL_TEXT_H

#include <stdint.h>
#include <string.h>

namespace brennic {
namespace detail {

extern const char kDigitPairs[200];

// Number of decimal digits of v (1 for 0).
inline unsigned decimalLength(uint32_t v) {
  if (v < 10) return 1;
  if (v < 100) return 2;
  if (v < 1000) return 3;
  if (v < 10000) return 4;
  if (v < 100000) return 5;
  if (v < 1000000) return 6;
  if (v < 10000000) return 7;
  if (v < 100000000) return 8;
  if (v < 1000000000) return 9;
  return 10;
}

// Writes exactly `len` digits of v ending at out + len (len must be decimalLength(v) or more;
// extra positions become leading zeros).
inline void writeDecimal(char* out, uint32_t v, unsigned len) {
  char* p = out + len;
  while (v >= 100) {
    uint32_t q = v / 100;
    uint32_t r = v - q * 100;
    p -= 2;
    memcpy(p, kDigitPairs + 2 * r, 2);
    v = q;
  }
  if (v >= 10) {
    p -= 2;
    memcpy(p, kDigitPairs + 2 * v, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  while (p > out) *--p = '0';
}

// Two digits of v (0..99).
inline void writeTwoDigits(char* out, unsigned v) { memcpy(out, kDigitPairs + 2 * v, 2); }

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_DECIMAL_TEXT_H
