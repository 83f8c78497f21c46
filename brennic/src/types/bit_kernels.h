/* Byte-array kernels behind ASN1CBitStr: the logical operations, shifts, population count and
 * range extraction of bit strings stored most significant bit first (bit i is in byte i / 8
 * under the mask 0x80 >> (i % 8)).
 *
 * They work a 64-bit word at a time, loading words big-endian so that a word shift moves bits
 * exactly as the byte order prescribes; results are identical to a byte-by-byte loop. None of
 * them allocates, records a status or reads outside the byte counts it is given. */
#ifndef BRENNIC_TYPES_BIT_KERNELS_H
#define BRENNIC_TYPES_BIT_KERNELS_H

#include <stddef.h>
#include <stdint.h>

namespace brennic {
namespace bits {

/* dst[i] op= src[i] for i below n. dst and src may be the same array; other overlaps give the
 * result of an unspecified order. */
void andBytes(unsigned char* dst, const unsigned char* src, size_t n);
void orBytes(unsigned char* dst, const unsigned char* src, size_t n);
void xorBytes(unsigned char* dst, const unsigned char* src, size_t n);
void andNotBytes(unsigned char* dst, const unsigned char* src, size_t n);

/* Number of 1 bits in the first n bytes. */
size_t popcountBytes(const unsigned char* p, size_t n);

/* In place, over the first n bytes: bit i + shift moves to bit i; bits that would come from at
 * or beyond byte n are 0. Bits below shift are lost. */
void shiftTowardsZero(unsigned char* data, size_t n, size_t shift);

/* In place, over the first n bytes: bit i moves to bit i + shift; bits whose new position would
 * be at or beyond byte n are lost and bits 0 .. shift - 1 become 0. Every byte of the n is read,
 * so bytes past the value's end must already be 0. */
void shiftAwayFromZero(unsigned char* data, size_t n, size_t shift);

/* Copies count bits starting at bit `from` of src (which holds srcBytes bytes; bits past them
 * read as 0) to dst, bit `from` landing on the most significant bit of dst[0]. Writes exactly
 * ceil(count / 8) bytes of dst; the bits of the last one past count are 0. */
void extractBits(const unsigned char* src, size_t srcBytes, size_t from, size_t count,
                 unsigned char* dst);

/* Index of the last non-zero byte among the first n, plus one (0 when all are 0). */
size_t trimmedLength(const unsigned char* p, size_t n);

}  // namespace bits
}  // namespace brennic

#endif /* BRENNIC_TYPES_BIT_KERNELS_H */
