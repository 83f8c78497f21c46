// Bit functions and ASN1CBitStr storage: bindings, capacity rule, single bits, ranges, queries,
// conversions, copies and allocation failures.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "support/bit_string_fixture.h"
#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

using Bits = std::vector<unsigned>;

TEST(BitFunctions, SetClearTestReturnThePreviousStateUnderTheMask) {
  unsigned char data[2] = {0, 0};
  // Bit 2 is mask 0x20 of byte 0; the first set returns 0 and the second returns the old state
  // 0x20.
  EXPECT_EQ(rtSetBit(data, 16, 2), 0);
  EXPECT_EQ(data[0], 0x20);
  EXPECT_EQ(rtSetBit(data, 16, 2), 0x20);
  // Bit 15 is the last bit of byte 1, mask 0x01.
  EXPECT_EQ(rtSetBit(data, 16, 15), 0);
  EXPECT_EQ(data[1], 0x01);
  EXPECT_EQ(rtTestBit(data, 16, 15), 0x01);
  EXPECT_EQ(rtTestBit(data, 16, 14), 0);
  // Clear likewise returns the previous masked state: 0x20 first, then 0.
  EXPECT_EQ(rtClearBit(data, 16, 2), 0x20);
  EXPECT_EQ(rtClearBit(data, 16, 2), 0);
  EXPECT_EQ(data[0], 0);
}

TEST(BitFunctions, IndicesOutsideTheArrayChangeNothing) {
  unsigned char data[1] = {0x5A};
  // Indices at or past the bit count, and negative ones, are index errors for set and clear, and
  // read as 0 for test.
  for (int bit : {8, 9, -1, -8, 1 << 30}) {
    EXPECT_EQ(rtSetBit(data, 8, bit), ASN1STAT_BIT_INDEX) << bit;
    EXPECT_EQ(rtClearBit(data, 8, bit), ASN1STAT_BIT_INDEX) << bit;
    EXPECT_EQ(rtTestBit(data, 8, bit), 0) << bit;
  }
  // A negative bit count gives the index error too, while a null array gives a bad parameter for
  // set and 0 for test.
  EXPECT_EQ(rtSetBit(data, -5, 0), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(rtSetBit(nullptr, 8, 0), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(rtTestBit(nullptr, 8, 0), 0);
  // None of the refused calls wrote the byte.
  EXPECT_EQ(data[0], 0x5A);
}

TEST(BitFunctions, OctetBitLenCountsUpToTheLowestSetBit) {
  const struct {
    unsigned octet;
    int len;
  } cases[] = {{0x00, 0}, {0x80, 1}, {0x40, 2},   {0xA0, 3},
               {0xFF, 8}, {0x01, 8}, {0x1100, 0}, {0x180, 1}};
  // The result is the position of the lowest set bit, counted from 1 at 0x80: 0xA0 is 10100000, so
  // 3. Only the low byte is read, so 0x1100 gives 0 and 0x180 gives 1.
  for (const auto& c : cases) EXPECT_EQ(rtOctetBitLen(c.octet), c.len) << std::hex << c.octet;
}

using BitStr = BitStringTest;

TEST_F(BitStr, GrowableStringAllocatesOnFirstSetAndTracksUnitsAndLength) {
  BitStrProbe s(*ctxt, 0u);
  // A growable string has no buffer until its first set, which allocates the byte it needs plus
  // 1024 bytes of slack.
  EXPECT_EQ(s.limit(), 0xFFFFFFFFu);
  EXPECT_EQ(s.bytes(), nullptr);
  EXPECT_EQ(s.set(0), 0);
  EXPECT_EQ(s.allocated(), 1 + 1024);
  EXPECT_EQ(s.used(), 1);
  EXPECT_EQ(s.length(), 1u);
  EXPECT_EQ(s.storedCount(), 1u);
  const unsigned char* buffer = s.bytes();
  // Bit 20 needs 3 bytes, which fit in the slack, so the buffer stays where it was.
  EXPECT_EQ(s.set(20), 0);
  EXPECT_EQ(s.bytes(), buffer);
  EXPECT_EQ(s.used(), 3);
  EXPECT_EQ(s.length(), 21u);
  EXPECT_EQ(s.storedCount(), 21u);
  EXPECT_EQ(s.cardinality(), 2);
  EXPECT_EQ(Positions(s), (Bits{0, 20}));
  // Growing past the slack keeps the value.
  EXPECT_EQ(s.set(1025 * 8 + 3), 0);
  // Bit 8203 lies in byte 1025, so 1026 bytes are needed and 1024 of slack are added.
  EXPECT_EQ(s.allocated(), 1026 + 1024);
  EXPECT_EQ(Positions(s), (Bits{0, 20, 1025 * 8 + 3}));
}

TEST_F(BitStr, FixedStringIndexCheckAcceptsMaxBitsButNeverGrows) {
  BitStrProbe s10(*ctxt, 10u);
  // A fixed string takes ceil(10 / 8) = 2 bytes.
  EXPECT_EQ(s10.allocated(), 2);
  EXPECT_EQ(s10.set(9), 0);
  EXPECT_EQ(s10.set(10), 0);  // maxBits itself passes and falls into the second byte
  EXPECT_EQ(s10.storedCount(), 11u);
  EXPECT_EQ(s10.set(11), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(recorded(), ASN1STAT_BIT_INDEX);

  BitStrProbe s16(*ctxt, 16u);
  // With 16 bits, index 16 passes the check but lies in a third byte that was never allocated, so
  // the capacity error follows; index 17 fails the check itself.
  EXPECT_EQ(s16.set(16), ASN1STAT_CAPACITY);
  EXPECT_EQ(s16.set(17), ASN1STAT_BIT_INDEX);
  // Neither refused set wrote a byte.
  EXPECT_EQ(s16.used(), 0);
  EXPECT_EQ(recorded(), ASN1STAT_BIT_INDEX);  // the first failure stays recorded
  EXPECT_EQ(s16.get(17), 0);

  BitStrProbe g(*ctxt, 0u);
  // A growable string refuses bit 2^31, and reading any index past the bytes in use gives 0.
  EXPECT_EQ(g.set(0x80000000u), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(g.get(0xFFFFFFFFu), 0);
}

TEST_F(BitStr, ClearAndInvertRecalculateTheUsedBytes) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_EQ(s.set(4), 0);
  // Clearing the only set bit drops the used bytes and the stored count to 0.
  EXPECT_EQ(s.clear(4), 0);
  EXPECT_EQ(s.used(), 0);
  EXPECT_EQ(s.storedCount(), 0u);

  ASSERT_EQ(s.set(20), 0);
  EXPECT_EQ(s.clear(20), 0);
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(s.used(), 0);
  EXPECT_NE(s.bytes(), nullptr);  // the buffer stays

  ASSERT_EQ(s.set(3), 0);
  EXPECT_EQ(s.clear(500), 0);  // beyond the used bytes: nothing changes
  EXPECT_EQ(s.used(), 1);
  // Inverting bit 12 past the used bytes extends them to two and sets the bit.
  EXPECT_EQ(s.invert(12), 0);
  EXPECT_EQ(Positions(s), (Bits{3, 12}));
  EXPECT_EQ(s.invert(12), 0);
  // Inverting it back drops the used bytes to one again, with bit 3 highest, so the count is 4.
  EXPECT_EQ(s.used(), 1);
  EXPECT_EQ(s.storedCount(), 4u);
  // change sets a bit with 1 and clears it with 0.
  EXPECT_EQ(s.change(7, 1), 0);
  EXPECT_EQ(s.change(3, 0), 0);
  EXPECT_EQ(Positions(s), (Bits{7}));
  EXPECT_TRUE(s.isSet(7));
}

TEST_F(BitStr, RangeOperationsCoverExactlyTheHalfOpenRange) {
  const struct {
    unsigned from, to;
    std::vector<unsigned char> bytes;
  } sets[] = {
      {0, 8, {0xFF}},
      {2, 8, {0x3F}},
      {3, 3, {}},
      {3, 5, {0x18}},
      {6, 18, {0x03, 0xFF, 0xC0}},
      {0, 24, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : sets) {
    BitStrProbe s(*ctxt, 0u);
    ASSERT_EQ(s.set(c.from, c.to), 0) << c.from << ".." << c.to;
    std::vector<unsigned char> got(s.bytes(), s.bytes() + s.used());
    EXPECT_EQ(got, c.bytes) << c.from << ".." << c.to;
    // The count is the end of the range, or 0 for an empty range.
    EXPECT_EQ(s.storedCount(), c.from == c.to ? 0u : c.to);
  }

  BitStrProbe s(*ctxt, 0u);
  ASSERT_EQ(s.set(0, 24), 0);
  // Clearing 4 up to 20 on 24 ones leaves 0 to 3 and 20 to 23.
  EXPECT_EQ(s.clear(4, 20), 0);
  EXPECT_EQ(Positions(s), (Bits{0, 1, 2, 3, 20, 21, 22, 23}));
  // Inverting 2 up to 22 clears 2, 3, 20 and 21, sets 4 to 19, and leaves 22 and 23 set.
  EXPECT_EQ(s.invert(2, 22), 0);
  EXPECT_EQ(Positions(s),
            (Bits{0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23}));
  EXPECT_EQ(s.clear(0, 1000), 0);  // the end may pass the used bytes
  EXPECT_EQ(s.used(), 0);
  EXPECT_EQ(s.storedCount(), 0u);
  EXPECT_EQ(s.clear(8, 16), 0);  // from beyond the used bytes: nothing to do
}

TEST_F(BitStr, RangeBoundsAreCheckedBeforeAnythingChanges) {
  BitStrProbe s(*ctxt, 12u);
  ASSERT_EQ(s.set(1), 0);
  EXPECT_EQ(s.set(5, 3), ASN1STAT_BAD_RANGE);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_RANGE);
  // An end past maxBits 12 is an index error, even for an empty range starting there.
  EXPECT_EQ(s.set(0, 13), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(s.invert(13, 13), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(s.clear(0, 13), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(s.set(0, 12), 0);  // maxBits is a valid end
  EXPECT_EQ(s.storedCount(), 12u);
  BitStrProbe full(*ctxt, 16u);
  // A range ending at maxBits 16 fills byte 1 without the capacity error that the single set(16)
  // gives.
  EXPECT_EQ(full.set(8, 16), 0);
  EXPECT_EQ(Positions(full), (Bits{8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(BitStr, ClearAllZeroesTheUsedBytesAndKeepsTheBuffer) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {1, 9, 30}));
  s.clear();
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.storedCount(), 0u);
  // Clearing zeroes only the used bytes and keeps the allocation of 1 + 1024.
  EXPECT_EQ(s.allocated(), 1 + 1024);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.bytes()[i], 0);
}

TEST_F(BitStr, GetBytesNeedsRoomForTheUsedBytesAndZeroFillsTheRest) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {0, 15}));
  unsigned char buf[4];
  std::memset(buf, 0xEE, sizeof buf);
  // Two bytes are enough for a value using two; bytes past the given size are not touched.
  EXPECT_EQ(s.getBytes(buf, 2), 0);
  EXPECT_EQ(buf[0], 0x80);
  EXPECT_EQ(buf[1], 0x01);
  EXPECT_EQ(buf[2], 0xEE);
  // With room for 4, the bytes past the value are zero-filled.
  EXPECT_EQ(s.getBytes(buf, 4), 0);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(buf[3], 0);
  // A size below the used bytes is a capacity error.
  EXPECT_EQ(s.getBytes(buf, 1), ASN1STAT_CAPACITY);
  EXPECT_EQ(recorded(), ASN1STAT_CAPACITY);
  EXPECT_EQ(s.getBytes(nullptr, 4), ASN1STAT_BAD_PARAM);
  // Bit 15 fills the last used byte; after it is cleared bit 0 is highest, leaving 7 unused bits
  // in the one byte in use.
  EXPECT_EQ(s.unusedBitsInLastUnit(), 0);
  ASSERT_EQ(s.clear(15), 0);
  EXPECT_EQ(s.unusedBitsInLastUnit(), 7);
}

TEST_F(BitStr, ArrayBindingLowersTheCountAndClearsPastIt) {
  unsigned char data[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  unsigned count = 20;
  // The count is lowered to maxBits 12, and bits 12 to 15 are cleared, so byte 1 becomes 0xF0.
  BitStrProbe s(*ctxt, data, count, 12);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(data[1], 0xF0);  // bits 12..15 cleared
  EXPECT_EQ(data[2], 0xFF);  // past ceil(12 / 8) bytes the array is not touched
  EXPECT_EQ(s.used(), 2);
  EXPECT_EQ(s.owns(), 0);
  EXPECT_EQ(s.set(12), 0);  // maxBits itself passes the index check
  // The caller's count follows each change.
  EXPECT_EQ(count, 13u);
  EXPECT_EQ(s.set(16), ASN1STAT_BIT_INDEX);
  EXPECT_EQ(s.clear(0, 12), 0);
  // Bit 12 is mask 0x08 of byte 1 and survives the clear of 0 up to 12.
  EXPECT_EQ(count, 13u);  // the highest remaining bit is 12
  EXPECT_EQ(data[0], 0x00);
  EXPECT_EQ(data[1], 0x08);

  unsigned char zeros[3] = {0xA0, 0x55, 0x55};
  unsigned n = 3;
  // A count of 3 keeps bits 0 to 2 of 0xA0; bytes 1 and 2, within the 24-bit capacity, are zeroed.
  BitStrProbe t(*ctxt, zeros, n, 24);
  EXPECT_EQ(zeros[0], 0xA0);
  EXPECT_EQ(zeros[1], 0x00);  // bytes past the count are zeroed up to the capacity
  EXPECT_EQ(zeros[2], 0x00);

  unsigned none = 40;
  // A null array leaves nothing to write into, so any set is a capacity error.
  BitStrProbe nullArray(*ctxt, nullptr, none, 64);
  EXPECT_EQ(nullArray.used(), 0);
  EXPECT_EQ(nullArray.set(3), ASN1STAT_CAPACITY);  // no bytes to write into
}

TEST_F(BitStr, GrowableArrayBindingMovesTheValueIntoItsOwnBlock) {
  unsigned char data[2] = {0x81, 0xFF};
  unsigned count = 12;
  BitStrProbe s(*ctxt, data, count, 0xFFFFFFFFu);
  EXPECT_EQ(data[1], 0xF0);
  // Bit 100 needs 13 bytes, more than the 2 bound, so the value is copied into a block of the
  // string's own.
  EXPECT_EQ(s.set(100), 0);
  EXPECT_NE(s.bytes(), data);
  EXPECT_EQ(s.owns(), 1);
  EXPECT_EQ(Positions(s), (Bits{0, 7, 8, 9, 10, 11, 100}));
  // The count, bound by reference, now says 101.
  EXPECT_EQ(count, 101u);
}

TEST_F(BitStr, RecordBindingFollowsTheRecordAndLeavesItValidAfterDestruction) {
  unsigned char bytes[2] = {0xC0, 0xFF};
  ASN1TDynBitStr rec(12, bytes);
  {
    BitStrProbe s(*ctxt, rec);
    EXPECT_EQ(bytes[1], 0xFF);  // binding writes nothing; bits past the count read as zero
    EXPECT_EQ(s.limit(), 0xFFFFFFFFu);
    EXPECT_EQ(s.set(40), 0);  // grows: the value moves into a block of the context's heap
    EXPECT_NE(rec.data, bytes);
    EXPECT_EQ(rec.bitLength, 41u);
    EXPECT_EQ(s.clear(40), 0);
    EXPECT_EQ(rec.bitLength, 12u);
  }
  // The record still refers to live memory that holds the value.
  ASSERT_NE(rec.data, nullptr);
  EXPECT_EQ(rec.data[0], 0xC0);
  // The copy made on growth cleared bits 12 to 15, so byte 1 reads 0xF0 in the record.
  EXPECT_EQ(rec.data[1], 0xF0);
}

// A record bound as decoded in place: its bytes may be read-only (a mapped file), and its last
// byte may hold bits past the count (unused bits). Binding and queries never write the bytes,
// and those bits read as zero everywhere; the first change clears them.
int FirstTwoBytes(ASN1CBitStr& s) {
  // Packs the first two bytes as byte0 * 256 + byte1, or gives -1 when getBytes fails; 8 bytes are
  // room enough for the strings here.
  unsigned char out[8] = {};
  return s.getBytes(out, 8) == 0 ? out[0] << 8 | out[1] : -1;
}

TEST_F(BitStr, RecordBindingNeverWritesTheCallersBytes) {
  static const unsigned char kReadOnly[2] = {0xC0, 0xFF};  // bits 0, 1 and 8..11 of 12
  ASN1TDynBitStr rec(12, kReadOnly);
  BitStrProbe s(*ctxt, rec);
  BitStrProbe view(*ctxt, rec);
  // view is bound a second time through init, to check that re-binding also writes nothing.
  view.init(rec);

  const struct {
    const char* what;
    std::function<long long()> query;
    long long expected;
  } queries[] = {
      {"length", [&] { return s.length(); }, 12},
      {"cardinality", [&] { return s.cardinality(); }, 6},
      {"bit 11", [&] { return s.get(11u); }, 1},
      {"bit 12", [&] { return s.get(12u); }, 0},
      {"bit 15", [&] { return view.get(15u); }, 0},
      {"unused bits", [&] { return s.unusedBitsInLastUnit(); }, 4},
      {"getBytes",
       [&] {
         unsigned char out[3] = {1, 2, 3};
         return s.getBytes(out, 3) == 0 ? out[0] << 16 | out[1] << 8 | out[2] : -1;
       },
       0xC0F000},
      {"range 8..16",
       [&] {
         unsigned char out[1] = {0};
         return s.get(8u, 16u, out, 1) == 0 ? out[0] : -1;
       },
       0xF0},
      {"heap record",
       [&] {
         ASN1TDynBitStr* copy = s;
         return copy ? copy->bitLength << 8 | copy->data[1] : -1;
       },
       12 << 8 | 0xF0},
      {"copy", [&] { BitStrProbe c(s, 0); return FirstTwoBytes(c); }, 0xC0F0},
      {"AND into ones",
       [&] {
         BitStrProbe t(*ctxt, 16u);
         t.set(0u, 16u);
         t.doAnd(s);
         return FirstTwoBytes(t);
       },
       0xC0F0},
      {"AND NOT from ones",
       [&] {
         BitStrProbe t(*ctxt, 16u);
         t.set(0u, 16u);
         t.doAndNot(s);
         return FirstTwoBytes(t);
       },
       0x3F0F},
      {"OR into zeros",
       [&] {
         BitStrProbe t(*ctxt, 16u);
         t.doOr(s);
         return t.length() << 16 | FirstTwoBytes(t);
       },
       12 << 16 | 0xC0F0},
  };
  for (const auto& q : queries) EXPECT_EQ(q.query(), q.expected) << q.what;
  // After all the queries, the read-only byte is still 0xFF.
  EXPECT_EQ(kReadOnly[1], 0xFF);

  // On writable bytes the first change clears the bits past the count, so none reappears when
  // the count grows.
  unsigned char bytes[2] = {0xC0, 0xFF};
  ASN1TDynBitStr writable(12, bytes);
  BitStrProbe w(*ctxt, writable);
  EXPECT_EQ(bytes[1], 0xFF);
  ASSERT_EQ(w.set(14u), 0);
  // Bits 12 to 15 are cleared first, then bit 14, mask 0x02, is set: 0xF2, with length 15 and 7
  // bits in all.
  EXPECT_EQ(bytes[1], 0xF2);
  EXPECT_EQ(w.length(), 15u);
  EXPECT_EQ(w.cardinality(), 7);
}

// Growth moves the value; the record follows it, and no earlier block is left behind.
TEST_F(BitStr, GrowingARecordBoundStringKeepsOnlyTheBlockTheRecordPointsTo) {
  Asn1HeapRecord* heap = ctxt->GetPtr()->valueHeap;
  const size_t before = HeapBlocks(heap);
  ASN1TDynBitStr rec(0, nullptr);
  {
    BitStrProbe s(*ctxt, rec);
    // The bits 0, 4099, and so on up to 996057 make 244 bits, and each growth leaves only one
    // block behind.
    for (unsigned bit = 0; bit < 1000000; bit += 4099) ASSERT_EQ(s.set(bit), 0) << bit;
    EXPECT_EQ(HeapBlocks(heap), before + 1);
    EXPECT_TRUE(HeapHolds(heap, rec.data));
    EXPECT_EQ(s.cardinality(), 244);
  }
  EXPECT_EQ(HeapBlocks(heap), before + 1);  // the record's block stays for the record
  EXPECT_EQ(rec.bitLength, 996058u);
  EXPECT_EQ(rec.data[0], 0x80);
  // Bit 4099 is in byte 512 at offset 3, that is mask 0x10.
  EXPECT_EQ(rec.data[4099 / 8], 0x80 >> (4099 % 8));

  // A caller's bytes are never given back: the first growth copies them, later ones move our
  // own block.
  unsigned char bytes[1] = {0xC0};
  ASN1TDynBitStr lent(2, bytes);
  BitStrProbe t(*ctxt, lent);
  ASSERT_EQ(t.set(20000), 0);
  ASSERT_EQ(t.set(40000), 0);
  EXPECT_EQ(bytes[0], 0xC0);
  EXPECT_EQ(lent.data[0], 0xC0);
  // One block now belongs to each record: the first and the one that began with the caller's byte.
  EXPECT_EQ(HeapBlocks(heap), before + 2);
}

// Re-binding gives back the block only the object refers to; the bytes bound are the caller's,
// which neither a later assignment nor the destructor frees.
TEST_F(BitStr, RebindingAnObjectThatOwnsABlockNeitherLeaksItNorFreesTheCallersBytes) {
  Asn1HeapRecord* heap = ctxt->GetPtr()->valueHeap;
  const size_t before = HeapBlocks(heap);
  unsigned char array[4] = {0xA0, 0, 0, 0};
  unsigned int count = 3;
  unsigned char recBytes[1] = {0x80};
  ASN1TDynBitStr rec(1, recBytes);
  {
    BitStrProbe s(*ctxt, 0u);
    ASSERT_EQ(s.set(100), 0);
    ASSERT_EQ(HeapBlocks(heap), before + 1);
    s.init(array, count, 32);
    // Re-binding to the array gives back the block made by set(100).
    EXPECT_EQ(HeapBlocks(heap), before);
    EXPECT_EQ(s.owns(), 0);
    EXPECT_EQ(s.bytes(), array);
    EXPECT_EQ(s.set(5), 0);
    BitStrProbe other(*ctxt, 8u);
    // The assignment replaces the binding, but the caller's array is not freed, and it keeps the
    // bit written through it: 0xA0 with bit 5 set gives 0xA4.
    s = other;

    BitStrProbe r(*ctxt, 16u);
    r.init(rec);
    EXPECT_EQ(r.owns(), 0);
    EXPECT_EQ(r.bytes(), recBytes);
    // Bit 3 is mask 0x10, so the record's byte becomes 0x90 and its length 4.
    EXPECT_EQ(r.set(3), 0);
  }
  EXPECT_EQ(array[0], 0xA4);
  EXPECT_EQ(recBytes[0], 0x90);
  EXPECT_EQ(rec.bitLength, 4u);
  EXPECT_EQ(HeapBlocks(heap), before);
}

TEST_F(BitStr, LengthIgnoresZeroBytesAtTheEndOfABoundValue) {
  unsigned char bytes[2] = {0x80, 0x00};
  ASN1TDynBitStr rec(16, bytes);
  BitStrProbe s(*ctxt, rec);
  EXPECT_EQ(s.used(), 2);
  // used counts both bound bytes, but length stops at the highest set bit, bit 0.
  EXPECT_EQ(s.length(), 1u);
  ASN1TDynBitStr view = s;
  // Converting to a record value keeps the same data pointer and the trimmed length.
  EXPECT_EQ(view.bitLength, 1u);
  EXPECT_EQ(view.data, bytes);
}

TEST_F(BitStr, HeapRecordConversionCopiesTheUsedBytes) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {0, 13}));
  // Converting to a record pointer copies the used bytes into a new record, which later changes to
  // s do not reach.
  ASN1TDynBitStr* copy = s;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->bitLength, 14u);
  ASSERT_NE(copy->data, s.bytes());
  EXPECT_EQ(copy->data[0], 0x80);
  // Bit 13 is mask 0x04 of byte 1.
  EXPECT_EQ(copy->data[1], 0x04);
  s.clear();
  EXPECT_EQ(copy->data[1], 0x04);
}

TEST_F(BitStr, CopiesAreIndependentAndAnExtendableCopyGrowsPastTheLimit) {
  BitStrProbe src(*ctxt, 16u);
  ASSERT_NO_FATAL_FAILURE(SetAll(src, {1, 14}));
  BitStrProbe copy(src);
  // A plain copy keeps the 16-bit limit and two bytes, in a buffer of its own.
  EXPECT_EQ(copy.limit(), 16u);
  EXPECT_EQ(copy.allocated(), 2);
  EXPECT_NE(copy.bytes(), src.bytes());
  EXPECT_EQ(copy.storedCount(), 15u);
  ASSERT_EQ(copy.set(0), 0);
  EXPECT_EQ(Positions(src), (Bits{1, 14}));
  EXPECT_EQ(copy.set(16), ASN1STAT_CAPACITY);

  // The second argument makes the copy growable, with the usual 1024 bytes of slack.
  BitStrProbe wide(src, 1);
  EXPECT_EQ(wide.limit(), 0xFFFFFFFFu);
  EXPECT_EQ(wide.allocated(), 2 + 1024);
  EXPECT_EQ(wide.set(5000), 0);
  EXPECT_EQ(Positions(wide), (Bits{1, 14, 5000}));

  BitStrProbe target(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(target, {100}));
  target = src;
  EXPECT_EQ(target.limit(), 16u);
  EXPECT_EQ(Positions(target), (Bits{1, 14}));
  // Self-assignment keeps the value.
  target = target;
  EXPECT_EQ(Positions(target), (Bits{1, 14}));
}

TEST_F(BitStr, AssignmentTakesTheSourcesContext) {
  ASN1Context* other = new ASN1Context;
  ASN1CtxtPtr otherHolder(other);
  BitStrProbe src(*other, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(src, {3}));
  BitStrProbe target(*ctxt, 8u);
  target = src;
  // The target now refers to the source's context, and the count shows it holds a reference to it.
  EXPECT_EQ(target.getCtxtPtr(), other->GetPtr());
  EXPECT_EQ(other->getRefCount(), 3u);
  EXPECT_EQ(Positions(target), (Bits{3}));
}

class BitStrAllocation : public BitStringTest {};

TEST_F(BitStrAllocation, FailedStorageLeavesTheStringUnchanged) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {2, 9}));
  const unsigned char* before = s.bytes();
  {
    MallocFailure fail(0);
    // Bit 20000 needs a growth beyond the slack; with the allocation failing, the buffer, used
    // bytes and count stay as they were.
    EXPECT_EQ(s.set(20000), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(recorded(), ASN1STAT_NO_MEMORY);
  EXPECT_EQ(s.bytes(), before);
  EXPECT_EQ(s.used(), 2);
  EXPECT_EQ(s.storedCount(), 10u);
  EXPECT_EQ(Positions(s), (Bits{2, 9}));
  EXPECT_EQ(s.set(20000), 0);  // the heap works again

  // The recorded failure is cleared so that the one from the constructor can be seen.
  resetRecorded();
  {
    MallocFailure fail(0);
    BitStrProbe fixed(*ctxt, 64u);
    EXPECT_EQ(recorded(), ASN1STAT_NO_MEMORY);
    // A fixed string whose buffer could not be allocated holds nothing: sets are capacity errors
    // and reads give 0.
    EXPECT_EQ(fixed.bytes(), nullptr);
    EXPECT_EQ(fixed.set(3), ASN1STAT_CAPACITY);
    EXPECT_EQ(fixed.get(3), 0);
    EXPECT_EQ(fixed.length(), 0u);
  }
}

TEST_F(BitStrAllocation, FailedCopiesAreEmptyAndFailedAssignmentKeepsTheTarget) {
  BitStrProbe src(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(src, {1, 70}));
  {
    MallocFailure fail(0);
    // A copy that cannot allocate is left empty with no buffer.
    BitStrProbe copy(src);
    EXPECT_EQ(recorded(), ASN1STAT_NO_MEMORY);
    EXPECT_EQ(copy.used(), 0);
    EXPECT_EQ(copy.storedCount(), 0u);
    EXPECT_EQ(copy.bytes(), nullptr);
  }
  BitStrProbe target(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(target, {5}));
  {
    MallocFailure fail(0);
    // A failed assignment keeps the target's old value and count.
    target = src;
  }
  EXPECT_EQ(Positions(target), (Bits{5}));
  EXPECT_EQ(target.storedCount(), 6u);
  {
    MallocFailure fail(0);
    // A failed conversion gives a null record.
    ASN1TDynBitStr* rec = src;
    EXPECT_EQ(rec, nullptr);
  }
}

}  // namespace
