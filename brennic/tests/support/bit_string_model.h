// A plain reference model of ASN1CBitStr: the bits handled one at a time, with the
// same counts and rules (index check that accepts maxBits, capacity rule, trimming, the count
// that set raises and recalculation lowers). Shared by the randomized test and the fuzzer, which
// run both side by side and compare every result.
#ifndef BRENNIC_TESTS_BIT_STRING_MODEL_H
#define BRENNIC_TESTS_BIT_STRING_MODEL_H

#include <cstdint>
#include <vector>

// allocated counts the bytes of storage and used the bytes in use, with trailing zero bytes
// dropped by recalc; count is a separate bit count.
class BitStringModel {
 public:
  // kGrowable marks no fixed limit; kBitLimit bounds every index even then.
  static constexpr unsigned kGrowable = 0xFFFFFFFFu;
  static constexpr unsigned kBitLimit = 0x80000000u;

  // nbits 0: growable and empty; otherwise fixed at nbits bits.
  explicit BitStringModel(unsigned nbits) {
    maxBits = nbits == 0 ? kGrowable : nbits;
    // Fixed strings allocate their rounded-up bytes at once (nbits 10 gives 2 bytes, 16 bits);
    // growable ones start with none.
    allocated = nbits == 0 ? 0 : static_cast<int>((nbits + 7) / 8);
    bits.assign(static_cast<size_t>(allocated) * 8);
  }

  bool growable() const { return maxBits == kGrowable; }

  // Bits past storage read as 0; the uint64_t index keeps shiftLeft's i + n from wrapping.
  bool bit(uint64_t i) const { return i < bits.size() && bits[i]; }

  // Finds the last nonzero used byte, then scans down from its end; the result is one past the
  // highest set bit. With only bit 10 set and used 2, the scan starts at 16 and returns 11.
  unsigned length() const {
    for (size_t byte = static_cast<size_t>(used); byte > 0; --byte)
      if (bits.bytes()[byte - 1] != 0)
        for (size_t i = byte * 8; i > 0; --i)
          if (bits[i - 1]) return static_cast<unsigned>(i);
    return 0;
  }

  int cardinality() const {
    int n = 0;
    for (size_t i = 0; i < static_cast<size_t>(used) * 8; ++i) n += bits[i];
    return n;
  }

  int set(unsigned i) {
    // checkIndex accepts i == maxBits, but on a fixed string of 8 bits set(8) needs byte 1 of 1,
    // so capacity returns -5.
    if (int st = checkIndex(i)) return st;
    if (int st = capacity(static_cast<int>(i / 8 + 1))) return st;
    bits.put(i, true);
    // set only raises count; only recalc lowers it.
    if (count < i + 1) count = i + 1;
    return 0;
  }

  int clear(unsigned i) {
    if (int st = checkIndex(i)) return st;
    // Bytes past used are already zero, so there is nothing to clear and no growth.
    if (static_cast<int>(i / 8) < used) {
      bits.put(i, false);
      recalc();
    }
    return 0;
  }

  int invert(unsigned i) {
    if (int st = checkIndex(i)) return st;
    // invert grows even when the bit ends up 0; recalc trims the result afterwards.
    if (int st = capacity(static_cast<int>(i / 8 + 1))) return st;
    bits.put(i, !bits[i]);
    recalc();
    return 0;
  }

  unsigned char get(unsigned i) const {
    // Out-of-range or unused positions read as 0 without a status.
    if (checkIndex(i) != 0 || static_cast<int>(i / 8) >= used) return 0;
    return bits[i];
  }

  int setRange(unsigned from, unsigned to) {
    if (int st = checkRange(from, to)) return st;
    // Ranges are half-open, so an empty one returns before any growth.
    if (from == to) return 0;
    if (int st = capacity(static_cast<int>((to - 1) / 8 + 1))) return st;
    for (unsigned i = from; i < to; ++i) bits.put(i, true);
    if (count < to) count = to;
    return 0;
  }

  int clearRange(unsigned from, unsigned to) {
    if (int st = checkRange(from, to)) return st;
    if (from == to || static_cast<int>(from / 8) >= used) return 0;
    // Bits past the used bytes are already zero and are left alone.
    for (unsigned i = from; i < to && i < static_cast<unsigned>(used) * 8; ++i) bits.put(i, false);
    recalc();
    return 0;
  }

  int invertRange(unsigned from, unsigned to) {
    if (int st = checkRange(from, to)) return st;
    if (from == to) return 0;
    if (int st = capacity(static_cast<int>((to - 1) / 8 + 1))) return st;
    for (unsigned i = from; i < to; ++i) bits.put(i, !bits[i]);
    recalc();
    return 0;
  }

  void clearAll() {
    // Storage and allocated stay as they are.
    for (size_t i = 0; i < static_cast<size_t>(used) * 8; ++i) bits.put(i, false);
    used = 0;
    count = 0;
  }

  // Operand bits: bit j of op (MSB first), nbits of them.
  static bool opBit(const std::vector<uint8_t>& op, uint64_t j) {
    // Operand bits past the vector read as 0.
    return j / 8 < op.size() && ((op[j / 8] >> (7 - j % 8)) & 1);
  }

  int doAnd(const std::vector<uint8_t>& op, unsigned nbits) {
    if (nbits == 0) {
      clearAll();
      return 0;
    }
    // Whole operand bytes count. With used 3 and nbits 10, common is 2: the third byte is cleared
    // and used drops to 2.
    const uint64_t common = std::min<uint64_t>(used, (nbits + 7ull) / 8);
    for (uint64_t i = 0; i < static_cast<uint64_t>(used) * 8; ++i)
      bits.put(i, i < common * 8 && bits[i] && opBit(op, i));  // whole operand bytes
    used = static_cast<int>(common);
    recalc();
    return 0;
  }

  int doOr(const std::vector<uint8_t>& op, unsigned nbits) {
    // An empty operand sets every bit of a fixed string but fails with -30 on a growable one.
    if (nbits == 0) return growable() ? -30 : setRange(0, maxBits);
    const unsigned m = std::min(maxBits, nbits);
    if (int st = capacity(static_cast<int>((m + 7ull) / 8))) return st;
    for (unsigned i = 0; i < m; ++i) bits.put(i, bits[i] || opBit(op, i));
    // Here count is taken from length without trimming used.
    count = length();
    return 0;
  }

  int doXor(const std::vector<uint8_t>& op, unsigned nbits) {
    if (nbits == 0) return 0;
    const unsigned m = std::min(maxBits, nbits);
    const int units = static_cast<int>((m + 7ull) / 8);
    if (used < units)
      if (int st = capacity(units)) return st;
    for (unsigned i = 0; i < m; ++i) bits.put(i, bits[i] != opBit(op, i));
    recalc();
    return 0;
  }

  int doAndNot(const std::vector<uint8_t>& op, unsigned nbits) {
    if (nbits == 0) return 0;
    const uint64_t common = std::min<uint64_t>(used, (nbits + 7ull) / 8);
    // Only the bytes both sides share are touched; nothing grows.
    for (uint64_t i = 0; i < common * 8; ++i) bits.put(i, bits[i] && !opBit(op, i));
    recalc();
    return 0;
  }

  int shiftLeft(unsigned n) {
    const unsigned len = length();
    if (len == 0) return 0;
    // Bit i takes bit i + n, so the low n bits are lost and the top is filled from past the end,
    // where bits read 0.
    for (uint64_t i = 0; i < static_cast<uint64_t>(used) * 8; ++i) bits.put(i, bit(i + n));
    recalc();
    return 0;
  }

  int shiftRight(unsigned n) {
    const unsigned len = length();
    if (len == 0) return 0;
    if (growable()) {
      const uint64_t end = static_cast<uint64_t>(len) + n;
      if (end > kBitLimit) return -29;
      if (int st = capacity(static_cast<int>((end + 7) / 8))) return st;
      // Going downward reads each source before it is overwritten. For len 5 and n 3, end is 8,
      // bit 7 takes bit 4, and bits 0 to 2 become 0.
      for (uint64_t i = end; i-- > 0;) bits.put(i, i >= n && bits[i - n]);
      recalc();
      return 0;
    }
    if (n >= len) {
      clearAll();
      return 0;
    }
    // Fixed: the bytes holding the value now, and nothing at or past maxBits.
    const uint64_t room = std::min<uint64_t>((len + 7ull) / 8 * 8, maxBits);
    for (uint64_t i = (len + 7ull) / 8 * 8; i-- > 0;)
      bits.put(i, i < room && i >= n && bits[i - n]);
    recalc();
    return 0;
  }

  // Extraction into a buffer of bufLen bytes; the expected buffer in `out`.
  int extract(unsigned from, unsigned to, int bufLen, std::vector<uint8_t>* out) const {
    if (int st = checkRange(from, to)) return st;
    // to - from bits must fit in bufLen bytes. Bit from lands at the top of out[0], and bits at or
    // past length read 0.
    if (static_cast<int64_t>(to - from) > 8 * static_cast<int64_t>(bufLen)) return -17;
    out->assign(bufLen > 0 ? static_cast<size_t>(bufLen) : 0, 0);
    const unsigned len = length();
    for (unsigned i = from; i < to && i < len; ++i)
      if (bits[i]) (*out)[(i - from) / 8] |= static_cast<uint8_t>(0x80 >> ((i - from) % 8));
    return 0;
  }

  // Bit i of the value, MSB first in byte i / 8 (bytes past `allocated` are never used).
  class Bits {
   public:
    void assign(size_t n) { bytes_.assign((n + 7) / 8, 0); }
    // Unlike assign, resize keeps the existing bits.
    void resize(size_t n) { bytes_.resize((n + 7) / 8, 0); }
    size_t size() const { return bytes_.size() * 8; }
    bool operator[](size_t i) const { return (bytes_[i / 8] >> (7 - i % 8)) & 1; }
    void put(size_t i, bool v) {
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (i % 8));
      bytes_[i / 8] = static_cast<uint8_t>(v ? bytes_[i / 8] | mask : bytes_[i / 8] & ~mask);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

   private:
    std::vector<uint8_t> bytes_;
  };

  unsigned maxBits;
  int allocated = 0;
  int used = 0;
  unsigned count = 0;
  Bits bits;

 private:
  int checkIndex(unsigned i) const {
    // i == maxBits passes on a fixed string; the capacity rule rejects it later when its byte is
    // not allocated.
    if (i >= kBitLimit || (!growable() && i > maxBits)) return -29;
    return 0;
  }

  int checkRange(unsigned from, unsigned to) const {
    const unsigned limit = !growable() && maxBits < kBitLimit ? maxBits : kBitLimit;
    // to is exclusive, so both ends may equal the limit. The limit is checked first, so a range
    // wrong in both ways gets -29.
    if (from > limit || to > limit) return -29;
    if (to < from) return -24;
    return 0;
  }

  int capacity(int units) {
    if (units > allocated) {
      if (!growable()) return -5;
      // A growable string grows to 1024 bytes past the need, so later sets nearby do not grow it
      // again.
      allocated = units + 1024;
      bits.resize(static_cast<size_t>(allocated) * 8);
    }
    if (used < units) used = units;
    return 0;
  }

  void recalc() {
    while (used > 0 && bits.bytes()[used - 1] == 0) --used;
    count = length();
  }
};

#endif  // BRENNIC_TESTS_BIT_STRING_MODEL_H
