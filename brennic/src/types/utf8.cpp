// UTF-8: conversion to and from 16-bit wide text (UTF-16: characters above U+FFFF as surrogate
// pairs, lone surrogates kept as their three-byte forms), and the single character functions on
// the original forms of up to six bytes. The conversions take runs of ASCII, two-byte and
// three-byte characters a block at a time (utf8_runs.h), and on processors with SSE4.1 blocks of
// any mix of one- to four-byte characters (utf8_ssse3.cpp); everything else goes through the one
// character path, and a block is only taken when each of its characters would convert the same
// way one by one. The kernel level is chosen once (utf8_level.h); each level is its own copy of
// the loops.
#include <brennic/asn1charstr.h>
#include <brennic/asn1status.h>
#include <limits.h>
#include <string.h>

#include <atomic>

#include "types/utf8_level.h"
#include "types/utf8_runs.h"
#include "types/utf8_ssse3.h"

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
// The smallest value of each form (index = length - 1): a value below it is an overlong form.
const uint32_t kFormMin[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

inline bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }
inline bool isHighSurrogate(uint32_t u) { return (u & 0xFC00) == 0xD800; }
inline bool isLowSurrogate(uint32_t u) { return (u & 0xFC00) == 0xDC00; }

// The character at p, of which `available` bytes may be read: the bytes of its form, with its
// value in *value; 0 when the bytes are not the UTF-8 form of one character (an invalid lead
// byte, a byte that is not a continuation byte, a form cut off, an overlong form).
inline int readChar(const uint8_t* p, size_t available, uint32_t* value) {
  const int trailing = kTrailing[p[0]];
  if (trailing < 0 || static_cast<size_t>(trailing) >= available) return 0;
  uint32_t v = p[0] & kLeadMask[trailing];
  for (int i = 1; i <= trailing; ++i) {
    if (!isContinuation(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  if (v < kFormMin[trailing]) return 0;
  *value = v;
  return trailing + 1;
}

using namespace brennic::detail;

// The block kernels of a level.
template <int kLevel>
struct Runs {
#ifdef BRENNIC_UTF8_SSE2
#define BRENNIC_UTF8_RUN(call) \
  if constexpr (kLevel >= kUtf8Sse2) return sse2::call; \
  return portable::call
#else
#define BRENNIC_UTF8_RUN(call) return portable::call
#endif
  static bool asciiBytes16(const uint8_t* s, ASN1WCHAR* d) { BRENNIC_UTF8_RUN(asciiBytes16(s, d)); }
  static bool asciiOnly16(const uint8_t* s) { BRENNIC_UTF8_RUN(asciiOnly16(s)); }
  static size_t mixedChars16(const uint8_t* s, ASN1WCHAR* d, size_t* n) {
    BRENNIC_UTF8_RUN(mixedChars16(s, d, n));
  }
  static bool asciiUnits8(const ASN1WCHAR* s, uint8_t* d) { BRENNIC_UTF8_RUN(asciiUnits8(s, d)); }
  static bool mixedUnits8(const ASN1WCHAR* s, uint8_t* d, size_t* n) {
    BRENNIC_UTF8_RUN(mixedUnits8(s, d, n));
  }
  static bool threeByteUnits8(const ASN1WCHAR* s, uint8_t* d) {
    BRENNIC_UTF8_RUN(threeByteUnits8(s, d));
  }
#undef BRENNIC_UTF8_RUN
};

// The decoding loop; without kStore it only checks the text. capacity is the array's size.
template <bool kStore, int kLevel>
int decodeUTF8(const uint8_t* p, const uint8_t* const end, ASN1WCHAR* wcs, size_t capacity) {
  typedef Runs<kLevel> R;
  size_t count = 0;
#if BRENNIC_UTF8_SSSE3
  constexpr bool shuffle = kStore && kLevel >= kUtf8Sse41;
  // After a block the shuffle kernel would not take, its bytes go one character at a time rather
  // than being offered to it again at every character.
  const uint8_t* plainUntil = p;
#else
  constexpr bool shuffle = false;
#endif
  while (p < end) {
    if (kStore && count == capacity) return ASN1STAT_BUF_OVERFLOW;
    const size_t room = kStore ? capacity - count : 16;
    const uint32_t lead = *p;
#if BRENNIC_UTF8_SSSE3
    if (shuffle && p >= plainUntil && end - p >= 16 && room >= 16) {
      if (lead < 0x80 && R::asciiBytes16(p, wcs + count)) {
        p += 16;
        count += 16;
        continue;
      }
      size_t units;
      const size_t taken =
          decodeMixedSse41(p, static_cast<size_t>(end - p), wcs + count, room, &units);
      if (taken != 0) {
        p += taken;
        count += units;
        continue;
      }
      plainUntil = p + 16;
    }
#endif
    if (lead < 0x80 || (lead & 0xE0) == 0xC0) {
      if (!shuffle && end - p >= 16 && room >= 16) {
        if (lead < 0x80 && (kStore ? R::asciiBytes16(p, wcs + count) : R::asciiOnly16(p))) {
          p += 16;
          count += 16;
          continue;
        }
        size_t units = 0;
        size_t taken = kStore ? R::mixedChars16(p, wcs + count, &units) : 0;
        if (taken != 0) {
          p += taken;
          count += units;
          continue;
        }
      }
      if (lead < 0x80) {
        if (kStore) wcs[count] = static_cast<ASN1WCHAR>(lead);
        ++count;
        ++p;
        continue;
      }
      if (lead >= 0xC2 && end - p >= 2 && isContinuation(p[1])) {
        if (kStore) wcs[count] = static_cast<ASN1WCHAR>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
        ++count;
        p += 2;
        continue;
      }
    }
    // Any other form, one character, up to U+10FFFF; above U+FFFF a surrogate pair, written whole
    // or not at all.
    uint32_t value;
    const int length = readChar(p, static_cast<size_t>(end - p), &value);
    if (length == 0 || value > 0x10FFFF) return ASN1STAT_BAD_UTF8;
    if (value < 0x10000) {
      if (kStore) wcs[count] = static_cast<ASN1WCHAR>(value);
      ++count;
    } else {
      if (kStore && room < 2) return ASN1STAT_BUF_OVERFLOW;
      if (kStore) {
        wcs[count] = static_cast<ASN1WCHAR>(0xD7C0 + (value >> 10));
        wcs[count + 1] = static_cast<ASN1WCHAR>(0xDC00 | (value & 0x3FF));
      }
      count += 2;
    }
    p += length;
  }
  return kStore ? static_cast<int>(count) : 0;
}

// Units below 0x800, a block of 8 at a time: with the byte shuffle where the level has it,
// otherwise with mixedUnits8 and its spare byte (so it needs 3 bytes of room beyond the block
// and a unit after it). Advances *i and *pos; false when no block was taken.
template <int kLevel>
bool encodeShortRun(const ASN1WCHAR* src, size_t left, uint8_t* dst, size_t room, size_t* i,
                    size_t* pos) {
#if BRENNIC_UTF8_SSSE3
  if constexpr (kLevel >= kUtf8Ssse3) {
    size_t used;
    size_t written = encodeShortUnitsSsse3(src, left, dst, room, &used);
    *i += used;
    *pos += written;
    return used != 0;
  }
#endif
  size_t written;
  if (left > 8 && room >= 16 + 3 && Runs<kLevel>::mixedUnits8(src, dst, &written)) {
    *i += 8;
    *pos += written;
    return true;
  }
  return false;
}

template <int kLevel>
int encodeUTF8(const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf, size_t capacity) {
  typedef Runs<kLevel> R;
  size_t pos = 0;
  size_t i = 0;
  while (i < nunits) {
    const uint32_t u = static_cast<uint16_t>(wcs[i]);
    const size_t left = nunits - i;
    const size_t room = capacity - pos;
    // Runs of one form first (ASCII; units below 0x800; units from 0x800 without surrogates),
    // then blocks of any mix, then one unit or pair. No block starts with the low half of a pair.
    if (u < 0x80 && left >= 8 && room >= 8 && R::asciiUnits8(wcs + i, buf + pos)) {
      i += 8;
      pos += 8;
      continue;
    }
    if (u < 0x800) {
      if (encodeShortRun<kLevel>(wcs + i, left, buf + pos, room, &i, &pos)) continue;
    } else if (left >= 8 && room >= 24 && R::threeByteUnits8(wcs + i, buf + pos)) {
      i += 8;
      pos += 24;
      continue;
    }
#if BRENNIC_UTF8_SSSE3
    if constexpr (kLevel >= kUtf8Sse41) {
      if (left >= 8 && room >= 24) {
        size_t used;
        pos += encodeMixedSse41(wcs + i, left, buf + pos, room, &used);
        i += used;
        continue;  // it takes at least 7 units here
      }
    }
#endif
    if (u < 0x80) {
      if (room < 1) return ASN1STAT_BUF_OVERFLOW;
      buf[pos++] = static_cast<uint8_t>(u);
    } else if (u < 0x800) {
      if (room < 2) return ASN1STAT_BUF_OVERFLOW;
      buf[pos] = static_cast<uint8_t>(0xC0 | (u >> 6));
      buf[pos + 1] = static_cast<uint8_t>(0x80 | (u & 0x3F));
      pos += 2;
    } else if (isHighSurrogate(u) && left >= 2 && isLowSurrogate(static_cast<uint16_t>(wcs[i + 1]))) {
      if (room < 4) return ASN1STAT_BUF_OVERFLOW;
      const uint32_t c = 0x10000 + ((u & 0x3FF) << 10) + (static_cast<uint16_t>(wcs[i + 1]) & 0x3FF);
      buf[pos] = static_cast<uint8_t>(0xF0 | (c >> 18));
      buf[pos + 1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
      buf[pos + 2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      buf[pos + 3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      pos += 4;
      ++i;
    } else {
      if (room < 3) return ASN1STAT_BUF_OVERFLOW;
      buf[pos] = static_cast<uint8_t>(0xE0 | (u >> 12));
      buf[pos + 1] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
      buf[pos + 2] = static_cast<uint8_t>(0x80 | (u & 0x3F));
      pos += 3;
    }
    ++i;
  }
  return static_cast<int>(pos);
}

int bestLevel() {
#if BRENNIC_UTF8_SSSE3
  if (cpuHasSse41()) return kUtf8Sse41;
  if (cpuHasSsse3()) return kUtf8Ssse3;
#endif
#ifdef BRENNIC_UTF8_SSE2
  return kUtf8Sse2;
#else
  return kUtf8Portable;
#endif
}

#ifdef BRENNIC_UTF8_LEVEL_HOOK
std::atomic<int> levelLimit{kUtf8Sse41};
#endif

// The loops of the level in use; decoding has no SSSE3 kernel of its own.
template <bool kStore>
int decodeAtLevel(const uint8_t* p, const uint8_t* end, ASN1WCHAR* wcs, size_t capacity) {
  switch (utf8Level()) {
#if BRENNIC_UTF8_SSSE3
    case kUtf8Sse41:
      return decodeUTF8<kStore, kUtf8Sse41>(p, end, wcs, capacity);
#endif
#ifdef BRENNIC_UTF8_SSE2
    case kUtf8Ssse3:
    case kUtf8Sse2:
      return decodeUTF8<kStore, kUtf8Sse2>(p, end, wcs, capacity);
#endif
    default:
      return decodeUTF8<kStore, kUtf8Portable>(p, end, wcs, capacity);
  }
}

int encodeAtLevel(const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf, size_t capacity) {
  switch (utf8Level()) {
#if BRENNIC_UTF8_SSSE3
    case kUtf8Sse41:
      return encodeUTF8<kUtf8Sse41>(wcs, nunits, buf, capacity);
    case kUtf8Ssse3:
      return encodeUTF8<kUtf8Ssse3>(wcs, nunits, buf, capacity);
#endif
#ifdef BRENNIC_UTF8_SSE2
    case kUtf8Sse2:
      return encodeUTF8<kUtf8Sse2>(wcs, nunits, buf, capacity);
#endif
    default:
      return encodeUTF8<kUtf8Portable>(wcs, nunits, buf, capacity);
  }
}

}  // namespace

namespace brennic {
namespace detail {

int utf8Level() {
  static const int best = bestLevel();
#ifdef BRENNIC_UTF8_LEVEL_HOOK
  const int limit = levelLimit.load(std::memory_order_relaxed);
  return limit < best ? limit : best;
#else
  return best;
#endif
}

}  // namespace detail
}  // namespace brennic

extern "C" {

#ifdef BRENNIC_UTF8_LEVEL_HOOK
int brnTestUtf8Level(int level) {
  levelLimit.store(level < 0 ? kUtf8Sse41 : level, std::memory_order_relaxed);
  return utf8Level();
}
#endif

int rtUTF8ToWCS(ASN1CTXT* pctxt, const char* utf8, ASN1WCHAR* wcs, size_t size) {
  (void)pctxt;
  if (utf8 == nullptr) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  const uint8_t* end = p + strlen(utf8);
  if (wcs == nullptr) return decodeAtLevel<false>(p, end, nullptr, 0);
  return decodeAtLevel<true>(p, end, wcs, size < static_cast<size_t>(INT_MAX) ? size : INT_MAX);
}

int rtWCSToUTF8(ASN1CTXT* pctxt, const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf, size_t size) {
  (void)pctxt;
  if (wcs == nullptr) nunits = 0;
  const size_t capacity =
      buf == nullptr ? 0 : (size < static_cast<size_t>(INT_MAX) ? size : INT_MAX);
  return encodeAtLevel(wcs, nunits, buf, capacity);
}

int rtUTF8Len(const char* utf8) {
  if (utf8 == nullptr) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  const uint8_t* const end = p + strlen(utf8);
  size_t count = 0;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
    } else {
      uint32_t value;
      const int length = readChar(p, static_cast<size_t>(end - p), &value);
      if (length == 0) return ASN1STAT_BAD_UTF8;
      p += length;
    }
    ++count;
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
  uint32_t value;
  const int length = readChar(bytes, static_cast<size_t>(*pCount), &value);
  if (length == 0) return ASN1STAT_BAD_UTF8;
  *pCount = length;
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
