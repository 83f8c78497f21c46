// UTF-8 in its original six-byte form: conversion to and from 16-bit wide text, and the single
// character functions. Hot loops have an ASCII fast path that moves 16 bytes at a time; every
// other byte goes through the one classification table, so both paths give the same result.
#include <brennic/asn1charstr.h>
#include <brennic/asn1status.h>

#include <limits.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define BRENNIC_UTF8_SSE2 1
#endif

namespace {

// Continuation bytes announced by a lead byte; -1 for bytes that cannot start a character.
const signed char kTrailing[256] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
    1,  1,  1,  1,  1,  1,  1,  1,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,
    3,  3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  5,  5,  -1, -1};

// Payload bits of a lead byte with the given number of continuation bytes.
const uint8_t kLeadMask[6] = {0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// Lead byte marks for forms of 1..6 bytes (index = length - 1).
const uint8_t kLeadMark[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

inline bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Moves 16 ASCII bytes at src into wide units at dst when all 16 are below 0x80.
inline bool widenAscii16(const uint8_t* src, ASN1WCHAR* dst) {
#ifdef BRENNIC_UTF8_SSE2
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  if (_mm_movemask_epi8(v) != 0) return false;
  __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(v, zero));
  return true;
#else
  uint64_t a, b;
  memcpy(&a, src, 8);
  memcpy(&b, src + 8, 8);
  if (((a | b) & 0x8080808080808080ull) != 0) return false;
  for (int i = 0; i < 16; ++i) dst[i] = src[i];
  return true;
#endif
}

// True when the 16 bytes at src are all below 0x80.
inline bool allAscii16(const uint8_t* src) {
#ifdef BRENNIC_UTF8_SSE2
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src))) == 0;
#else
  uint64_t a, b;
  memcpy(&a, src, 8);
  memcpy(&b, src + 8, 8);
  return ((a | b) & 0x8080808080808080ull) == 0;
#endif
}

// Narrows 8 wide units at src to bytes at dst when all 8 are below 0x80.
inline bool narrowAscii8(const ASN1WCHAR* src, uint8_t* dst) {
#ifdef BRENNIC_UTF8_SSE2
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(v, v));
  return true;
#else
  uint16_t acc = 0;
  for (int i = 0; i < 8; ++i) acc |= static_cast<uint16_t>(src[i]);
  if (acc >= 0x80) return false;
  for (int i = 0; i < 8; ++i) dst[i] = static_cast<uint8_t>(src[i]);
  return true;
#endif
}

}  // namespace

extern "C" {

int rtUTF8ToWCS(ASN1CTXT* pctxt, const char* utf8, ASN1WCHAR* wcs, size_t size) {
  (void)pctxt;
  if (utf8 == nullptr) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  const uint8_t* const end = p + strlen(utf8);
  const bool store = wcs != nullptr;
  const size_t capacity = store ? (size < static_cast<size_t>(INT_MAX) ? size : INT_MAX) : 0;
  size_t count = 0;
  while (p < end) {
    if (store) {
      if (count == capacity) return ASN1STAT_BUF_OVERFLOW;
      // A run of ASCII: 16 bytes at a time while both sides have room.
      while (end - p >= 16 && capacity - count >= 16 && widenAscii16(p, wcs + count)) {
        p += 16;
        count += 16;
      }
      if (p == end) break;
      if (count == capacity) return ASN1STAT_BUF_OVERFLOW;
    } else {
      while (end - p >= 16 && allAscii16(p)) p += 16;
      if (p == end) break;
    }
    uint32_t lead = *p++;
    int trailing = kTrailing[lead];
    if (trailing < 0) return ASN1STAT_BAD_UTF8;
    uint32_t value = lead & kLeadMask[trailing];
    if (trailing == 1 && p < end && isContinuation(*p)) {
      value = (value << 6) | (*p++ & 0x3F);
    } else {
      for (; trailing > 0 && p < end; --trailing) {
        uint8_t b = *p++;
        if (!isContinuation(b)) return ASN1STAT_BAD_UTF8;
        value = (value << 6) | (b & 0x3F);
      }
    }
    if (store) wcs[count] = static_cast<ASN1WCHAR>(value & 0xFFFF);
    ++count;
  }
  return store ? static_cast<int>(count) : 0;
}

int rtWCSToUTF8(ASN1CTXT* pctxt, const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf,
                size_t size) {
  (void)pctxt;
  if (wcs == nullptr) nunits = 0;
  size_t capacity = buf == nullptr ? 0 : (size < static_cast<size_t>(INT_MAX) ? size : INT_MAX);
  size_t pos = 0;
  size_t i = 0;
  while (i < nunits) {
    while (nunits - i >= 8 && capacity - pos >= 8 && narrowAscii8(wcs + i, buf + pos)) {
      i += 8;
      pos += 8;
    }
    if (i == nunits) break;
    uint32_t u = static_cast<uint16_t>(wcs[i++]);
    if (u < 0x80) {
      if (pos >= capacity) return ASN1STAT_BUF_OVERFLOW;
      buf[pos++] = static_cast<uint8_t>(u);
    } else if (u < 0x800) {
      if (capacity - pos < 2) return ASN1STAT_BUF_OVERFLOW;
      buf[pos] = static_cast<uint8_t>(0xC0 | (u >> 6));
      buf[pos + 1] = static_cast<uint8_t>(0x80 | (u & 0x3F));
      pos += 2;
    } else {
      if (capacity - pos < 3) return ASN1STAT_BUF_OVERFLOW;
      buf[pos] = static_cast<uint8_t>(0xE0 | (u >> 12));
      buf[pos + 1] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
      buf[pos + 2] = static_cast<uint8_t>(0x80 | (u & 0x3F));
      pos += 3;
    }
  }
  return static_cast<int>(pos);
}

int rtUTF8Len(const char* utf8) {
  if (utf8 == nullptr) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  size_t count = 0;
  while (*p != 0) {
    int trailing = kTrailing[*p++];
    if (trailing < 0) return ASN1STAT_BAD_UTF8;
    ++count;
    // The skipped bytes are not checked, but the terminator ends the walk wherever it lies.
    for (; trailing > 0 && *p != 0; --trailing) ++p;
  }
  return count < static_cast<size_t>(INT_MAX) ? static_cast<int>(count) : INT_MAX;
}

int rtUTF8CharSize(uint32_t value) {
  if (value < 0x80) return 1;
  if ((value & 0xFFFFF800u) == 0) return 2;
  if ((value & 0xFFFF0000u) == 0) return 3;
  if ((value & 0xFFE00000u) == 0) return 4;
  if ((value & 0xFC000000u) == 0) return 5;
  return 6;
}

int rtUTF8EncodeChar(uint32_t value, uint8_t* buf, int32_t size) {
  if (value >= 0x80000000u) return ASN1STAT_BAD_UTF8;
  if (buf == nullptr || size <= 0) return ASN1STAT_BUF_OVERFLOW;
  if (value < 0x80) {
    buf[0] = static_cast<uint8_t>(value);
    return 1;
  }
  int n = rtUTF8CharSize(value);
  if (n > size) return ASN1STAT_BUF_OVERFLOW;
  for (int i = n - 1; i > 0; --i) {
    buf[i] = static_cast<uint8_t>(0x80 | (value & 0x3F));
    value >>= 6;
  }
  buf[0] = static_cast<uint8_t>(kLeadMark[n - 1] | value);
  return n;
}

int32_t rtUTF8DecodeChar(ASN1CTXT* pctxt, const uint8_t* bytes, int32_t* pCount) {
  (void)pctxt;
  if (bytes == nullptr || pCount == nullptr || *pCount <= 0) return ASN1STAT_BAD_UTF8;
  int trailing = kTrailing[bytes[0]];
  if (trailing < 0) return ASN1STAT_BAD_UTF8;
  if (trailing >= *pCount) return ASN1STAT_BAD_UTF8;
  uint32_t value = bytes[0] & kLeadMask[trailing];
  for (int i = 1; i <= trailing; ++i) {
    if (!isContinuation(bytes[i])) return ASN1STAT_BAD_UTF8;
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  *pCount = trailing + 1;
  return static_cast<int32_t>(value);
}

size_t rtUTF8LenBytes(const char* utf8) { return utf8 == nullptr ? 0 : strlen(utf8); }

char* rtUTF8Strdup(ASN1CTXT* pctxt, const char* utf8) {
  if (pctxt == nullptr) return nullptr;
  size_t n = rtUTF8LenBytes(utf8);
  if (n >= static_cast<size_t>(INT32_MAX)) return nullptr;
  char* copy = static_cast<char*>(rtMemHeapAlloc(&pctxt->valueHeap, static_cast<int32_t>(n + 1)));
  if (copy == nullptr) return nullptr;
  if (n != 0) memcpy(copy, utf8, n);
  copy[n] = '\0';
  return copy;
}

}  // extern "C"
