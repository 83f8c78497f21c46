// Growable memory buffer.
#include <brennic/asn1membuf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

// Every test in this fixture starts from a buffer bound to the fixture's context with a segment
// size of 1024 and no memory yet, so data is null and allocSize is 0 until the first append.
class MemBufTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    rtMemBufInit(&ctxt, &buf, 1024);
  }
  ASN1MemBuf buf;
};

TEST_F(MemBufTest, GrowsInWholeSegmentsAndKeepsTheBytes) {
  std::vector<uint8_t> first(1000), second(100, 0x77);
  for (size_t i = 0; i < first.size(); i++) first[i] = static_cast<uint8_t>(i * 7);
  // 1000 bytes fit in one 1024-byte segment, so the first growth takes exactly one segment.
  ASSERT_EQ(rtMemBufAppend(&buf, first.data(), 1000), 0);
  EXPECT_EQ(buf.allocSize, 1024u);
  // The total of 1100 bytes no longer fits in 1024, so growth rounds up to the next whole segment:
  // 2 × 1024 = 2048.
  ASSERT_EQ(rtMemBufAppend(&buf, second.data(), 100), 0);
  EXPECT_EQ(buf.allocSize, 2048u);
  int32_t len = 0;
  const uint8_t* data = rtMemBufGetData(&buf, &len);
  ASSERT_EQ(len, 1100);
  EXPECT_EQ(std::memcmp(data, first.data(), 1000), 0);
  EXPECT_EQ(std::memcmp(data + 1000, second.data(), 100), 0);
  // Pre-allocation reserves room for usedLength + n bytes without changing usedLength: 1100 + 2996
  // = 4096 = 4 × 1024, so no partial segment is added.
  ASSERT_EQ(rtMemBufPreAllocate(&buf, 2996), 0);
  EXPECT_EQ(buf.allocSize, 4096u) << "1100 + 2996 fills four segments exactly";
  EXPECT_EQ(buf.usedLength, 1100u);
}

// Zero-length appends, sets and pre-allocations must not allocate; GetData on such a buffer
// returns null, reports a length of 0 and accepts a null length pointer.
TEST_F(MemBufTest, EmptyAppendsAllocateNothing) {
  EXPECT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("x"), 0), 0);
  EXPECT_EQ(rtMemBufSet(&buf, 0xFF, 0), 0);
  EXPECT_EQ(rtMemBufPreAllocate(&buf, 0), 0);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.allocSize, 0u);
  int32_t len = -1;
  EXPECT_EQ(rtMemBufGetData(&buf, &len), nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(rtMemBufGetData(&buf, nullptr), nullptr);
}

TEST_F(MemBufTest, NullSourceReservesRoomAndSetAppendsFiller) {
  // A null source with a length reserves that much room but counts none of it as used.
  ASSERT_EQ(rtMemBufAppend(&buf, nullptr, 10), 0);
  EXPECT_EQ(buf.usedLength, 0u);
  EXPECT_GE(buf.allocSize, 10u);
  // Set writes its filler at usedLength, which is still 0, so the three 0xFF bytes start at offset
  // 0 rather than after the reserved room.
  ASSERT_EQ(rtMemBufSet(&buf, 0xFF, 3), 0);
  int32_t len = 0;
  const uint8_t* data = rtMemBufGetData(&buf, &len);
  ASSERT_EQ(len, 3);
  EXPECT_EQ(data[0], 0xFF);
  EXPECT_EQ(data[2], 0xFF);
}

TEST_F(MemBufTest, GetDataStartsAtStartIndex) {
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("header:body"), 11), 0);
  // GetData counts from startIndex: "header:" is 7 bytes, so it returns a pointer 7 bytes in and a
  // length of 11 − 7 = 4.
  buf.startIndex = 7;
  int32_t len = 0;
  const uint8_t* data = rtMemBufGetData(&buf, &len);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(std::memcmp(data, "body", 4), 0);
}

TEST_F(MemBufTest, ResetReusesTheMemory) {
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  uint8_t* mem = buf.data;
  // The heap's block count is taken before the reset; the reset must neither free the block nor
  // leave the next append to take a new one.
  size_t blocks = HeapBlocks(ctxt.valueHeap);
  EXPECT_EQ(rtMemBufReset(&buf), 0);
  int32_t len = -1;
  rtMemBufGetData(&buf, &len);
  EXPECT_EQ(len, 0);
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("xyz"), 3), 0);
  EXPECT_EQ(buf.data, mem);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks);
}

TEST_F(MemBufTest, FreeGivesBackOnlyDynamicMemory) {
  size_t base = HeapBlocks(ctxt.valueHeap);
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  // Freeing a dynamic buffer gives its block back to the value heap and clears data and allocSize.
  rtMemBufFree(&buf);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.allocSize, 0u);
  rtMemBufFree(&buf);  // nothing left to give back a second time
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("de"), 2), 0)
      << "an append after a free takes a new block instead of writing into the old one";
  int32_t len = 0;
  const uint8_t* data = rtMemBufGetData(&buf, &len);
  ASSERT_EQ(len, 2);
  EXPECT_EQ(std::memcmp(data, "de", 2), 0);
  rtMemBufFree(&buf);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  uint8_t own[4] = {};
  // The buffer is re-initialised and pointed at a stack array with isDynamic 0; freeing it must
  // not pass that array to the heap.
  rtMemBufInit(&ctxt, &buf, 16);
  buf.data = own;
  buf.isDynamic = 0;
  rtMemBufFree(&buf);  // the caller's array is not handed to the heap
}

// Memory the buffer does not own (isDynamic 0) holds valid bytes too: growth carries them into
// the new heap block instead of dropping them.
// A memory buffer whose context's value heap was replaced keeps growing and is given back without
// touching the new heap's ends: its block stays with the heap that holds it.
TEST(MemBuf, GrowsAndFreesAfterTheContextsHeapChanged) {
  // Two contexts are needed: a's value heap is switched to b's before the second append, so the
  // growth from 10 to 20 bytes (past the 16-byte segment) happens after the switch.
  ASN1CTXT a, b;
  ASSERT_EQ(rtInitContext(&a, nullptr), 0);
  ASSERT_EQ(rtInitContext(&b, nullptr), 0);
  ASN1MemBuf buf;
  rtMemBufInit(&a, &buf, 16);
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("0123456789"), 10), 0);
  rtCtxtSetMemHeap(&a, &b);
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("abcdefghij"), 10), 0);
  int32_t len = 0;
  uint8_t* data = rtMemBufGetData(&buf, &len);
  ASSERT_EQ(len, 20);
  EXPECT_EQ(std::memcmp(data, "0123456789abcdefghij", 20), 0);
  // The heap links of b are checked both after the growth and after the free, so neither step may
  // disturb b's heap.
  EXPECT_TRUE(HeapLinksConsistent(b.valueHeap));
  rtMemBufFree(&buf);
  EXPECT_TRUE(HeapLinksConsistent(b.valueHeap));
  rtFreeContext(&a);
  rtFreeContext(&b);
}

// A caller-owned array that is full (usedLength equals allocSize, both 4) forces the next one-byte
// append to grow into a heap block; the buffer then becomes dynamic and must keep the four old
// bytes ahead of the new one.
TEST_F(MemBufTest, GrowthFromCallersMemoryKeepsItsBytes) {
  uint8_t own[4] = {'w', 'x', 'y', 'z'};
  buf.data = own;
  buf.allocSize = 4;
  buf.usedLength = 4;
  buf.isDynamic = 0;
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("!"), 1), 0);
  EXPECT_EQ(buf.isDynamic, 1);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, buf.data));
  EXPECT_EQ(std::memcmp(buf.data, "wxyz!", 5), 0);
}

TEST_F(ContextTest, MemBufZeroSegmentSizeGrowsByTheDefault) {
  ASN1MemBuf buf;
  // A segment size of 0 falls back to ASN1MEMBUF_DEFAULT_SEGSIZE, so a one-byte append allocates
  // one default segment.
  rtMemBufInit(&ctxt, &buf, 0);
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("a"), 1), 0);
  EXPECT_EQ(buf.allocSize, static_cast<uint32_t>(ASN1MEMBUF_DEFAULT_SEGSIZE));
}

TEST_F(MemBufTest, SizesBeyondTheHeapLimitFailWithoutChange) {
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  // Requests this large are refused with ASN1STAT_NO_MEMORY before anything changes, so allocSize
  // stays 1024 and usedLength stays 3.
  EXPECT_EQ(rtMemBufPreAllocate(&buf, 0xFFFFFFFFu), ASN1STAT_NO_MEMORY);
  EXPECT_EQ(rtMemBufAppend(&buf, nullptr, 0x80000000u), ASN1STAT_NO_MEMORY);
  EXPECT_EQ(buf.allocSize, 1024u);
  EXPECT_EQ(buf.usedLength, 3u);
}

// A failed growth keeps data and its contents reachable, with allocSize and usedLength unchanged.
TEST_F(MemBufTest, FailedGrowthKeepsTheData) {
  ASSERT_EQ(rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>("keep"), 4), 0);
  uint8_t* mem = buf.data;
  std::vector<uint8_t> big(2000, 1);
  {
    // While this object is in scope, growth fails; all three growth paths must return
    // ASN1STAT_NO_MEMORY and leave the block, sizes and bytes as they were.
    MallocFailure fail(0, -1);
    EXPECT_EQ(rtMemBufPreAllocate(&buf, 2000), ASN1STAT_NO_MEMORY);
    EXPECT_EQ(rtMemBufAppend(&buf, big.data(), 2000), ASN1STAT_NO_MEMORY);
    EXPECT_EQ(rtMemBufSet(&buf, 0, 2000), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(buf.data, mem);
  EXPECT_EQ(buf.allocSize, 1024u);
  EXPECT_EQ(buf.usedLength, 4u);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, mem));
  EXPECT_EQ(std::memcmp(buf.data, "keep", 4), 0);
  // The failure is only returned; errInfo.status in the context stays 0.
  EXPECT_EQ(ctxt.errInfo.status, 0) << "not recorded";
  // Once allocation works again, 4 + 2000 = 2004 bytes grow the same buffer to two segments, and
  // the old bytes are carried over.
  ASSERT_EQ(rtMemBufAppend(&buf, big.data(), 2000), 0) << "works again with memory";
  EXPECT_EQ(std::memcmp(buf.data, "keep", 4), 0);
}

}  // namespace
