// Magnitudes as little-endian arrays of 64-bit limbs, and their conversion to and from decimal
// digits and big-endian bytes. Decimal work goes 19 digits (one 10^19 step) at a time; several
// steps are fused into one pass over the limbs so that the carry and remainder chains of the
// steps overlap in the processor.
#ifndef BRENNIC_TYPES_BIGINT_LIMBS_H
#define BRENNIC_TYPES_BIGINT_LIMBS_H

#include <stddef.h>
#include <stdint.h>

namespace brennic {
namespace detail {

typedef uint64_t Limb;

// Limbs needed for the value of `digits` decimal digits (with room for the fused steps).
inline size_t limbsForDecimal(size_t digits) { return digits / 19 + 6; }

// Limbs needed for `bytes` magnitude bytes.
inline size_t limbsForBytes(size_t bytes) { return (bytes + 7) / 8; }

// The value of `len` ASCII digits '0'..'9' (checked by the caller) into `limbs`, which holds
// limbsForDecimal(len) limbs. Returns the number of limbs without leading zero limbs.
size_t limbsFromDecimal(const char* digits, size_t len, Limb* limbs);

// Big-endian bytes into limbs (limbsForBytes(n) of them); returns the count without leading zero
// limbs.
size_t limbsFromBytes(const uint8_t* bytes, size_t n, Limb* limbs);

// The value of n limbs as big-endian bytes without leading zeros into out (8 * n bytes of room);
// returns the byte count (0 for zero).
size_t limbsToBytes(const Limb* limbs, size_t n, uint8_t* out);

// Writes the decimal digits of the n limbs (which are consumed) right-aligned so that the last
// digit is at end[-1], without leading zeros ("0" for zero), never before `begin`. Returns the
// first digit's address, or null when the digits do not fit between begin and end.
char* limbsToDecimal(Limb* limbs, size_t n, char* begin, char* end);

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_BIGINT_LIMBS_H
