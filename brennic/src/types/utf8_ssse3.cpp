// Writing runs of wide units below 0x800 as UTF-8 with the byte shuffle of SSSE3, on processors
// that have it (chosen at run time; the library itself is built for plain x86-64).
#include "types/utf8_ssse3.h"

#if BRENNIC_UTF8_SSSE3
#include <tmmintrin.h>

namespace brennic {
namespace detail {

namespace {

// For every set of two-byte units among 8 (bit k: unit k takes two bytes): which bytes of the 16
// little-endian (lead, continuation) pairs make up the output, as two shuffles: the first 8
// output bytes, and the last 8 (the output has 8 to 16 bytes, so the two overlap or meet).
struct CompactTables {
  alignas(16) uint8_t head[256][16];
  alignas(16) uint8_t tail[256][16];
  uint8_t length[256];
  CompactTables() {
    for (int mask = 0; mask < 256; ++mask) {
      uint8_t order[16];
      int n = 0;
      for (int k = 0; k < 8; ++k) {
        order[n++] = static_cast<uint8_t>(2 * k);
        if (mask & (1 << k)) order[n++] = static_cast<uint8_t>(2 * k + 1);
      }
      length[mask] = static_cast<uint8_t>(n);
      for (int j = 0; j < 16; ++j) {
        head[mask][j] = j < 8 ? order[j] : 0x80;
        tail[mask][j] = j < 8 ? order[n - 8 + j] : 0x80;
      }
    }
  }
};

const CompactTables kTables;

}  // namespace

bool cpuHasSsse3() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  return has;
}

__attribute__((target("ssse3"))) size_t encodeShortUnitsSsse3(const ASN1WCHAR* src, size_t n,
                                                              uint8_t* dst, size_t room,
                                                              size_t* used) {
  size_t i = 0, pos = 0;
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 8 && room - pos >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i small =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
    if (_mm_movemask_epi8(small) != 0xFFFF) break;
    __m128i one =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x00C0));
    __m128i trail = _mm_slli_epi16(
        _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
    __m128i pairs =
        _mm_or_si128(_mm_and_si128(one, v), _mm_andnot_si128(one, _mm_or_si128(lead, trail)));
    unsigned twoMask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(one, one))) & 0xFF;
    size_t len = kTables.length[twoMask];
    __m128i head = _mm_load_si128(reinterpret_cast<const __m128i*>(kTables.head[twoMask]));
    __m128i tail = _mm_load_si128(reinterpret_cast<const __m128i*>(kTables.tail[twoMask]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + pos), _mm_shuffle_epi8(pairs, head));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + pos + len - 8),
                     _mm_shuffle_epi8(pairs, tail));
    pos += len;
    i += 8;
  }
  *used = i;
  return pos;
}

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_UTF8_SSSE3
