// Block kernels for the UTF-8 conversions: 16 ASCII bytes, 16 bytes of ASCII and two-byte
// characters, 8 ASCII units, 8 units of one or two bytes, 8 three-byte units. Each kernel checks
// its whole block first and converts only when every character in it has the expected form, so
// the callers fall back to the character-by-character path, with its exact rules, for anything
// else. Apart from the spare byte of mixedUnits8 (see there), no kernel writes beyond the output
// it reports.
//
// Two sets: `portable`, words of 64 bits, which is what a processor without SSE2 runs (the kernels
// it has no word form for take no block), and `sse2`. Where SSE2 exists both are compiled, so that
// the tests can run either (utf8_level.h).
#ifndef BRENNIC_TYPES_UTF8_RUNS_H
#define BRENNIC_TYPES_UTF8_RUNS_H

#include <brennic/rtconfig.h>
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define BRENNIC_UTF8_SSE2 1
#endif

namespace brennic {
namespace detail {

namespace portable {

inline bool asciiBytes16(const uint8_t* src, ASN1WCHAR* dst) {
  uint64_t a, b;
  memcpy(&a, src, 8);
  memcpy(&b, src + 8, 8);
  if (((a | b) & 0x8080808080808080ull) != 0) return false;
  for (int i = 0; i < 16; ++i) dst[i] = src[i];
  return true;
}

inline bool asciiOnly16(const uint8_t* src) {
  uint64_t a, b;
  memcpy(&a, src, 8);
  memcpy(&b, src + 8, 8);
  return ((a | b) & 0x8080808080808080ull) == 0;
}

inline size_t mixedChars16(const uint8_t*, ASN1WCHAR*, size_t*) { return 0; }

inline bool asciiUnits8(const ASN1WCHAR* src, uint8_t* dst) {
  uint16_t acc = 0;
  for (int i = 0; i < 8; ++i) acc = static_cast<uint16_t>(acc | src[i]);
  if (acc >= 0x80) return false;
  for (int i = 0; i < 8; ++i) dst[i] = static_cast<uint8_t>(src[i]);
  return true;
}

inline bool mixedUnits8(const ASN1WCHAR*, uint8_t*, size_t*) { return false; }

inline bool threeByteUnits8(const ASN1WCHAR*, uint8_t*) { return false; }

}  // namespace portable

#ifdef BRENNIC_UTF8_SSE2
namespace sse2 {

// 16 bytes, all below 0x80, into 16 units.
inline bool asciiBytes16(const uint8_t* src, ASN1WCHAR* dst) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  if (_mm_movemask_epi8(v) != 0) return false;
  __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(v, zero));
  return true;
}

// 16 bytes all below 0x80 (only checked).
inline bool asciiOnly16(const uint8_t* src) {
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src))) == 0;
}

// Up to 16 bytes of ASCII and complete two-byte characters (a two-byte character that starts in
// the last byte is left for later) into units; needs 16 units of room. Returns the bytes taken,
// 0 when the block holds anything else (the overlong leads C0 and C1 among it); *units receives
// the units written.
inline size_t mixedChars16(const uint8_t* src, ASN1WCHAR* dst, size_t* units) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i leadBytes = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                     _mm_set1_epi8(static_cast<char>(0xC0)));
  unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
  unsigned lead = static_cast<unsigned>(_mm_movemask_epi8(leadBytes));
  unsigned cont = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))),
                                       _mm_set1_epi8(static_cast<char>(0x80)))));
  unsigned overlong = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
      _mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(static_cast<char>(0xC1)))));
  unsigned cut = lead >> 15;  // a lead byte in the last position: its character comes later
  unsigned whole = 0xFFFFu >> cut;
  // Every continuation byte follows a lead byte and every lead byte but a last one is followed by
  // a continuation byte.
  if ((lead | cont) != high || cont != ((lead << 1) & 0xFFFFu) || overlong != 0) return 0;
  // The unit every byte would start: itself, or a lead byte combined with the byte after it.
  __m128i zero = _mm_setzero_si128();
  __m128i next = _mm_srli_si128(v, 1);
  __m128i halves[2] = {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
  __m128i nexts[2] = {_mm_unpacklo_epi8(next, zero), _mm_unpackhi_epi8(next, zero)};
  __m128i leads[2] = {_mm_unpacklo_epi8(leadBytes, leadBytes),
                      _mm_unpackhi_epi8(leadBytes, leadBytes)};
  alignas(16) uint16_t lanes[16];
  for (int h = 0; h < 2; ++h) {
    __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(halves[h], _mm_set1_epi16(0x1F)), 6),
                               _mm_and_si128(nexts[h], _mm_set1_epi16(0x3F)));
    __m128i unit =
        _mm_or_si128(_mm_and_si128(leads[h], two), _mm_andnot_si128(leads[h], halves[h]));
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 8 * h), unit);
  }
  unsigned starts = ~cont & whole;
  size_t n = 0;
  while (starts != 0) {
    dst[n++] = static_cast<ASN1WCHAR>(lanes[__builtin_ctz(starts)]);
    starts &= starts - 1;
  }
  *units = n;
  return 16 - cut;
}

// 8 units, all below 0x80, into 8 bytes.
inline bool asciiUnits8(const ASN1WCHAR* src, uint8_t* dst) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(v, v));
  return true;
}

// 8 units, all below 0x800, into 8 to 16 bytes (1 or 2 each); *written receives the count.
// Every unit is stored as two bytes, the second of a one-byte unit being 0 and overwritten by the
// next unit: the caller guarantees 3 bytes of room beyond the block and a unit after it, whose
// bytes cover that spare byte whatever its length.
inline bool mixedUnits8(const ASN1WCHAR* src, uint8_t* dst, size_t* written) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i zero = _mm_setzero_si128();
  __m128i small =
      _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
  if (_mm_movemask_epi8(small) != 0xFFFF) return false;
  __m128i one = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
  __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x00C0));
  __m128i trail = _mm_slli_epi16(
      _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
  __m128i pairs =
      _mm_or_si128(_mm_and_si128(one, v), _mm_andnot_si128(one, _mm_or_si128(lead, trail)));
  alignas(16) uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), pairs);
  unsigned singles = static_cast<unsigned>(_mm_movemask_epi8(one));  // 2 bits per unit
  size_t pos = 0;
  for (int k = 0; k < 8; ++k) {
    memcpy(dst + pos, &lanes[k], 2);
    pos += 2 - ((singles >> (2 * k)) & 1);
  }
  *written = pos;
  return true;
}

// 8 units, all 0x800 or above and none a surrogate (D800..DFFF, which pair up or stand alone by
// their neighbours), into 24 bytes.
inline bool threeByteUnits8(const ASN1WCHAR* src, uint8_t* dst) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i top = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
  __m128i other = _mm_or_si128(_mm_cmpeq_epi16(top, _mm_setzero_si128()),
                               _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800))));
  if (_mm_movemask_epi8(other) != 0) return false;
  __m128i b0 = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_set1_epi16(0x00E0));
  __m128i b1 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x003F)),
                            _mm_set1_epi16(0x0080));
  __m128i b2 = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080));
  __m128i first = _mm_or_si128(b0, _mm_slli_epi16(b1, 8));  // bytes 0 and 1 of each unit
  alignas(16) uint32_t lanes[8];  // byte 0, 1, 2 of each unit, then a zero byte
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_unpacklo_epi16(first, b2));
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), _mm_unpackhi_epi16(first, b2));
  // Four bytes at a time: each store's spare byte is covered by the next one; the last unit is
  // written exactly.
  for (int i = 0; i < 7; ++i) memcpy(dst + 3 * i, &lanes[i], 4);
  memcpy(dst + 21, &lanes[7], 3);
  return true;
}

}  // namespace sse2
#endif  // BRENNIC_UTF8_SSE2

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_UTF8_RUNS_H
