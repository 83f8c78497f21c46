/* ASN1CBitStr: logical operations with another bit string, shifts and range extraction. */
#include <brennic/asn1bitstr.h>
#include <brennic/asn1status.h>
#include <string.h>

#include "types/bit_kernels.h"
#include "types/bit_string_internal.h"

using brennic::bits::bytesFor;
using brennic::bits::kBitLimit;
using brennic::bits::kGrowable;

namespace {

/* Mask of the first (nbits mod 8) bits of a byte, the whole byte when that is 0. */
unsigned char leadingMask(uint64_t nbits) {
  const unsigned k = static_cast<unsigned>(nbits % 8);
  return k == 0 ? 0xFF : static_cast<unsigned char>(0xFFu << (8 - k));
}

}  // namespace

/* ---- AND ------------------------------------------------------------------------------- */

int ASN1CBitStr::doAnd(const unsigned char* pOctstr, unsigned int octsNumbits) {
  if (octsNumbits == 0) {
    clear();
    return 0;
  }
  if (pOctstr == 0 || pOctstr == data()) return recordStatus(ASN1STAT_BAD_PARAM);
  clearStaleTail();
  const uint64_t operandBytes = bytesFor(octsNumbits);
  const int common =
      static_cast<uint64_t>(unitsUsed) < operandBytes ? unitsUsed : static_cast<int>(operandBytes);
  if (common > 0) brennic::bits::andBytes(data(), pOctstr, static_cast<size_t>(common));
  if (unitsUsed > common) memset(data() + common, 0, static_cast<size_t>(unitsUsed - common));
  unitsUsed = common;
  recalculateUnitsUsed();
  return 0;
}

int ASN1CBitStr::doAnd(const ASN1TDynBitStr& bitStr) {
  return doAnd(bitStr.data, bitStr.bitLength);
}

int ASN1CBitStr::doAnd(const ASN1CBitStr& bitStr) {
  if (!bitStr.tailIsStale()) return doAnd(bitStr.data(), bitStr.length());
  /* The raw form takes the operand's last byte whole: give it the bytes with the bits past the
   * operand's count cleared, without writing the operand's (a caller's, maybe read-only). */
  const int n = bitStr.unitsUsed;
  unsigned char* copy = static_cast<unsigned char*>(memAlloc(n));
  if (copy == 0) return recordStatus(ASN1STAT_NO_MEMORY);
  memcpy(copy, bitStr.data(), static_cast<size_t>(n));
  copy[n - 1] = bitStr.getBits(n - 1);
  const int status = doAnd(copy, bitStr.length());
  memFreePtr(copy);
  return status;
}

/* ---- OR -------------------------------------------------------------------------------- */

int ASN1CBitStr::doOr(const unsigned char* pOctstr, unsigned int octsNumbits) {
  if (octsNumbits == 0) {
    if (maxBits == kGrowable) return recordStatus(ASN1STAT_BAD_PARAM);
    return set(0, maxBits);
  }
  if (pOctstr == 0 || pOctstr == data()) return recordStatus(ASN1STAT_BAD_PARAM);
  clearStaleTail();
  const unsigned int nbits = maxBits < octsNumbits ? maxBits : octsNumbits;
  if (nbits > kBitLimit) return recordStatus(ASN1STAT_BIT_INDEX);
  const int units = static_cast<int>(bytesFor(nbits));
  const int status = checkCapacity(units);
  if (status != 0) return status;
  if (nbits == 0) return 0;
  unsigned char* p = data();
  if (units > 1) brennic::bits::orBytes(p, pOctstr, static_cast<size_t>(units - 1));
  p[units - 1] |= static_cast<unsigned char>(pOctstr[units - 1] & leadingMask(nbits));
  setCount(length());
  return 0;
}

int ASN1CBitStr::doOr(const ASN1TDynBitStr& bitStr) { return doOr(bitStr.data, bitStr.bitLength); }

int ASN1CBitStr::doOr(const ASN1CBitStr& bitStr) { return doOr(bitStr.data(), bitStr.length()); }

/* ---- XOR ------------------------------------------------------------------------------- */

int ASN1CBitStr::doXor(const unsigned char* pOctstr, unsigned int octsNumbits) {
  if (octsNumbits == 0) return 0;
  if (pOctstr == 0) return recordStatus(ASN1STAT_BAD_PARAM);
  clearStaleTail();
  unsigned int nbits = maxBits < octsNumbits ? maxBits : octsNumbits;
  if (pOctstr == data()) {
    /* Our own bytes past unitsUsed are 0, so XOR with them changes nothing; stopping at the
     * used bytes also keeps the buffer (and so the operand) from moving under the loop. */
    const unsigned int inUse = static_cast<unsigned int>(unitsUsed) * 8u;
    if (nbits > inUse) nbits = inUse;
  }
  if (nbits > kBitLimit) return recordStatus(ASN1STAT_BIT_INDEX);
  const int units = static_cast<int>(bytesFor(nbits));
  if (unitsUsed < units) {
    const int status = checkCapacity(units);
    if (status != 0) return status;
  }
  if (nbits == 0) return 0;
  unsigned char* p = data();
  if (units > 1) brennic::bits::xorBytes(p, pOctstr, static_cast<size_t>(units - 1));
  p[units - 1] ^= static_cast<unsigned char>(pOctstr[units - 1] & leadingMask(nbits));
  recalculateUnitsUsed();
  return 0;
}

int ASN1CBitStr::doXor(const ASN1TDynBitStr& bitStr) {
  return doXor(bitStr.data, bitStr.bitLength);
}

int ASN1CBitStr::doXor(const ASN1CBitStr& bitStr) { return doXor(bitStr.data(), bitStr.length()); }

/* ---- AND NOT --------------------------------------------------------------------------- */

int ASN1CBitStr::doAndNot(const unsigned char* pOctstr, unsigned int octsNumbits) {
  if (octsNumbits == 0) return 0;
  if (pOctstr == 0) return recordStatus(ASN1STAT_BAD_PARAM);
  clearStaleTail();
  const uint64_t operandBytes = bytesFor(octsNumbits);
  const int common =
      static_cast<uint64_t>(unitsUsed) < operandBytes ? unitsUsed : static_cast<int>(operandBytes);
  if (common > 0) brennic::bits::andNotBytes(data(), pOctstr, static_cast<size_t>(common));
  recalculateUnitsUsed();
  return 0;
}

int ASN1CBitStr::doAndNot(const ASN1TDynBitStr& bitStr) {
  return doAndNot(bitStr.data, bitStr.bitLength);
}

int ASN1CBitStr::doAndNot(const ASN1CBitStr& bitStr) {
  if (!bitStr.tailIsStale()) return doAndNot(bitStr.data(), bitStr.length());
  /* As in doAnd: a copy whose last byte holds only the operand's bits. */
  const int n = bitStr.unitsUsed;
  unsigned char* copy = static_cast<unsigned char*>(memAlloc(n));
  if (copy == 0) return recordStatus(ASN1STAT_NO_MEMORY);
  memcpy(copy, bitStr.data(), static_cast<size_t>(n));
  copy[n - 1] = bitStr.getBits(n - 1);
  const int status = doAndNot(copy, bitStr.length());
  memFreePtr(copy);
  return status;
}

/* ---- shifts ---------------------------------------------------------------------------- */

int ASN1CBitStr::shiftLeft(unsigned int shift) {
  clearStaleTail();
  const unsigned int len = length();
  if (len == 0) return 0;
  if (shift >= len)
    memset(data(), 0, static_cast<size_t>(unitsUsed));
  else
    brennic::bits::shiftTowardsZero(data(), static_cast<size_t>(unitsUsed), shift);
  recalculateUnitsUsed();
  return 0;
}

int ASN1CBitStr::shiftRight(unsigned int shift) {
  clearStaleTail();
  const unsigned int len = length();
  if (len == 0) return 0;
  if (maxBits == kGrowable) {
    const uint64_t end = static_cast<uint64_t>(len) + shift; /* one past the highest new bit */
    if (end > kBitLimit) return recordStatus(ASN1STAT_BIT_INDEX);
    const int units = static_cast<int>(bytesFor(end));
    const int status = checkCapacity(units);
    if (status != 0) return status;
    /* Bytes between the old end and `units` are 0, as the kernel requires. */
    brennic::bits::shiftAwayFromZero(data(), static_cast<size_t>(units), shift);
    recalculateUnitsUsed();
    return 0;
  }
  if (shift >= len) {
    clear();
    return 0;
  }
  /* A fixed string keeps to the bytes that hold the value now. */
  const size_t inUse = static_cast<size_t>(bytesFor(len));
  unsigned char* p = data();
  brennic::bits::shiftAwayFromZero(p, inUse, shift);
  if (static_cast<uint64_t>(maxBits) < 8 * static_cast<uint64_t>(inUse)) {
    /* Drop what passed maxBits: the rest of its byte and any later byte in use. */
    size_t at = maxBits / 8;
    if (maxBits % 8 != 0) p[at++] &= leadingMask(maxBits);
    if (at < inUse) memset(p + at, 0, inUse - at);
  }
  recalculateUnitsUsed();
  return 0;
}

/* ---- extraction ------------------------------------------------------------------------ */

int ASN1CBitStr::get(unsigned int fromIndex, unsigned int toIndex, unsigned char* pBuf,
                     int bufLen) {
  const int status = checkRange(fromIndex, toIndex);
  if (status != 0) return recordStatus(status);
  if (static_cast<int64_t>(toIndex - fromIndex) > 8 * static_cast<int64_t>(bufLen))
    return recordStatus(ASN1STAT_OUT_TOO_SMALL);
  if (bufLen > 0) {
    if (pBuf == 0) return recordStatus(ASN1STAT_BAD_PARAM);
    memset(pBuf, 0, static_cast<size_t>(bufLen));
  }
  const unsigned int len = length();
  if (fromIndex >= len || fromIndex == toIndex) return 0;
  const unsigned int end = toIndex < len ? toIndex : len;
  brennic::bits::extractBits(data(), static_cast<size_t>(unitsUsed), fromIndex, end - fromIndex,
                             pBuf);
  return 0;
}
