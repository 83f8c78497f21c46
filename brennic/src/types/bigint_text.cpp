// Big integers written as text: the two's-complement bit pattern in radix 2 and 16, octal digits
// of the magnitude or of the two's-complement bytes in radix 8, and signed decimal in radix 10.
#include <brennic/asn1bigint.h>
#include <string.h>

#include "types/bigint_internal.h"
#include "types/value_status.h"

namespace {

using brennic::detail::Limb;
using brennic::detail::recordStatus;

const char kHexDigits[] = "0123456789abcdef";

// The bytes of the value's two's-complement form, least significant first, computed as they are
// read (without a copy); past the magnitude come sign bytes (0x00 or 0xFF).
class TwosComplementReader {
 public:
  explicit TwosComplementReader(const ASN1BigNumber& v)
      : bytes_(v.bytes),
        left_(v.signum == 0 || v.bytes == nullptr || v.byteCount <= 0
                  ? 0
                  : static_cast<size_t>(v.byteCount)),
        negative_(v.signum < 0 && left_ > 0) {}

  uint8_t next() {
    if (left_ == 0) return negative_ ? 0xFF : 0x00;
    uint8_t b = bytes_[--left_];
    if (!negative_) return b;
    // Negating: trailing zero bytes stay zero, the first non-zero byte is negated, the rest
    // are inverted.
    if (inverting_) return static_cast<uint8_t>(~b);
    if (b == 0) return 0;
    inverting_ = true;
    return static_cast<uint8_t>(0u - b);
  }

 private:
  const uint8_t* bytes_;
  size_t left_;
  bool negative_;
  bool inverting_ = false;
};

int writeBitPattern(ASN1CTXT* pctxt, const ASN1BigNumber& v, int radix, char* str, int strSize) {
  const size_t n = static_cast<size_t>(rtBigIntGetDataLen(&v));
  const size_t perByte = radix == 16 ? 2 : 8;
  const size_t digits = n * perByte;
  if (strSize < 0 || static_cast<size_t>(strSize) < digits + 1) {
    return recordStatus(pctxt, ASN1STAT_OUT_TOO_SMALL);
  }
  TwosComplementReader reader(v);
  char* w = str + digits;
  *w = '\0';
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = reader.next();
    if (radix == 16) {
      *--w = kHexDigits[b & 0x0F];
      *--w = kHexDigits[b >> 4];
    } else {
      for (int k = 0; k < 8; ++k, b >>= 1) *--w = static_cast<char>('0' + (b & 1));
    }
  }
  return 0;
}

// Octal digits, two for every six bits, so the text always has an even number of digits.
int writeOctal(const ASN1BigNumber& v, char* str, int strSize) {
  size_t n;     // bytes of the working number
  size_t bits;  // its bit length
  if (v.signum < 0 && v.byteCount > 0 && v.bytes != nullptr) {
    n = static_cast<size_t>(rtBigIntGetDataLen(&v));
    bits = 8 * n;
  } else {
    n = v.signum == 0 || v.bytes == nullptr || v.byteCount <= 0 ? 0
                                                                : static_cast<size_t>(v.byteCount);
    size_t lead = 0;
    while (lead < n && v.bytes[lead] == 0) ++lead;
    bits = lead == n ? 0 : 8 * (n - lead) - static_cast<size_t>(__builtin_clz(v.bytes[lead]) - 24);
  }
  size_t pairs = bits == 0 ? 1 : (bits + 5) / 6;
  size_t digits = 2 * pairs;
  if (strSize < 0 || static_cast<size_t>(strSize) < digits + 1) return ASN1STAT_OUT_TOO_SMALL;
  TwosComplementReader reader(v);
  size_t left = n;
  unsigned acc = 0, have = 0;
  char* w = str + digits;
  *w = '\0';
  for (size_t k = 0; k < digits; ++k) {
    if (have < 3) {
      if (left > 0) {
        acc |= static_cast<unsigned>(reader.next()) << have;
        --left;
      }
      have += 8;
    }
    *--w = static_cast<char>('0' + (acc & 7));
    acc >>= 3;
    have -= 3;
  }
  return 0;
}

int writeDecimal(ASN1CTXT* pctxt, const ASN1BigNumber& v, char* str, int strSize) {
  const bool negative = v.signum < 0 && v.byteCount > 0 && v.bytes != nullptr;
  const size_t count = v.signum == 0 || v.bytes == nullptr || v.byteCount <= 0
                           ? 0
                           : static_cast<size_t>(v.byteCount);
  const size_t sign = negative ? 1 : 0;
  if (strSize < 0 || static_cast<size_t>(strSize) < sign + 2) return ASN1STAT_OUT_TOO_SMALL;
  brennic::detail::ScratchLimbs room(pctxt);
  Limb* limbs = room.get(brennic::detail::limbsForBytes(count) + 1);
  if (limbs == nullptr) return recordStatus(pctxt, ASN1STAT_NO_MEMORY);
  size_t nl = brennic::detail::limbsFromBytes(v.bytes, count, limbs);
  char* begin = str + sign;
  char* end = str + strSize - 1;
  char* first = brennic::detail::limbsToDecimal(limbs, nl, begin, end);
  if (first == nullptr) return ASN1STAT_OUT_TOO_SMALL;
  size_t len = static_cast<size_t>(end - first);
  if (negative) str[0] = '-';
  memmove(begin, first, len);
  begin[len] = '\0';
  return 0;
}

}  // namespace

extern "C" int rtBigIntToString(ASN1CTXT* pctxt, const ASN1BigNumber* pInt, int radix, char* str,
                                int strSize) {
  if (pInt == nullptr || str == nullptr) return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  switch (radix) {
    case 2:
    case 16:
      return writeBitPattern(pctxt, *pInt, radix, str, strSize);
    case 8:
      return writeOctal(*pInt, str, strSize);
    case 10:
      return writeDecimal(pctxt, *pInt, str, strSize);
    default:
      return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  }
}
