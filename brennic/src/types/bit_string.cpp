/* ASN1CBitStr: bindings, storage, single-bit and range operations, queries and conversions.
 * The logical operations, shifts and range extraction are in bit_string_logic.cpp. */
#include <brennic/asn1bitstr.h>
#include <brennic/asn1status.h>
#include <string.h>

#include <new>

#include "types/bit_kernels.h"
#include "types/bit_string_internal.h"

using brennic::bits::kBitLimit;
using brennic::bits::kGrowable;
using brennic::bits::unitsFor;

namespace {

// Extra bytes added whenever a growable string gets a new block, both in checkCapacity (units +
// 1024) and in an extendable copy (unitsUsed + 1024), so that setting bits one after another does
// not reallocate each time.
const int kGrowthSlack = 1024;

// Mask of bitIndex inside its byte, most significant bit first: bit 10 is in byte 1 under 0x80 >>
// 2 = 0x20.
unsigned char lowBitsMask(unsigned int bitIndex) {
  return static_cast<unsigned char>(0x80u >> (bitIndex & 7u));
}

}  // namespace

/* ---- construction ---------------------------------------------------------------------- */

ASN1CBitStr::ASN1CBitStr() : ASN1CType() {
  // privateInit(0) leaves an empty string in its own slots with no block; the two lines after it
  // then overwrite the maxBits and ownsMemory it set, both with 0.
  privateInit(0u);
  maxBits = 0;
  ownsMemory = 0;
}

ASN1CBitStr::ASN1CBitStr(ASN1Context& ctxt) : ASN1CType(ctxt) {
  privateInit(0u);
  maxBits = 0;
  ownsMemory = 0;
}

ASN1CBitStr::ASN1CBitStr(ASN1MessageBufferIF& msgBuf) : ASN1CType(msgBuf) {
  privateInit(0u);
  maxBits = 0;
  ownsMemory = 0;
}

// The count is held by reference, so every later change of the count is written into the caller's
// variable.
ASN1CBitStr::ASN1CBitStr(unsigned char* pBits, unsigned int& numbits, unsigned int maxNumBits)
    : ASN1CType() {
  privateInit(pBits, numbits, maxNumBits);
}

ASN1CBitStr::ASN1CBitStr(ASN1TDynBitStr& bitStr) : ASN1CType() { privateInit(bitStr); }

ASN1CBitStr::ASN1CBitStr(ASN1MessageBufferIF& msgBuf, unsigned int nbits) : ASN1CType(msgBuf) {
  privateInit(nbits);
}

ASN1CBitStr::ASN1CBitStr(ASN1Context& ctxt, unsigned int nbits) : ASN1CType(ctxt) {
  privateInit(nbits);
}

ASN1CBitStr::ASN1CBitStr(ASN1MessageBufferIF& msgBuf, unsigned char* pBits, unsigned int& numbits,
                         unsigned int maxNumBits)
    : ASN1CType(msgBuf) {
  privateInit(pBits, numbits, maxNumBits);
}

ASN1CBitStr::ASN1CBitStr(ASN1Context& ctxt, unsigned char* pBits, unsigned int& numbits,
                         unsigned int maxNumBits)
    : ASN1CType(ctxt) {
  privateInit(pBits, numbits, maxNumBits);
}

ASN1CBitStr::ASN1CBitStr(ASN1MessageBufferIF& msgBuf, ASN1TDynBitStr& bitStr) : ASN1CType(msgBuf) {
  privateInit(bitStr);
}

ASN1CBitStr::ASN1CBitStr(ASN1Context& ctxt, ASN1TDynBitStr& bitStr) : ASN1CType(ctxt) {
  privateInit(bitStr);
}

// The copy gets its own block of the source's capacity; the source's bytes are not shared.
ASN1CBitStr::ASN1CBitStr(const ASN1CBitStr& src) : ASN1CType(src) { copyFrom(src, 0); }

ASN1CBitStr::ASN1CBitStr(const ASN1CBitStr& src, unsigned char extendable) : ASN1CType(src) {
  copyFrom(src, extendable);
}

// Only a block held in the object's own slots is freed; a block a caller's record points to is
// left for the record.
ASN1CBitStr::~ASN1CBitStr() {
  if (freesBuffer()) freeMemory(data());
}

// Points data() and count() at ownBitStr. When a caller's record is bound instead,
// ownBitStr.bitLength is no longer the count and is reused as the stale-tail flag read by
// tailIsStale.
void ASN1CBitStr::useOwnSlots() {
  ownBitStr.bitLength = 0;
  ownBitStr.data = 0;
  dataRef = const_cast<unsigned char**>(&ownBitStr.data);
  numBitsRef = &ownBitStr.bitLength;
}

// nbits 0 gives a growable string with no block; otherwise the capacity is fixed at nbits and a
// zeroed block is taken at once. If that allocation fails, the status is recorded and the string
// stays empty with unitsAllocated 0.
void ASN1CBitStr::privateInit(unsigned int nbits) {
  useOwnSlots();
  ownsMemory = 1;
  unitsUsed = 0;
  unitsAllocated = 0;
  if (nbits == 0) {
    maxBits = kGrowable;
    return;
  }
  maxBits = nbits;
  const int units = unitsFor(nbits);
  if (units == 0) return;
  unsigned char* p = allocateMemory(units);
  if (p == 0) {
    recordStatus(ASN1STAT_NO_MEMORY);
    return;
  }
  *dataRef = p;
  unitsAllocated = units;
}

// The caller's count is clamped to maxNumBits in place. Bits of the last byte past the count are
// cleared and the bytes up to the capacity zeroed: numbits 12 with maxNumBits 32 keeps byte 1
// under 0xF0 and zeroes bytes 2 and 3.
void ASN1CBitStr::privateInit(unsigned char* pBits, unsigned int& numbits,
                              unsigned int maxNumBits) {
  useOwnSlots();
  ownBitStr.data = pBits;
  numBitsRef = &numbits;
  maxBits = maxNumBits;
  ownsMemory = 0;
  if (numbits > maxNumBits) numbits = maxNumBits;
  unitsAllocated = unitsFor(maxNumBits);
  unitsUsed = unitsFor(numbits);
  if (pBits == 0) {
    /* Nothing to read or write: the string starts empty (a growable one allocates on demand). */
    unitsAllocated = unitsUsed = 0;
    return;
  }
  /* A growable binding has no stated capacity; the count says how many bytes the array holds. */
  if (unitsUsed > unitsAllocated) unitsAllocated = unitsUsed;
  if (unitsUsed > 0 && (numbits & 7u) != 0)
    pBits[unitsUsed - 1] &= static_cast<unsigned char>(0xFFu << (8 - (numbits & 7u)));
  memset(pBits + unitsUsed, 0, static_cast<size_t>(unitsAllocated - unitsUsed));
}

// The record's bytes are not changed here. noteStaleTail only notes whether the last byte has bits
// past bitLength; they are masked when read and cleared before the next change.
void ASN1CBitStr::privateInit(ASN1TDynBitStr& bitStr) {
  ownBitStr.bitLength = 0;
  ownBitStr.data = 0;
  dataRef = const_cast<unsigned char**>(&bitStr.data);
  numBitsRef = &bitStr.bitLength;
  maxBits = kGrowable;
  ownsMemory = 0;
  const unsigned int numbits = bitStr.bitLength;
  const int units = bitStr.data == 0 ? 0 : unitsFor(numbits);
  unitsUsed = unitsAllocated = units;
  noteStaleTail();
}

/* ---- bits past the count of a bound record --------------------------------------------- */

bool ASN1CBitStr::tailIsStale() const {
  // True only while a caller's record is bound and noteStaleTail found bits past the count in its
  // last used byte.
  return dataRef != &ownBitStr.data && ownBitStr.bitLength != 0 && unitsUsed > 0 && data() != 0;
}

// Bits of the last used byte that lie inside the count: count 13 with 2 used bytes gives before 8,
// inLast 5, mask 0xF8. Every caller checks unitsUsed > 0 first, as unitsUsed - 1 must not be
// negative.
unsigned char ASN1CBitStr::lastUnitMask() const {
  const uint64_t before = 8 * static_cast<uint64_t>(unitsUsed - 1);
  if (count() <= before) return 0;
  const uint64_t inLast = count() - before;
  return inLast >= 8 ? 0xFF : static_cast<unsigned char>(0xFFu << (8 - inLast));
}

void ASN1CBitStr::noteStaleTail() {
  ownBitStr.bitLength = 0;
  if (unitsUsed > 0 && data() != 0 &&
      (data()[unitsUsed - 1] & static_cast<unsigned char>(~lastUnitMask())) != 0)
    ownBitStr.bitLength = 1;
}

// Called before every change, so that a change cannot make the stale bits part of the value; once
// cleared, the flag is dropped.
void ASN1CBitStr::clearStaleTail() {
  if (!tailIsStale()) return;
  data()[unitsUsed - 1] &= lastUnitMask();
  ownBitStr.bitLength = 0;
}

// Leaves ownsMemory 0, so a later growth copies the newly bound bytes into a fresh block instead
// of reallocating the caller's array.
void ASN1CBitStr::releaseForRebinding() {
  /* A block only this object refers to goes back now; a block a caller's record points to stays
   * in the heap for the record. Either way the bytes bound next are the caller's. */
  if (freesBuffer()) freeMemory(data());
  ownsMemory = 0;
}

// A null array gives an empty string. A count beyond the capacity raises the allocated count to
// the bytes the count needs.
void ASN1CBitStr::init(unsigned char* pBits, unsigned int& numbits, unsigned int maxNumBits) {
  releaseForRebinding();
  *dataRef = pBits;
  numBitsRef = &numbits;
  maxBits = maxNumBits;
  unitsUsed = unitsFor(numbits);
  unitsAllocated = unitsFor(maxNumBits);
  if (pBits == 0) unitsUsed = unitsAllocated = 0;
  if (unitsUsed > unitsAllocated) unitsAllocated = unitsUsed;
}

void ASN1CBitStr::init(ASN1TDynBitStr& bitStr) {
  releaseForRebinding();
  dataRef = const_cast<unsigned char**>(&bitStr.data);
  numBitsRef = &bitStr.bitLength;
  maxBits = kGrowable;
  unitsUsed = unitsAllocated = bitStr.data == 0 ? 0 : unitsFor(bitStr.bitLength);
  noteStaleTail();
}

// An extendable copy becomes growable with slack beyond the used bytes; otherwise the source's
// capacity is kept. Stale bits are masked in the copy, and the count lands in ownBitStr because
// useOwnSlots ran first. A zero capacity or a failed allocation leaves it empty with count 0.
void ASN1CBitStr::copyFrom(const ASN1CBitStr& src, unsigned char extendable) {
  useOwnSlots();
  ownsMemory = 1;
  maxBits = src.maxBits;
  int alloc = src.unitsAllocated;
  if (extendable) {
    maxBits = kGrowable;
    alloc = src.unitsUsed + kGrowthSlack;
  }
  unitsUsed = 0;
  unitsAllocated = 0;
  if (alloc <= 0) return;
  unsigned char* p = allocateMemory(alloc);
  if (p == 0) {
    recordStatus(ASN1STAT_NO_MEMORY);
    return;
  }
  if (src.unitsUsed > 0) memcpy(p, src.data(), static_cast<size_t>(src.unitsUsed));
  if (src.tailIsStale()) p[src.unitsUsed - 1] &= src.lastUnitMask();
  *dataRef = p;
  unitsAllocated = alloc;
  unitsUsed = src.unitsUsed;
  ownBitStr.bitLength = src.count();
}

// After the assignment this object uses its own slots, so it no longer writes through any caller
// record or count it was bound to. A source with no block leaves it empty with count 0.
ASN1CBitStr& ASN1CBitStr::operator=(const ASN1CBitStr& src) {
  if (this == &src) return *this;
  /* The new block comes from the source's heap (the context this object takes); it is obtained
   * before anything changes, so that a failure leaves this object as it was. */
  const int alloc = src.unitsAllocated;
  unsigned char* p = 0;
  if (alloc > 0) {
    ASN1CBitStr& from = const_cast<ASN1CBitStr&>(src);
    p = static_cast<unsigned char*>(from.memAlloc(alloc));
    if (p == 0) {
      from.recordStatus(ASN1STAT_NO_MEMORY);
      return *this;
    }
    // memAlloc does not zero, and the bytes past unitsUsed must read as 0.
    memset(p, 0, static_cast<size_t>(alloc));
    if (src.unitsUsed > 0) memcpy(p, src.data(), static_cast<size_t>(src.unitsUsed));
    if (src.tailIsStale()) p[src.unitsUsed - 1] &= src.lastUnitMask();
  }
  if (freesBuffer()) freeMemory(data());
  ASN1CType::operator=(src);
  useOwnSlots();
  ownsMemory = 1;
  maxBits = src.maxBits;
  ownBitStr.data = p;
  ownBitStr.bitLength = p == 0 ? 0 : src.count();
  unitsAllocated = p == 0 ? 0 : alloc;
  unitsUsed = p == 0 ? 0 : src.unitsUsed;
  return *this;
}

/* ---- storage --------------------------------------------------------------------------- */

bool ASN1CBitStr::freesBuffer() const {
  /* A block that a caller's bound record points to stays in the heap: the record may outlive
   * this object. */
  return ownsMemory && data() != 0 && dataRef == &ownBitStr.data;
}

// Returns the status so callers can write return recordStatus(...); with no context nothing is
// recorded.
int ASN1CBitStr::recordStatus(int status) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (pctxt != 0) rtErrSetData(&pctxt->errInfo, status);
  return status;
}

// Blocks come zeroed, so bytes that later join the used range add no bits.
unsigned char* ASN1CBitStr::allocateMemory(int nbytes) {
  if (nbytes <= 0) return 0;
  unsigned char* p = static_cast<unsigned char*>(memAlloc(nbytes));
  if (p != 0) memset(p, 0, static_cast<size_t>(nbytes));
  return p;
}

// Only the grown part is zeroed, keeping the rule that bytes past unitsUsed are 0.
unsigned char* ASN1CBitStr::reallocateMemory(unsigned char* pOldMem, int oldBufSz, int newBufSz) {
  unsigned char* p = static_cast<unsigned char*>(memRealloc(pOldMem, newBufSz));
  if (p != 0 && newBufSz > oldBufSz)
    memset(p + oldBufSz, 0, static_cast<size_t>(newBufSz - oldBufSz));
  return p;
}

void ASN1CBitStr::freeMemory(unsigned char* pMem) { memFreePtr(pMem); }

// Makes room for `units` bytes and raises unitsUsed to at least that. A fixed-capacity string
// fails with ASN1STAT_CAPACITY. A growable one grows to units + 1024: setting bit 9000 needs 1126
// bytes and takes 2150.
int ASN1CBitStr::checkCapacity(int units) {
  if (units > unitsAllocated) {
    if (maxBits != kGrowable) return recordStatus(ASN1STAT_CAPACITY);
    const int newAlloc = units + kGrowthSlack;
    unsigned char* old = data();
    unsigned char* p;
    if (ownsMemory && old != 0) {
      /* Our block, whether in our own slots or in a caller's record: the record follows the
       * block to its new place, so the old one is not kept. */
      p = reallocateMemory(old, unitsAllocated, newAlloc);
      if (p == 0) return recordStatus(ASN1STAT_NO_MEMORY);
    } else {
      /* The bytes were the caller's (or there were none): move the value into a new block of
       * our own. */
      p = allocateMemory(newAlloc);
      if (p == 0) return recordStatus(ASN1STAT_NO_MEMORY);
      if (old != 0 && unitsUsed > 0) memcpy(p, old, static_cast<size_t>(unitsUsed));
      ownsMemory = 1;
    }
    *dataRef = p;
    unitsAllocated = newAlloc;
  }
  if (unitsUsed < units) unitsUsed = units;
  return 0;
}

// Drops trailing zero bytes and sets the count to the bit length, the position of the last 1 bit
// plus one, so clearing the top bit shrinks the count.
void ASN1CBitStr::recalculateUnitsUsed() {
  if (unitsUsed > 0)
    unitsUsed =
        static_cast<int>(brennic::bits::trimmedLength(data(), static_cast<size_t>(unitsUsed)));
  setCount(length());
}

// Indexes outside the used bytes read as 0, and the last byte is masked while its tail is stale.
unsigned char ASN1CBitStr::getBits(int unit) const {
  if (unit < 0 || unit >= unitsUsed) return 0;
  if (unit == unitsUsed - 1 && tailIsStale()) return data()[unit] & lastUnitMask();
  return data()[unit];
}

/* ---- index checks ---------------------------------------------------------------------- */

int ASN1CBitStr::checkIndex(unsigned int bitIndex) const {
  if (bitIndex >= kBitLimit) return ASN1STAT_BIT_INDEX;
  if (maxBits != kGrowable && bitIndex > maxBits) return ASN1STAT_BIT_INDEX;
  return 0;
}

// Ranges are half-open [fromIndex, toIndex); both ends are checked against the limit before their
// order.
int ASN1CBitStr::checkRange(unsigned int fromIndex, unsigned int toIndex) const {
  const unsigned int limit = maxBits != kGrowable && maxBits < kBitLimit ? maxBits : kBitLimit;
  if (fromIndex > limit || toIndex > limit) return ASN1STAT_BIT_INDEX;
  if (toIndex < fromIndex) return ASN1STAT_BAD_RANGE;
  return 0;
}

/* ---- single bits ----------------------------------------------------------------------- */

int ASN1CBitStr::set(unsigned int bitIndex) {
  // Order matters: the stale tail is cleared before capacity may move the block, and the count
  // only ever rises here.
  int status = checkIndex(bitIndex);
  if (status != 0) return recordStatus(status);
  clearStaleTail();
  status = checkCapacity(static_cast<int>(bitIndex / 8 + 1));
  if (status != 0) return status;
  data()[bitIndex / 8] |= lowBitsMask(bitIndex);
  if (count() < bitIndex + 1) setCount(bitIndex + 1);
  return 0;
}

// Bits past the used bytes are already 0, so clearing them needs no growth.
int ASN1CBitStr::clear(unsigned int bitIndex) {
  const int status = checkIndex(bitIndex);
  if (status != 0) return recordStatus(status);
  clearStaleTail();
  if (static_cast<int>(bitIndex / 8) < unitsUsed) {
    data()[bitIndex / 8] &= static_cast<unsigned char>(~lowBitsMask(bitIndex));
    recalculateUnitsUsed();
  }
  return 0;
}

// Inverting may add or remove the top 1 bit, so the count is recalculated rather than raised.
int ASN1CBitStr::invert(unsigned int bitIndex) {
  int status = checkIndex(bitIndex);
  if (status != 0) return recordStatus(status);
  clearStaleTail();
  status = checkCapacity(static_cast<int>(bitIndex / 8 + 1));
  if (status != 0) return status;
  data()[bitIndex / 8] ^= lowBitsMask(bitIndex);
  recalculateUnitsUsed();
  return 0;
}

int ASN1CBitStr::change(unsigned int bitIndex, unsigned char value) {
  return value ? set(bitIndex) : clear(bitIndex);
}

// Returns 0 or 1; bits past the used bytes or index errors give 0 without recording anything.
unsigned char ASN1CBitStr::get(unsigned int bitIndex) {
  if (checkIndex(bitIndex) != 0) return 0;
  if (static_cast<int>(bitIndex / 8) >= unitsUsed) return 0;
  return (getBits(static_cast<int>(bitIndex / 8)) & lowBitsMask(bitIndex)) != 0;
}

/* ---- ranges ---------------------------------------------------------------------------- */

void ASN1CBitStr::applyRange(unsigned int fromIndex, unsigned int toIndex, RangeOp op) {
  // Requires toIndex > fromIndex. Head and tail masks keep the bits inside the range: fromIndex 3,
  // toIndex 13 gives 0x1F on byte 0 and 0xFF << 3 = 0xF8 on byte 1; with both in one byte the
  // masks are ANDed, so 2..5 gives 0x38.
  unsigned char* p = data();
  const unsigned int first = fromIndex / 8;
  const unsigned int last = (toIndex - 1) / 8;
  const unsigned char headMask = static_cast<unsigned char>(0xFFu >> (fromIndex & 7u));
  const unsigned char tailMask = static_cast<unsigned char>(0xFFu << (7 - ((toIndex - 1) & 7u)));
  auto apply = [op](unsigned char& b, unsigned char mask) {
    if (op == RangeOp::kSet)
      b |= mask;
    else if (op == RangeOp::kClear)
      b &= static_cast<unsigned char>(~mask);
    else
      b ^= mask;
  };
  if (first == last) {
    apply(p[first], static_cast<unsigned char>(headMask & tailMask));
    return;
  }
  apply(p[first], headMask);
  const size_t middle = last - first - 1;
  if (op == RangeOp::kSet)
    memset(p + first + 1, 0xFF, middle);
  else if (op == RangeOp::kClear)
    memset(p + first + 1, 0, middle);
  else
    for (size_t i = 0; i < middle; ++i) p[first + 1 + i] ^= 0xFF;
  apply(p[last], tailMask);
}

int ASN1CBitStr::set(unsigned int fromIndex, unsigned int toIndex) {
  int status = checkRange(fromIndex, toIndex);
  if (status != 0) return recordStatus(status);
  if (fromIndex == toIndex) return 0;
  clearStaleTail();
  status = checkCapacity(static_cast<int>((toIndex - 1) / 8 + 1));
  if (status != 0) return status;
  applyRange(fromIndex, toIndex, RangeOp::kSet);
  // Setting a range makes its end at least the count, even if lower bits were unset.
  if (count() < toIndex) setCount(toIndex);
  return 0;
}

int ASN1CBitStr::clear(unsigned int fromIndex, unsigned int toIndex) {
  const int status = checkRange(fromIndex, toIndex);
  if (status != 0) return recordStatus(status);
  if (fromIndex == toIndex) return 0;
  clearStaleTail();
  // A range starting past the used bytes touches only zeros; the end is clamped to the used bytes
  // for the same reason.
  if (static_cast<int>(fromIndex / 8) >= unitsUsed) return 0;
  const unsigned int inUse = static_cast<unsigned int>(unitsUsed) * 8u;
  applyRange(fromIndex, toIndex < inUse ? toIndex : inUse, RangeOp::kClear);
  recalculateUnitsUsed();
  return 0;
}

int ASN1CBitStr::invert(unsigned int fromIndex, unsigned int toIndex) {
  int status = checkRange(fromIndex, toIndex);
  if (status != 0) return recordStatus(status);
  if (fromIndex == toIndex) return 0;
  clearStaleTail();
  status = checkCapacity(static_cast<int>((toIndex - 1) / 8 + 1));
  if (status != 0) return status;
  applyRange(fromIndex, toIndex, RangeOp::kInvert);
  recalculateUnitsUsed();
  return 0;
}

// The block and capacity are kept; only the used bytes are zeroed.
void ASN1CBitStr::clear() {
  clearStaleTail();
  if (unitsUsed > 0) memset(data(), 0, static_cast<size_t>(unitsUsed));
  unitsUsed = 0;
  setCount(0);
}

/* ---- queries and conversions ----------------------------------------------------------- */

unsigned int ASN1CBitStr::length() const {
  // Counted to the last 1 bit: 3 used bytes ending in 0x40 give 16 + 2 = 18.
  if (unitsUsed == 0) return 0;
  /* Normally the last used byte is non-zero; a bound value or an OR with zero bytes may leave
   * zero bytes at the end, which hold no bit of the value. */
  const unsigned char last = getBits(unitsUsed - 1);
  if (last != 0) {
    return static_cast<unsigned int>(8 * (unitsUsed - 1)) +
           static_cast<unsigned int>(rtOctetBitLen(last));
  }
  const size_t n = brennic::bits::trimmedLength(data(), static_cast<size_t>(unitsUsed - 1));
  if (n == 0) return 0;
  return static_cast<unsigned int>(8 * (n - 1)) +
         static_cast<unsigned int>(rtOctetBitLen(data()[n - 1]));
}

// Bits past the count in a stale last byte are counted and then subtracted.
int ASN1CBitStr::cardinality() const {
  if (unitsUsed == 0) return 0;
  const size_t all = brennic::bits::popcountBytes(data(), static_cast<size_t>(unitsUsed));
  if (!tailIsStale()) return static_cast<int>(all);
  const unsigned char stale =
      static_cast<unsigned char>(data()[unitsUsed - 1] & static_cast<unsigned char>(~lastUnitMask()));
  return static_cast<int>(all - brennic::bits::popcountBytes(&stale, 1));
}

int ASN1CBitStr::getBytes(unsigned char* pBuf, int bufLen) {
  // The size is checked before the pointer, so a too-small buffer fails even when null. Bytes past
  // the value are zero-filled up to bufLen, and the last byte is taken through getBits so stale
  // bits are masked.
  if (bufLen < unitsUsed) return recordStatus(ASN1STAT_CAPACITY);
  if (bufLen <= 0) return 0;
  if (pBuf == 0) return recordStatus(ASN1STAT_BAD_PARAM);
  if (unitsUsed > 0) {
    memcpy(pBuf, data(), static_cast<size_t>(unitsUsed));
    pBuf[unitsUsed - 1] = getBits(unitsUsed - 1);
  }
  memset(pBuf + unitsUsed, 0, static_cast<size_t>(bufLen - unitsUsed));
  return 0;
}

int ASN1CBitStr::unusedBitsInLastUnit() const {
  if (unitsUsed == 0) return 0;
  // Bits after the last 1 bit of the last used byte: 0xA0 has bit length 3, giving 5.
  return 8 - rtOctetBitLen(getBits(unitsUsed - 1));
}

ASN1CBitStr::operator ASN1TDynBitStr() {
  // The record shares this object's block rather than copying it, so it is valid only while that
  // block is, and stale bits in the last byte are not masked.
  ASN1TDynBitStr value;
  value.bitLength = length();
  value.data = data();
  return value;
}

ASN1CBitStr::operator ASN1TDynBitStr*() {
  // Both the record and its byte copy come from this object's heap; if the bytes cannot be
  // allocated, the record is freed and null returned.
  void* mem = memAlloc(static_cast<int>(sizeof(ASN1TDynBitStr)));
  if (mem == 0) {
    recordStatus(ASN1STAT_NO_MEMORY);
    return 0;
  }
  ASN1TDynBitStr* value = new (mem) ASN1TDynBitStr();
  value->bitLength = 0;
  value->data = 0;
  if (unitsUsed > 0) {
    unsigned char* bytes = static_cast<unsigned char*>(memAlloc(unitsUsed));
    if (bytes == 0) {
      memFreePtr(mem);
      recordStatus(ASN1STAT_NO_MEMORY);
      return 0;
    }
    memcpy(bytes, data(), static_cast<size_t>(unitsUsed));
    bytes[unitsUsed - 1] = getBits(unitsUsed - 1);
    value->data = bytes;
  }
  value->bitLength = length();
  return value;
}
