// Run-time selected SSSE3 kernel of the UTF-8 writer (utf8_ssse3.cpp).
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

// Writes units below 0x800 from src (n available) as UTF-8 at dst (room bytes), 8 units a block,
// while whole blocks of such units follow and 16 bytes of room are left; writes exactly the
// bytes it reports. Returns the bytes written; *used receives the units taken (a multiple of 8,
// possibly 0).
size_t encodeShortUnitsSsse3(const ASN1WCHAR* src, size_t n, uint8_t* dst, size_t room,
                             size_t* used);
#endif

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_UTF8_SSSE3_H
