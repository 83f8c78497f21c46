/* Limits and unit arithmetic shared by the ASN1CBitStr sources. */
#ifndef BRENNIC_TYPES_BIT_STRING_INTERNAL_H
#define BRENNIC_TYPES_BIT_STRING_INTERNAL_H

#include <stdint.h>

namespace brennic {
namespace bits {

/* maxBits of a growable string. */
const unsigned int kGrowable = 0xFFFFFFFFu;
/* Bit positions are below 2^31: this is the first position no string may hold. */
const unsigned int kBitLimit = 0x80000000u;

/* Bytes for n bits as ((n - 1) >> 3) + 1 on signed 32-bit values: 0 for 0 and, since such
 * counts lie past every bit position, for counts above 2^31 (0xFFFFFFFF among them). */
inline int unitsFor(unsigned int n) {
  if (n == 0 || n > kBitLimit) return 0;
  return static_cast<int>((n - 1) / 8 + 1);
}

/* Bytes for n bits, for any 32-bit n. */
inline uint64_t bytesFor(uint64_t n) { return (n + 7) / 8; }

}  // namespace bits
}  // namespace brennic

#endif /* BRENNIC_TYPES_BIT_STRING_INTERNAL_H */
