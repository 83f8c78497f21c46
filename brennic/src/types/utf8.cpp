// UTF-8 in its original six-byte form: conversion to and from 16-bit wide text, and the single
// character functions. The conversions take runs of ASCII, two-byte and three-byte characters a
// block at a time (utf8_runs.h), and on processors with SSE4.1 blocks of any mix of one- to
// four-byte characters (utf8_ssse3.cpp); everything else goes through the one classification
// table, and a block is only taken when each of its characters would convert the same way one by
// one.
#include <brennic/asn1charstr.h>
#include <brennic/asn1status.h>
#include <limits.h>
#include <string.h>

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

inline bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

using namespace brennic::detail;

// The decoding loop; without kStore it only checks the text. capacity is the array's size.
template <bool kStore>
int decodeUTF8(const uint8_t* p, const uint8_t* const end, ASN1WCHAR* wcs, size_t capacity) {
  size_t count = 0;
#if BRENNIC_UTF8_SSSE3
  const bool shuffle = kStore && cpuHasSse41();
  // After a block the shuffle kernel would not take, its bytes go one character at a time rather
  // than being offered to it again at every character.
  const uint8_t* plainUntil = p;
#else
  const bool shuffle = false;
#endif
  while (p < end) {
    if (kStore && count == capacity) return ASN1STAT_BUF_OVERFLOW;
    const size_t room = kStore ? capacity - count : 16;
    const uint32_t lead = *p;
#if BRENNIC_UTF8_SSSE3
    if (shuffle && p >= plainUntil && end - p >= 16 && room >= 16) {
      if (lead < 0x80 && asciiBytes16(p, wcs + count)) {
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
        if (lead < 0x80 && (kStore ? asciiBytes16(p, wcs + count) : asciiOnly16(p))) {
          p += 16;
          count += 16;
          continue;
        }
        size_t units = 0;
        size_t taken = kStore ? mixedChars16(p, wcs + count, &units) : 0;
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
      if (end - p >= 2 && isContinuation(p[1])) {
        if (kStore) wcs[count] = static_cast<ASN1WCHAR>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
        ++count;
        p += 2;
        continue;
      }
    }
    // Any other form, one character: the table's rules, with a cut-off sequence taken as it is.
    int trailing = kTrailing[lead];
    if (trailing < 0) return ASN1STAT_BAD_UTF8;
    uint32_t value = lead & kLeadMask[trailing];
    ++p;
    for (; trailing > 0 && p < end; --trailing) {
      uint8_t b = *p++;
      if (!isContinuation(b)) return ASN1STAT_BAD_UTF8;
      value = (value << 6) | (b & 0x3F);
    }
    if (kStore) wcs[count] = static_cast<ASN1WCHAR>(value & 0xFFFF);
    ++count;
  }
  return kStore ? static_cast<int>(count) : 0;
}

// Units below 0x800, a block of 8 at a time: with the byte shuffle where the processor has it,
// otherwise with mixedUnits8 and its spare byte (so it needs 3 bytes of room beyond the block
// and a unit after it). Advances *i and *pos; false when no block was taken.
bool encodeShortRun(const ASN1WCHAR* src, size_t left, uint8_t* dst, size_t room, size_t* i,
                    size_t* pos) {
#if BRENNIC_UTF8_SSSE3
  if (cpuHasSsse3()) {
    size_t used;
    size_t written = encodeShortUnitsSsse3(src, left, dst, room, &used);
    *i += used;
    *pos += written;
    return used != 0;
  }
#endif
  size_t written;
  if (left > 8 && room >= 16 + 3 && mixedUnits8(src, dst, &written)) {
    *i += 8;
    *pos += written;
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

int rtUTF8ToWCS(ASN1CTXT* pctxt, const char* utf8, ASN1WCHAR* wcs, size_t size) {
  (void)pctxt;
  if (utf8 == nullptr) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  const uint8_t* end = p + strlen(utf8);
  if (wcs == nullptr) return decodeUTF8<false>(p, end, nullptr, 0);
  return decodeUTF8<true>(p, end, wcs, size < static_cast<size_t>(INT_MAX) ? size : INT_MAX);
}

int rtWCSToUTF8(ASN1CTXT* pctxt, const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf, size_t size) {
  (void)pctxt;
  if (wcs == nullptr) nunits = 0;
  const size_t capacity =
      buf == nullptr ? 0 : (size < static_cast<size_t>(INT_MAX) ? size : INT_MAX);
  size_t pos = 0;
  size_t i = 0;
#if BRENNIC_UTF8_SSSE3
  const bool shuffle = cpuHasSse41();
#endif
  while (i < nunits) {
    const uint32_t u = static_cast<uint16_t>(wcs[i]);
    const size_t left = nunits - i;
    const size_t room = capacity - pos;
    // Runs of one form first (ASCII; units below 0x800; units from 0x800), then blocks of any
    // mix, then one unit.
    if (u < 0x80 && left >= 8 && room >= 8 && asciiUnits8(wcs + i, buf + pos)) {
      i += 8;
      pos += 8;
      continue;
    }
    if (u < 0x800) {
      if (encodeShortRun(wcs + i, left, buf + pos, room, &i, &pos)) continue;
    } else if (left >= 8 && room >= 24 && threeByteUnits8(wcs + i, buf + pos)) {
      i += 8;
      pos += 24;
      continue;
    }
#if BRENNIC_UTF8_SSSE3
    if (shuffle && left >= 8 && room >= 24) {
      size_t used;
      pos += encodeMixedSse41(wcs + i, left, buf + pos, room, &used);
      i += used;
      continue;  // it takes at least one block of 8 here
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
