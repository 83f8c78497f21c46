/* Bit functions and, for C++, the bit string class.
 *
 * Bit order everywhere: bit i lies in byte i / 8 under the mask 0x80 >> (i % 8), so bit 0 is the
 * most significant bit of the first byte (the order of a BIT STRING's contents). */
#ifndef BRENNIC_ASN1BITSTR_H
#define BRENNIC_ASN1BITSTR_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets bit `bitIndex` of the numbits-bit array data.
 * RETURN VALUES
 *   the byte's previous value under the bit's mask (non-zero when the bit was already set,
 *   0 when it was clear);
 *   ASN1STAT_BIT_INDEX (-29) when bitIndex is negative or not below numbits; nothing changes;
 *   ASN1STAT_BAD_PARAM (-30) when data is null.
 * No context is involved: nothing is recorded. */
BRENNIC_API int rtSetBit(unsigned char* data, int numbits, int bitIndex);

/* As rtSetBit, but clears the bit. */
BRENNIC_API int rtClearBit(unsigned char* data, int numbits, int bitIndex);

/* The byte holding the bit under the bit's mask: non-zero when set, 0 when clear, and 0 when
 * bitIndex is negative or not below numbits or data is null. */
BRENNIC_API int rtTestBit(const unsigned char* data, int numbits, int bitIndex);

/* The number of bits left in a byte when its trailing zero bits are dropped: 0 for 0, 1 for 0x80,
 * 3 for 0xA0, 8 for 0x01. Only the low 8 bits of octet count. */
BRENNIC_API int rtOctetBitLen(unsigned int octet);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus

#include <brennic/asn1ctype.h>
#include <brennic/asn1values.h>

/* A control object over a BIT STRING value.
 *
 * Storage. The bytes and the bit count live in one of three places:
 *   - the object's own slots (constructors with nbits): nbits > 0 gives a fixed string of nbits
 *     bits with a zeroed buffer from the context's value heap; nbits 0 a growable string with
 *     no buffer until the first bit is set;
 *   - a caller's byte array and count variable (array binding): the string is fixed at
 *     maxNumBits (0xFFFFFFFF makes it growable). A count above maxNumBits is lowered to it, and
 *     the bits after the count in its last byte and the bytes up to ceil(maxNumBits / 8) are
 *     cleared, so the array must hold that many bytes;
 *   - a caller's ASN1TDynBitStr (record binding): growable; the record's data pointer and
 *     bitLength are the object's slots and follow every change. Binding, and every query
 *     (length, cardinality, get, getBytes, copies, conversions, use as an operand), never
 *     writes the record's bytes, which may be read-only (a value decoded in place from a mapped
 *     file): bits past bitLength in its last byte read as zero. The first change (set, clear,
 *     invert, a logic operation or shift on this object) clears those bits in place.
 * A fixed string never grows its buffer (ASN1STAT_CAPACITY, -5). A growable one grows to the
 * needed bytes plus 1024 from the context's value heap; when the bytes were the caller's, they
 * are copied into the new block first.
 *
 * Indices. The index check of the single-bit operations accepts every bit up to and including
 * maxBits (bit maxBits itself passes when it falls into an allocated byte); range bounds may be
 * maxBits too. Bit positions are limited to 2^31 - 1 for every string: larger indices fail with
 * ASN1STAT_BIT_INDEX (-29).
 *
 * Counts. unitsUsed (size()) is the number of bytes in use; operations that clear or toggle
 * bits drop trailing zero bytes and set the bound count to length(). set() only raises the count.
 *
 * Failures return a negative status, record it in the context's errInfo when none is recorded
 * yet, and leave bits, counts and storage unchanged:
 *   -29 ASN1STAT_BIT_INDEX  index beyond the bounds above;
 *   -24 ASN1STAT_BAD_RANGE  a range whose end lies before its start;
 *   -5  ASN1STAT_CAPACITY   a fixed string would have to grow, or getBytes got a short buffer;
 *   -12 ASN1STAT_NO_MEMORY  the heap could not supply a block (set-up, growth, copy);
 *   -30 ASN1STAT_BAD_PARAM  a null operand or output buffer (and the cases of the logic ops).
 *
 * Allocation failure. A constructor or copy whose block cannot be allocated records -12 and
 * leaves a string without storage: it reads as empty, a fixed one refuses every bit with -5 and
 * a growable one tries again on the next growth. An assignment whose block cannot be allocated
 * records -12 in the source's context and leaves the target as it was.
 *
 * Ownership. A buffer the object allocated is freed with it, except one that a caller's bound
 * ASN1TDynBitStr points to after growth: that one stays in the context's heap (released with the
 * heap), so the caller's record never refers to freed memory. Growth of a record-bound string
 * moves its block (the record is updated) and keeps no earlier block; a copy of the record's
 * data pointer taken before a growth is stale after it.
 *
 * An object, and the caller's variables bound to it, belong to one thread at a time. */
class BRENNIC_API ASN1CBitStr : public ASN1CType {
 protected:
  ASN1TDynBitStr ownBitStr; /* own count and data slots when not bound to a caller's record */
  unsigned char** dataRef;  /* the slot holding the data address */
  unsigned int maxBits;     /* bit limit; 0xFFFFFFFF for a growable string */
  unsigned int* numBitsRef; /* the slot holding the bit count */
  int unitsUsed;            /* bytes in use */
  int unitsAllocated;       /* bytes the buffer holds; bytes past unitsUsed are 0 */
  unsigned char ownsMemory; /* the buffer came from this object's allocation */

  /* Own slots, no buffer, maxBits 0; the first creates a context of its own. */
  ASN1CBitStr();
  ASN1CBitStr(ASN1Context& ctxt);
  ASN1CBitStr(ASN1MessageBufferIF& msgBuf);
  /* A context of its own, then array or record binding. */
  ASN1CBitStr(unsigned char* pBits, unsigned int& numbits, unsigned int maxNumBits);
  ASN1CBitStr(ASN1TDynBitStr& bitStr);

  /* Re-binding without clearing any bits: the data address goes into the current data slot,
   * unitsUsed = ceil(count / 8), unitsAllocated = ceil(maxNumBits / 8) (record form: growable,
   * both ceil(count / 8)). A block the object allocated and only it refers to is freed first
   * (one a caller's record points to stays in the heap); the bytes bound are the caller's, so
   * ownsMemory becomes 0 and they are never freed by the object. */
  void init(unsigned char* pBits, unsigned int& numbits, unsigned int maxNumBits);
  void init(ASN1TDynBitStr& bitStr);

 public:
  /* Own storage: nbits > 0 fixed at nbits bits, 0 growable. */
  ASN1CBitStr(ASN1MessageBufferIF& msgBuf, unsigned int nbits);
  ASN1CBitStr(ASN1Context& ctxt, unsigned int nbits);
  /* Array binding. */
  ASN1CBitStr(ASN1MessageBufferIF& msgBuf, unsigned char* pBits, unsigned int& numbits,
              unsigned int maxNumBits);
  ASN1CBitStr(ASN1Context& ctxt, unsigned char* pBits, unsigned int& numbits,
              unsigned int maxNumBits);
  /* Record binding. */
  ASN1CBitStr(ASN1MessageBufferIF& msgBuf, ASN1TDynBitStr& bitStr);
  ASN1CBitStr(ASN1Context& ctxt, ASN1TDynBitStr& bitStr);
  /* Copies into own storage, same context: maxBits, the stored count and a buffer of the
   * source's allocated size holding its used bytes. With extendable nonzero the copy is
   * growable, with room for the source's used bytes plus 1024. */
  ASN1CBitStr(const ASN1CBitStr& src);
  ASN1CBitStr(const ASN1CBitStr& src, unsigned char extendable);

  ~ASN1CBitStr() override;

  /* Takes the source's context and copies its value as the copy constructor does. */
  ASN1CBitStr& operator=(const ASN1CBitStr& src);

  /* Single bits. set grows a growable string and raises the count to bit + 1; clear only
   * touches bytes in use; invert grows like set. */
  int set(unsigned int bitIndex);
  int clear(unsigned int bitIndex);
  int invert(unsigned int bitIndex);
  /* set(bitIndex) when value is non-zero, else clear(bitIndex). */
  int change(unsigned int bitIndex, unsigned char value);
  /* 1 or 0; 0 for an index the check refuses or a byte not in use. Records nothing. */
  unsigned char get(unsigned int bitIndex);
  unsigned char isSet(unsigned int bitIndex) { return get(bitIndex); }

  /* Bits fromIndex .. toIndex - 1. An empty range changes nothing. */
  int set(unsigned int fromIndex, unsigned int toIndex);
  int clear(unsigned int fromIndex, unsigned int toIndex);
  int invert(unsigned int fromIndex, unsigned int toIndex);

  /* Zeroes the used bytes; unitsUsed and the count become 0. The buffer stays. */
  void clear();

  unsigned char isEmpty() const { return unitsUsed == 0; }
  int size() const { return unitsUsed; }
  /* Position of the highest set bit plus one; 0 when no bit is set. */
  unsigned int length() const;
  /* Number of set bits. */
  int cardinality() const;
  /* Copies the used bytes to buf and zero-fills it up to bufLen; ASN1STAT_CAPACITY when bufLen
   * is below size(), ASN1STAT_BAD_PARAM for a null buf with bufLen > 0. */
  int getBytes(unsigned char* pBuf, int bufLen);
  /* 8 - rtOctetBitLen(last used byte); 0 when no byte is used. */
  int unusedBitsInLastUnit() const;

  /* The value without copying: count length(), the object's data address. */
  operator ASN1TDynBitStr();
  /* A record and a copy of the used bytes from the context's value heap, bitLength = length();
   * null (ASN1STAT_NO_MEMORY recorded) when the heap cannot supply them. */
  operator ASN1TDynBitStr*();

  /* Logical operations. The operand is (data, nbits), a record (its data and bitLength) or
   * another object (its bytes and length()).
   *   doAnd: nbits 0 clears the string; ANDs the common bytes whole and zeroes the rest.
   *     ASN1STAT_BAD_PARAM for a null operand or this object's own bytes.
   *   doOr: ORs the first min(maxBits, nbits) bits; a fixed string with nbits 0 gets every bit
   *     below maxBits set; a growable one with nbits 0 fails with ASN1STAT_BAD_PARAM, as do a
   *     null operand and this object's own bytes. The count becomes length().
   *   doXor: XORs the first min(maxBits, nbits) bits; nbits 0 changes nothing; this object's
   *     own bytes clear the bits they cover.
   *   doAndNot: clears the bits set in the operand over the common bytes; nbits 0 changes
   *     nothing.
   * doOr and doXor grow a growable string as needed (ASN1STAT_CAPACITY for a fixed one). */
  int doAnd(const unsigned char* pOctstr, unsigned int octsNumbits);
  int doAnd(const ASN1TDynBitStr& bitStr);
  int doAnd(const ASN1CBitStr& bitStr);
  int doOr(const unsigned char* pOctstr, unsigned int octsNumbits);
  int doOr(const ASN1TDynBitStr& bitStr);
  int doOr(const ASN1CBitStr& bitStr);
  int doXor(const unsigned char* pOctstr, unsigned int octsNumbits);
  int doXor(const ASN1TDynBitStr& bitStr);
  int doXor(const ASN1CBitStr& bitStr);
  int doAndNot(const unsigned char* pOctstr, unsigned int octsNumbits);
  int doAndNot(const ASN1TDynBitStr& bitStr);
  int doAndNot(const ASN1CBitStr& bitStr);

  /* Moves every bit n places towards bit 0; bits below n are lost. maxBits is not consulted. */
  int shiftLeft(unsigned int shift);
  /* Moves every bit n places away from bit 0; bits 0 .. n - 1 become 0.
   * A growable string grows to hold them (ASN1STAT_BIT_INDEX when a bit would pass position
   * 2^31 - 1). A fixed string keeps to the bytes it uses: with L = length(), a shift of L or
   * more clears it; otherwise every bit whose new position lies past the last byte in use, or
   * at or beyond maxBits, is lost. */
  int shiftRight(unsigned int shift);

  /* Copies bits fromIndex .. toIndex - 1 to buf, bit fromIndex landing on the most significant
   * bit of buf[0]; the first bufLen bytes of buf are zeroed first and bits at or beyond length()
   * stay 0. ASN1STAT_BIT_INDEX for a bound beyond maxBits, ASN1STAT_BAD_RANGE for a reversed
   * range, ASN1STAT_OUT_TOO_SMALL when the range needs more than 8 * bufLen bits,
   * ASN1STAT_BAD_PARAM for a null buf with bufLen > 0. The string does not change. */
  int get(unsigned int fromIndex, unsigned int toIndex, unsigned char* pBuf, int bufLen);

 private:
  enum class RangeOp { kSet, kClear, kInvert };

  unsigned char getBits(int unit) const;
  unsigned char* allocateMemory(int nbytes);
  unsigned char* reallocateMemory(unsigned char* pOldMem, int oldBufSz, int newBufSz);
  void freeMemory(unsigned char* pMem);
  int checkCapacity(int units);
  void recalculateUnitsUsed();
  void privateInit(unsigned int nbits);
  void privateInit(unsigned char* pBits, unsigned int& numbits, unsigned int maxNumBits);
  void privateInit(ASN1TDynBitStr& bitStr);

  void useOwnSlots();
  void copyFrom(const ASN1CBitStr& src, unsigned char extendable);
  bool freesBuffer() const;
  /* Before init: frees a block only this object refers to; the next bytes are the caller's. */
  void releaseForRebinding();
  /* A caller's record is bound as it is: bits past its count in its last byte are not cleared
   * (its bytes may be read-only). While such bits are there (ownBitStr.bitLength, unused while a
   * record is bound, holds 1), the queries read them as zero and the first change clears them. */
  bool tailIsStale() const;
  /* The bits of the last used byte that belong to the value. */
  unsigned char lastUnitMask() const;
  /* Notes at binding whether the last used byte holds bits past the count. */
  void noteStaleTail();
  /* Before a change: clears bits past the count in the caller's bytes. */
  void clearStaleTail();
  int recordStatus(int status);
  int checkIndex(unsigned int bitIndex) const;
  int checkRange(unsigned int fromIndex, unsigned int toIndex) const;
  void applyRange(unsigned int fromIndex, unsigned int toIndex, RangeOp op);
  unsigned char* data() const { return *dataRef; }
  unsigned int count() const { return *numBitsRef; }
  void setCount(unsigned int n) { *numBitsRef = n; }
};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1BITSTR_H */
