// Run-time selected SSSE3 and SSE4.1 kernels of the UTF-8 conversions (utf8_ssse3.cpp).
#ifndef BRENNIC_TYPES_UTF8_SSSE3_H
#define BRENNIC_TYPES_UTF8_SSSE3_H

#include <brennic/rtconfig.h>
#include <stddef.h>
#include <stdint.h>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRENNIC_UTF8_SSSE3 1
#else
#define BRENNIC_UTF8_SSSE3 0
#endif

namespace brennic {
namespace detail {

#if BRENNIC_UTF8_SSSE3
// True when the processor has SSSE3.
bool cpuHasSsse3();
// True when the processor has SSE4.1 (which includes SSSE3).
bool cpuHasSse41();

// Writes units below 0x800 from src (n available) as UTF-8 at dst (room bytes), 8 units a block,
// while whole blocks of such units follow and 16 bytes of room are left; writes exactly the
// bytes it reports. Returns the bytes written; *used receives the units taken (a multiple of 8,
// possibly 0).
size_t encodeShortUnitsSsse3(const ASN1WCHAR* src, size_t n, uint8_t* dst, size_t room,
                             size_t* used);

// SSE4.1. Converts the UTF-8 at src (n bytes, src at the start of a character) into units at dst
// (room units), 16 bytes a block, while blocks of ASCII and two- to four-byte characters of UTF-8
// up to U+10FFFF with all their continuation bytes follow (no overlong form; a four-byte
// character gives its surrogate pair), 19 bytes are left (a block's last character may go on for
// 3 more) and 16 units of room. Writes exactly the units it reports. Returns the bytes taken,
// ending at the start of a character (0 when the first block does not qualify); *units receives
// the units written.
size_t decodeMixedSse41(const uint8_t* src, size_t n, ASN1WCHAR* dst, size_t room, size_t* units);

// SSE4.1. Writes units of any value from src (n available) as UTF-8 at dst (room bytes), 8 units a
// block, while 8 units and 24 bytes of room are left: a surrogate pair as the four bytes of its
// character, any other surrogate as three bytes. src must not start with the low half of a pair
// whose high half came before it, and the units taken never end inside a pair (the last block
// takes 7 units then). Writes exactly the bytes it reports. Returns the bytes written; *used
// receives the units taken (possibly 0).
size_t encodeMixedSse41(const ASN1WCHAR* src, size_t n, uint8_t* dst, size_t room, size_t* used);
#endif

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_UTF8_SSSE3_H
