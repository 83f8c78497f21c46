// Hand-written scanners with the conventions of the C library's number conversions in the "C"
// locale, so that the value parsers accept exactly the texts that strtoul/strtol/sscanf accept,
// without their per-call overhead.
#ifndef BRENNIC_TYPES_SCAN_TEXT_H
#define BRENNIC_TYPES_SCAN_TEXT_H

#include <stdint.h>

namespace brennic {
namespace detail {

// isspace() of the "C" locale: space, \t, \n, \v, \f, \r.
inline bool isCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool isDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

// One "%<width>d" conversion of sscanf: white space is skipped (it does not count against the
// width), then an optional sign and at least one digit, all within `width` characters. Returns
// false when nothing converts. On success *value is the number and *next the first character
// after it. Widths here are at most 4, so no overflow is possible.
inline bool scanWidthInt(const char* s, int width, int* value, const char** next) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (isCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
    --width;
  }
  if (width <= 0 || !isDigit(*p)) return false;
  int v = 0;
  do {
    v = v * 10 + (*p++ - '0');
  } while (--width > 0 && isDigit(*p));
  *value = negative ? -v : v;
  *next = reinterpret_cast<const char*>(p);
  return true;
}

// strtoul(s, &end, 10) as it behaves with a 32-bit unsigned long: white space, an optional
// sign, digits; a magnitude above 4294967295 gives 4294967295 whatever the sign, a "-" gives the
// two's complement. When no digit follows, *end is s and the value 0.
inline uint32_t scanStrtoul32(const char* s, const char** end) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (isCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (!isDigit(*p)) {
    *end = s;
    return 0;
  }
  uint64_t v = 0;
  do {
    v = v * 10 + (*p++ - '0');
    if (v > 0xFFFFFFFFu) {
      while (isDigit(*p)) ++p;
      *end = reinterpret_cast<const char*>(p);
      return 0xFFFFFFFFu;
    }
  } while (isDigit(*p));
  *end = reinterpret_cast<const char*>(p);
  uint32_t r = static_cast<uint32_t>(v);
  return negative ? 0u - r : r;
}

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_SCAN_TEXT_H
