// Character classes of the "C" locale for the hand-written value parsers.
#ifndef BRENNIC_TYPES_SCAN_TEXT_H
#define BRENNIC_TYPES_SCAN_TEXT_H

#include <stdint.h>

namespace brennic {
namespace detail {

// isspace() of the "C" locale: space, \t, \n, \v, \f, \r.
inline bool isCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool isDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_SCAN_TEXT_H
