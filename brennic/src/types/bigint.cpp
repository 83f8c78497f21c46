// Big integers: reading texts, the two's-complement form, comparison and the record's memory.
//
// rtBigIntSetStr accepts exactly the texts of the two-character group rules of its header: every
// text is checked completely before the record is touched, and only then converted. Decimal texts
// are converted 19 digits per step on 64-bit limbs; the result is the same magnitude as a
// conversion group by group.
#include <brennic/asn1bigint.h>
#include <limits.h>
#include <string.h>

#include "types/bigint_internal.h"
#include "types/scan_text.h"
#include "types/value_status.h"

namespace {

using brennic::detail::Limb;
using brennic::detail::recordStatus;

// ceil(1024 * log2(radix)) for the even radices, indexed by radix / 2.
const int kBitsPerDigit1024[9] = {0, 1024, 2048, 2648, 3072, 3402, 3672, 3899, 4096};

// Digit values of 0-9, a-f, A-F; 0xFF for every other byte.
struct HexTable {
  uint8_t value[256];
  HexTable() {
    memset(value, 0xFF, sizeof value);
    for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
      value['a' + i] = static_cast<uint8_t>(10 + i);
      value['A' + i] = static_cast<uint8_t>(10 + i);
    }
  }
};
const HexTable kHex;

// Makes room for `needed` bytes: keeps a buffer that is large enough, reallocates an owned one,
// and replaces a lent one (or none) by new heap memory. On failure the record is unchanged.
int ensureCapacity(ASN1CTXT* pctxt, ASN1BigNumber* value, uint64_t needed) {
  if (value->bytes != nullptr && value->capacity >= 0 &&
      needed <= static_cast<uint64_t>(value->capacity)) {
    return 0;
  }
  if (needed > static_cast<uint64_t>(INT32_MAX) || pctxt == nullptr) return ASN1STAT_NO_MEMORY;
  int32_t size = static_cast<int32_t>(needed);
  void* mem = value->ownsBuffer && value->bytes != nullptr
                  ? rtMemHeapRealloc(&pctxt->valueHeap, value->bytes, size)
                  : rtMemHeapAlloc(&pctxt->valueHeap, size);
  if (mem == nullptr) return ASN1STAT_NO_MEMORY;
  value->bytes = static_cast<uint8_t*>(mem);
  value->capacity = size;
  value->ownsBuffer = 1;
  return 0;
}

// Drops leading zero bytes of bytes[0..n) and stores the result with the given sign.
void setMagnitude(ASN1BigNumber* value, size_t n, int sign) {
  size_t skip = 0;
  while (skip < n && value->bytes[skip] == 0) ++skip;
  if (skip != 0 && skip < n) memmove(value->bytes, value->bytes + skip, n - skip);
  value->byteCount = static_cast<int32_t>(n - skip);
  value->signum = n == skip ? 0 : sign;
}

// Radix 2 and 16: a right-aligned two's-complement bit pattern.
int setBitPattern(ASN1CTXT* pctxt, ASN1BigNumber* value, const char* text, size_t len, int radix) {
  const unsigned bits = radix == 16 ? 4 : 1;
  const size_t perByte = 8 / bits;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  for (size_t i = 0; i < len; ++i) {
    if (kHex.value[p[i]] >= radix) return ASN1STAT_BAD_NUMBER;
  }
  uint64_t needed = (static_cast<uint64_t>(len) + perByte - 1) / perByte;
  int status = ensureCapacity(pctxt, value, needed);
  if (status != 0) return status;

  uint8_t* out = value->bytes;
  size_t n = static_cast<size_t>(needed);
  size_t first = len % perByte == 0 ? perByte : len % perByte;
  for (size_t b = 0; b < n; ++b) {
    size_t count = b == 0 ? first : perByte;
    unsigned acc = 0;
    for (size_t k = 0; k < count; ++k) acc = (acc << bits) | kHex.value[*p++];
    out[b] = static_cast<uint8_t>(acc);
  }
  int sign = 1;
  if (out[0] >= 0x80) {
    // Negative: replace the pattern by its magnitude (invert, then add one).
    sign = -1;
    unsigned carry = 1;
    for (size_t b = n; b-- > 0;) {
      unsigned v = static_cast<uint8_t>(~out[b]) + carry;
      out[b] = static_cast<uint8_t>(v);
      carry = v >> 8;
    }
  }
  setMagnitude(value, n, sign);
  return 0;
}

// How a two-character group converts with strtol: 0 not at all, 1 as two digits, 2 as one digit
// after white space, "+" or "-" (the latter only before 0, as the value may not be negative).
int groupKind(unsigned char c0, unsigned char c1, unsigned radix) {
  bool d1 = static_cast<unsigned>(c1 - '0') < radix;
  if (!d1) return 0;
  if (static_cast<unsigned>(c0 - '0') < radix) return 1;
  if (brennic::detail::isCSpace(c0) || c0 == '+' || (c0 == '-' && c1 == '0')) return 2;
  return 0;
}

void octalToBytes(const char* digits, size_t len, uint8_t* out, size_t n) {
  uint8_t* w = out + n;
  unsigned acc = 0, bits = 0;
  for (size_t i = len; i-- > 0;) {
    acc |= static_cast<unsigned>(digits[i] - '0') << bits;
    bits += 3;
    if (bits >= 8) {
      *--w = static_cast<uint8_t>(acc);
      acc >>= 8;
      bits -= 8;
    }
  }
  while (w > out) {
    *--w = static_cast<uint8_t>(acc);
    acc >>= 8;
  }
}

// Radix 8 and 10: an optional "-", then two-character groups.
int setGrouped(ASN1CTXT* pctxt, ASN1BigNumber* value, const char* text, size_t len, int radix) {
  int sign = 1;
  if (*text == '-') {
    if (len == 1) return ASN1STAT_BAD_NUMBER;
    sign = -1;
    ++text;
    --len;
  }
  while (*text == '0') {
    ++text;
    --len;
  }
  if (len == 0) {
    value->signum = 0;
    value->byteCount = 0;
    return 0;
  }
  const unsigned r = static_cast<unsigned>(radix);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  bool plain = true;
  size_t i = 0;
  if (len % 2 == 1) {
    if (static_cast<unsigned>(p[0] - '0') >= r) return ASN1STAT_BAD_NUMBER;
    i = 1;
  }
  for (; i < len; i += 2) {
    int kind = groupKind(p[i], p[i + 1], r);
    if (kind == 0) return ASN1STAT_BAD_NUMBER;
    if (kind == 2) plain = false;
  }
  // The scratch memory comes first and the record's buffer last: a failure of any allocation
  // then leaves the record as it was.
  // A group such as "+5" stands for "05": convert a copy with the groups written that way.
  brennic::detail::ScratchLimbs copyRoom(pctxt);
  const char* digits = text;
  if (!plain) {
    char* copy = reinterpret_cast<char*>(copyRoom.get((len + sizeof(Limb) - 1) / sizeof(Limb)));
    if (copy == nullptr) return ASN1STAT_NO_MEMORY;
    memcpy(copy, text, len);
    for (size_t g = len % 2; g < len; g += 2) {
      if (groupKind(p[g], p[g + 1], r) == 2) copy[g] = '0';
    }
    digits = copy;
  }
  brennic::detail::ScratchLimbs limbRoom(pctxt);
  Limb* limbs = nullptr;
  if (radix == 10) {
    limbs = limbRoom.get(brennic::detail::limbsForDecimal(len));
    if (limbs == nullptr) return ASN1STAT_NO_MEMORY;
  }
  uint64_t needed = ((static_cast<uint64_t>(len) * kBitsPerDigit1024[radix / 2] >> 10) + 8) / 8;
  int status = ensureCapacity(pctxt, value, needed);
  if (status != 0) return status;

  if (radix == 8) {
    size_t n = (3 * len + 7) / 8;
    octalToBytes(digits, len, value->bytes, n);
    setMagnitude(value, n, sign);
    return 0;
  }
  size_t nl = brennic::detail::limbsFromDecimal(digits, len, limbs);
  size_t n = brennic::detail::limbsToBytes(limbs, nl, value->bytes);
  value->byteCount = static_cast<int32_t>(n);
  value->signum = n == 0 ? 0 : sign;
  return 0;
}

bool isNegativeMinimal(const ASN1BigNumber& v) {
  // The magnitude is at most 2^(8 * byteCount - 1): the first byte is below 0x80, or it is 0x80
  // and every other byte is 0.
  if (v.bytes[0] < 0x80) return true;
  if (v.bytes[0] > 0x80) return false;
  for (int32_t i = 1; i < v.byteCount; ++i) {
    if (v.bytes[i] != 0) return false;
  }
  return true;
}

inline bool isZero(const ASN1BigNumber& v) {
  return v.signum == 0 || v.byteCount <= 0 || v.bytes == nullptr;
}

}  // namespace

namespace brennic {
namespace detail {

void writeTwosComplement(const ASN1BigNumber& value, uint8_t* out, size_t n) {
  if (isZero(value)) {
    memset(out, 0, n);
    return;
  }
  size_t count = static_cast<size_t>(value.byteCount);
  size_t extra = n - count;
  const uint8_t* m = value.bytes;
  if (value.signum > 0) {
    memset(out, 0, extra);
    memcpy(out + extra, m, count);
    return;
  }
  // Negate: zero bytes stay zero up to the first non-zero byte from the end, which is negated;
  // every byte before it is inverted.
  size_t i = count;
  while (i > 0 && m[i - 1] == 0) {
    out[extra + i - 1] = 0;
    --i;
  }
  if (i > 0) {
    out[extra + i - 1] = static_cast<uint8_t>(0u - m[i - 1]);
    --i;
  }
  while (i > 0) {
    out[extra + i - 1] = static_cast<uint8_t>(~m[i - 1]);
    --i;
  }
  memset(out, 0xFF, extra);
}

}  // namespace detail
}  // namespace brennic

extern "C" {

int rtBigIntInit(ASN1BigNumber* pInt) {
  if (pInt != nullptr) memset(pInt, 0, sizeof *pInt);
  return 0;
}

int rtBigIntSetStr(ASN1CTXT* pctxt, ASN1BigNumber* pInt, const char* value, int radix) {
  if (pInt == nullptr || value == nullptr) return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  const char* p = value;
  while (*p == ' ') ++p;
  if (radix == 0) {
    radix = 10;
    if (p[0] == '0') {
      if (p[1] == 'x')
        radix = 16;
      else if (p[1] == 'b')
        radix = 2;
      else if (p[1] == 'o')
        radix = 8;
      if (radix != 10) p += 2;
    }
  } else if (radix != 2 && radix != 8 && radix != 10 && radix != 16) {
    return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  }
  size_t len = strlen(p);
  if (len == 0) return recordStatus(pctxt, ASN1STAT_BAD_NUMBER);
  int status = radix == 2 || radix == 16 ? setBitPattern(pctxt, pInt, p, len, radix)
                                         : setGrouped(pctxt, pInt, p, len, radix);
  return status == 0 ? 0 : recordStatus(pctxt, status);
}

int rtBigIntGetDataLen(const ASN1BigNumber* pInt) {
  if (pInt == nullptr || isZero(*pInt)) return 1;
  if (pInt->signum > 0) return pInt->byteCount + (pInt->bytes[0] >= 0x80 ? 1 : 0);
  return pInt->byteCount + (isNegativeMinimal(*pInt) ? 0 : 1);
}

int rtBigIntGetData(ASN1CTXT* pctxt, const ASN1BigNumber* pInt, uint8_t* buffer, int bufSize) {
  if (pInt == nullptr || buffer == nullptr) return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  int n = rtBigIntGetDataLen(pInt);
  if (bufSize < n) return recordStatus(pctxt, ASN1STAT_OUT_TOO_SMALL);
  brennic::detail::writeTwosComplement(*pInt, buffer, static_cast<size_t>(n));
  return n;
}

int rtBigIntSetData(ASN1CTXT* pctxt, ASN1BigNumber* pInt, const uint8_t* contents, size_t n) {
  if (pInt == nullptr || (contents == nullptr && n != 0)) {
    return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  }
  if (n == 0) {
    pInt->byteCount = 0;
    pInt->signum = 0;
    return 0;
  }
  const bool negative = contents[0] >= 0x80;
  // Sign octets in front carry nothing: a magnitude needs at most the octets after them.
  const uint8_t sign = negative ? 0xFF : 0x00;
  while (n > 1 && contents[0] == sign && ((contents[1] ^ sign) & 0x80) == 0) {
    ++contents;
    --n;
  }
  int status = ensureCapacity(pctxt, pInt, n);
  if (status != 0) return recordStatus(pctxt, status);
  uint8_t* out = pInt->bytes;
  memmove(out, contents, n);
  if (negative) {
    // The magnitude of a negative pattern: invert, then add one. It fits the same octets.
    unsigned carry = 1;
    for (size_t b = n; b-- > 0;) {
      unsigned v = static_cast<uint8_t>(~out[b]) + carry;
      out[b] = static_cast<uint8_t>(v);
      carry = v >> 8;
    }
  }
  setMagnitude(pInt, n, negative ? -1 : 1);
  return 0;
}

int rtBigIntDigitsNum(const ASN1BigNumber* pInt, int radix) {
  if (pInt == nullptr || radix < 2 || radix > 17) return 0;
  int64_t bytes = pInt->byteCount < 0 ? 0 : pInt->byteCount;
  int64_t digits = (bytes + 1) * 8192 / kBitsPerDigit1024[radix / 2];
  return digits > INT_MAX ? INT_MAX : static_cast<int>(digits);
}

int rtBigIntStrCompare(ASN1CTXT* pctxt, const char* arg1, const char* arg2) {
  uint8_t room1[256], room2[256];
  ASN1BigNumber a = {0, room1, 0, static_cast<int32_t>(sizeof room1), 0};
  ASN1BigNumber b = {0, room2, 0, static_cast<int32_t>(sizeof room2), 0};
  rtBigIntSetStr(pctxt, &a, arg1, 0);
  rtBigIntSetStr(pctxt, &b, arg2, 0);
  int result;
  if (a.signum != b.signum) {
    result = a.signum > b.signum ? 1 : -1;
  } else if (a.byteCount != b.byteCount) {
    result = a.byteCount > b.byteCount ? a.signum : -a.signum;
  } else {
    int c = a.byteCount == 0 ? 0 : memcmp(a.bytes, b.bytes, static_cast<size_t>(a.byteCount));
    result = c == 0 ? 0 : (c > 0 ? a.signum : -a.signum);
  }
  rtBigIntFree(pctxt, &a);
  rtBigIntFree(pctxt, &b);
  return result;
}

void rtBigIntFree(ASN1CTXT* pctxt, ASN1BigNumber* pInt) {
  if (pInt == nullptr || !pInt->ownsBuffer || pInt->bytes == nullptr || pInt->capacity == 0) return;
  if (pctxt == nullptr) return;
  rtMemHeapFreePtr(&pctxt->valueHeap, pInt->bytes);
  // Stale bytes and capacity would let the next rtBigIntSetStr write into the freed block and a
  // second free give it back twice: the record is left as rtBigIntInit leaves it.
  rtBigIntInit(pInt);
}

}  // extern "C"
