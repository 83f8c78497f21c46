// The context record: initialisation, message buffers, release, copies and heap sharing.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <cstring>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

TEST(Context, InitSharesOneHeapTwiceAndFreeClearsTheMarker) {
  ASN1CTXT ctxt;
  std::memset(&ctxt, 0x5a, sizeof ctxt);
  int user = 0;
  ASSERT_EQ(rtInitContext(&ctxt, &user), 0);
  EXPECT_EQ(ctxt.initMarker, ASN1CTXT_MARKER);
  EXPECT_EQ(ctxt.msgHeap, ctxt.valueHeap);
  EXPECT_EQ(ctxt.valueHeap->refCount, 2);
  EXPECT_EQ(ctxt.valueHeap->userPtr, &user);
  EXPECT_EQ(ctxt.userPtr, &user);
  EXPECT_EQ(ctxt.errInfo.status, 0);
  EXPECT_EQ(ctxt.bufData, nullptr);
  EXPECT_EQ(ctxt.stream, nullptr);
  EXPECT_EQ(ctxt.flags, 0);
  EXPECT_EQ(ctxt.userList1.ctxt, &ctxt);
  EXPECT_EQ(ctxt.userList2.ctxt, &ctxt);
  ASSERT_NE(rtMemHeapAlloc(&ctxt.valueHeap, 100), nullptr);
  ASSERT_NE(rtSListAppend(&ctxt.userList1, &user), nullptr);
  rtFreeContext(&ctxt);  // the leak checker sees whether every block went
  EXPECT_EQ(ctxt.initMarker, 0u);
  EXPECT_EQ(ctxt.valueHeap, nullptr);
  EXPECT_EQ(ctxt.msgHeap, nullptr);
  rtFreeContext(&ctxt);  // a second free does nothing
}

TEST(Context, InitFailsCleanlyWithoutMemory) {
  ASN1CTXT ctxt;
  {
    MallocFailure fail(0);
    EXPECT_EQ(rtInitContext(&ctxt, nullptr), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(ctxt.valueHeap, nullptr);
  EXPECT_EQ(ctxt.initMarker, ASN1CTXT_MARKER);
  EXPECT_EQ(rtInitContext(nullptr, nullptr), ASN1STAT_BAD_PARAM);
}

TEST_F(ContextTest, InitContextBufferForms) {
  uint8_t own[100];
  struct Case {
    uint8_t* buf;
    uint32_t size;
    uint32_t bufSize;
    uint8_t dynamic;
  } cases[] = {{nullptr, 0, 16384, 1}, {nullptr, 100, 100, 1}, {own, 100, 100, 0}};
  for (const Case& c : cases) {
    ctxt.byteIndex = 7;
    ctxt.bitOffset = 3;
    ASSERT_EQ(rtInitContextBuffer(&ctxt, c.buf, c.size), 0);
    EXPECT_EQ(ctxt.bufSize, c.bufSize);
    EXPECT_EQ(ctxt.bufDynamic, c.dynamic);
    EXPECT_EQ(ctxt.byteIndex, 0u);
    EXPECT_EQ(ctxt.bitOffset, 8);
    if (c.buf != nullptr) {
      EXPECT_EQ(ctxt.bufData, c.buf);
    } else {
      EXPECT_TRUE(HeapHolds(ctxt.msgHeap, ctxt.bufData));
    }
  }
  // Freeing the context now must not hand the caller's stack buffer to free().
}

TEST(Context, InitContextBufferNeedsAnInitialisedContext) {
  ASN1CTXT ctxt = {};
  EXPECT_EQ(rtInitContextBuffer(&ctxt, nullptr, 0), ASN1STAT_NOT_INIT);
  EXPECT_EQ(ctxt.errInfo.status, 0);
  EXPECT_EQ(rtInitContextBuffer(nullptr, nullptr, 0), ASN1STAT_NOT_INIT);
}

// A failed allocation of a new buffer must leave the old one in place: a null bufData beside the
// old bufSize would let the next write go through a null pointer.
TEST_F(ContextTest, InitContextBufferFailureKeepsTheOldBuffer) {
  ASSERT_EQ(rtInitContextBuffer(&ctxt, nullptr, 64), 0);
  uint8_t* old = ctxt.bufData;
  ctxt.byteIndex = 5;
  {
    MallocFailure fail(0);
    EXPECT_EQ(rtInitContextBuffer(&ctxt, nullptr, 0), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(ctxt.bufData, old);
  EXPECT_EQ(ctxt.bufSize, 64u);
  EXPECT_EQ(ctxt.byteIndex, 5u);
  EXPECT_EQ(ctxt.errInfo.status, 0) << "not recorded";
}

// With the heap kept alive by another holder, whether rtFreeContext gave the buffer back shows in
// the heap's blocks.
TEST(Context, FreeGivesBackTheDynamicBufferUnlessKeepBuf) {
  for (bool keep : {false, true}) {
    ASN1CTXT ctxt;
    ASSERT_EQ(rtInitContext(&ctxt, nullptr), 0);
    Asn1HeapRecord* heap = ctxt.msgHeap;
    rtMemHeapAddRef(&heap);
    ASSERT_EQ(rtInitContextBuffer(&ctxt, nullptr, 0), 0);
    uint8_t* buf = ctxt.bufData;
    if (keep) rtCtxtSetFlag(&ctxt, ASN1FLAG_KEEPBUF);
    rtFreeContext(&ctxt);
    EXPECT_EQ(HeapHolds(heap, buf), keep) << "KEEPBUF " << keep;
    EXPECT_EQ(heap->refCount, 1);
    rtMemHeapRelease(&heap);
  }
}

TEST_F(ContextTest, SetFlagOnlyAddsBits) {
  rtCtxtSetFlag(&ctxt, 0x0001);
  rtCtxtSetFlag(&ctxt, ASN1FLAG_KEEPBUF);
  rtCtxtSetFlag(&ctxt, 0);
  EXPECT_EQ(ctxt.flags, 0x0101);
}

TEST(Context, SetMemHeapSharesAndReleases) {
  ASN1CTXT a, b;
  ASSERT_EQ(rtInitContext(&a, nullptr), 0);
  ASSERT_EQ(rtInitContext(&b, nullptr), 0);
  Asn1HeapRecord* bHeap = b.valueHeap;

  rtCtxtSetMemHeap(&b, &a);
  EXPECT_EQ(b.valueHeap, a.valueHeap);
  EXPECT_EQ(a.valueHeap->refCount, 3);
  EXPECT_EQ(bHeap->refCount, 1) << "b's own heap keeps its msgHeap reference";
  rtCtxtSetMemHeap(&b, &a);  // already shared: nothing changes
  EXPECT_EQ(a.valueHeap->refCount, 3);

  rtCtxtSetMsgMemHeap(&b, &a);  // last reference of b's own heap: freed (leak checker)
  EXPECT_EQ(b.msgHeap, a.msgHeap);
  EXPECT_EQ(a.valueHeap->refCount, 4);

  rtCtxtSetMemHeap(nullptr, &a);
  rtCtxtSetMemHeap(&b, nullptr);
  EXPECT_EQ(a.valueHeap->refCount, 4);

  rtFreeContext(&b);
  EXPECT_EQ(a.valueHeap->refCount, 2);
  rtFreeContext(&a);
}

// Blocks a context owns (its stream record, the nodes of its user lists, its dynamic message
// buffer) go back to the heap that holds them after its heaps were replaced: whether the old heap
// lives on beside the new one or goes with the replacement. A block given back to the wrong heap
// shows as a second free or a use after free under AddressSanitizer.
TEST(Context, OwnBlocksFollowTheContextToItsNewHeap) {
  enum Owned { kStream, kUserList1, kUserList2, kMsgBuffer };
  for (Owned owned : {kStream, kUserList1, kUserList2, kMsgBuffer}) {
    for (bool oldHeapGoes : {false, true}) {
      SCOPED_TRACE(testing::Message() << "block " << owned << ", old heap goes " << oldHeapGoes);
      ASN1CTXT a, b;
      ASSERT_EQ(rtInitContext(&a, nullptr), 0);
      ASSERT_EQ(rtInitContext(&b, nullptr), 0);
      bool msg = owned == kMsgBuffer;
      // With the other slot moved first, the old heap's last reference goes with the second move.
      if (oldHeapGoes) (msg ? rtCtxtSetMemHeap : rtCtxtSetMsgMemHeap)(&a, &b);
      int value = 7;
      void* block = nullptr;
      switch (owned) {
        case kStream:
          ASSERT_EQ(rtStreamInit(&a), 0);
          block = a.stream;
          break;
        case kUserList1:
        case kUserList2: {
          Asn1SingleList* list = owned == kUserList1 ? &a.userList1 : &a.userList2;
          ASSERT_NE(rtSListAppend(list, &value), nullptr);
          ASSERT_NE(rtSListAppend(list, &value), nullptr);
          block = list->head;
          break;
        }
        case kMsgBuffer:
          ASSERT_EQ(rtInitContextBuffer(&a, nullptr, 16), 0);
          ASSERT_EQ(rtWriteBytes(&a, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
          block = a.bufData;
          break;
      }
      (msg ? rtCtxtSetMsgMemHeap : rtCtxtSetMemHeap)(&a, &b);
      Asn1HeapRecord* bHeap = msg ? b.msgHeap : b.valueHeap;
      EXPECT_TRUE(HeapHolds(bHeap, block)) << "the block lives as long as the context";
      if (owned == kMsgBuffer) {
        ASSERT_EQ(rtWriteBytes(&a, reinterpret_cast<const uint8_t*>("defghijklmnopqrstu"), 18), 0);
        EXPECT_EQ(std::memcmp(a.bufData, "abcdefghijklmnopqrstu", 21), 0);
      }
      size_t bBlocks = HeapBlocks(bHeap);
      rtFreeContext(&a);
      EXPECT_LT(HeapBlocks(bHeap), bBlocks) << "given back early";
      EXPECT_TRUE(HeapLinksConsistent(bHeap));
      rtFreeContext(&b);
    }
  }
}

// A source context without a heap in the slot (one freed, say) offers nothing to share: the
// switch is refused, the context keeps its heap and the blocks in it, and the refusal is
// recorded. With the other slot moved away first, the old heap's last reference would have gone
// with the switch, and the context's release would read its freed stream record, list nodes or
// buffer (AddressSanitizer).
TEST(Context, SwitchToASlotWithoutAHeapIsRefused) {
  for (bool msg : {false, true}) {
    SCOPED_TRACE(testing::Message() << "message heap " << msg);
    ASN1CTXT a, b, none;
    ASSERT_EQ(rtInitContext(&a, nullptr), 0);
    ASSERT_EQ(rtInitContext(&b, nullptr), 0);
    ASSERT_EQ(rtInitContext(&none, nullptr), 0);
    rtFreeContext(&none);
    (msg ? rtCtxtSetMemHeap : rtCtxtSetMsgMemHeap)(&a, &b);
    int value = 7;
    ASSERT_EQ(rtStreamInit(&a), 0);
    ASSERT_NE(rtSListAppend(&a.userList1, &value), nullptr);
    ASSERT_EQ(rtInitContextBuffer(&a, nullptr, 16), 0);
    ASSERT_EQ(rtWriteBytes(&a, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
    Asn1HeapRecord* before = msg ? a.msgHeap : a.valueHeap;
    Asn1HeapRecord* other = msg ? a.valueHeap : a.msgHeap;

    (msg ? rtCtxtSetMsgMemHeap : rtCtxtSetMemHeap)(&a, &none);
    EXPECT_EQ(msg ? a.msgHeap : a.valueHeap, before);
    EXPECT_EQ(msg ? a.valueHeap : a.msgHeap, other);
    EXPECT_EQ(before->refCount, 1);
    EXPECT_EQ(a.errInfo.status, ASN1STAT_NOT_INIT);
    EXPECT_TRUE(HeapHolds(a.msgHeap, a.bufData));
    EXPECT_EQ(std::memcmp(a.bufData, "abc", 3), 0);
    EXPECT_EQ(*static_cast<int*>(a.userList1.head->data), 7);
    rtFreeContext(&a);
    rtFreeContext(&b);
  }
}

// After rtCopyContext both contexts describe one buffer, which stays where it is on a switch of
// the message heap. When the context then gives up the last reference to the heap that holds it,
// whichever slot goes last, the buffer follows the context to its new message heap: it stays
// valid for both holders, and the next write lands in it, not in freed memory.
TEST(Context, ASharedBufferOutlivesTheSwitchOfBothHeaps) {
  for (bool msgFirst : {false, true}) {
    SCOPED_TRACE(testing::Message() << "message heap first " << msgFirst);
    ASN1CTXT a, copy, z;
    ASSERT_EQ(rtInitContext(&a, nullptr), 0);
    ASSERT_EQ(rtInitContext(&copy, nullptr), 0);
    ASSERT_EQ(rtInitContext(&z, nullptr), 0);
    ASSERT_EQ(rtInitContextBuffer(&a, nullptr, 16), 0);
    ASSERT_EQ(rtWriteBytes(&a, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
    rtCopyContext(&copy, &a);
    uint8_t* buf = a.bufData;
    if (msgFirst) {
      rtCtxtSetMsgMemHeap(&a, &z);
      rtCtxtSetMemHeap(&a, &z);
    } else {
      rtCtxtSetMemHeap(&a, &z);
      rtCtxtSetMsgMemHeap(&a, &z);
    }
    ASSERT_EQ(a.msgHeap, z.msgHeap);
    EXPECT_EQ(a.bufData, buf);
    EXPECT_TRUE(HeapHolds(a.msgHeap, a.bufData)) << "the buffer lives in a heap the context holds";
    EXPECT_TRUE(HeapLinksConsistent(a.msgHeap));
    ASSERT_EQ(rtWriteBytes(&a, reinterpret_cast<const uint8_t*>("def"), 3), 0);
    EXPECT_EQ(std::memcmp(a.bufData, "abcdef", 6), 0);
    EXPECT_EQ(std::memcmp(copy.bufData, "abcdef", 6), 0);
    rtFreeContext(&copy);
    rtFreeContext(&a);
    rtFreeContext(&z);
  }
}

// The shared-buffer mark takes no bit of the caller's flag word: a caller's 0x8000 survives a new
// buffer and growth, and does not keep rtFreeContext from giving the buffer back.
TEST(Context, CallersFlagsAreNotTheLibrarysMarks) {
  ASN1CTXT a, b;
  ASSERT_EQ(rtInitContext(&a, nullptr), 0);
  ASSERT_EQ(rtInitContext(&b, nullptr), 0);
  rtCtxtSetMsgMemHeap(&a, &b);  // b's heap outlives a, so what a leaves behind shows
  size_t base = HeapBlocks(b.msgHeap);
  rtCtxtSetFlag(&a, 0x8004);
  ASSERT_EQ(rtInitContextBuffer(&a, nullptr, 4), 0);
  EXPECT_EQ(a.flags, 0x8004);
  ASSERT_EQ(rtWriteBytes(&a, reinterpret_cast<const uint8_t*>("abcdef"), 6), 0);
  EXPECT_EQ(a.flags, 0x8004) << "growth";
  uint8_t callers[8];
  ASSERT_EQ(rtInitContextBuffer(&a, callers, sizeof callers), 0);
  EXPECT_EQ(a.flags, 0x8004) << "caller's buffer";
  ASSERT_EQ(rtInitContextBuffer(&a, nullptr, 4), 0);
  EXPECT_EQ(HeapBlocks(b.msgHeap), base + 2) << "the grown buffer and the last one";
  rtFreeContext(&a);
  EXPECT_EQ(HeapBlocks(b.msgHeap), base + 1) << "the last buffer is given back";
  rtFreeContext(&b);
}

TEST(Context, CopyContextCopiesTheBufferUnitAndFlags) {
  ASN1CTXT src, dst;
  ASSERT_EQ(rtInitContext(&src, nullptr), 0);
  ASSERT_EQ(rtInitContext(&dst, nullptr), 0);
  ASSERT_EQ(rtInitContextBuffer(&src, nullptr, 256), 0);
  src.byteIndex = 10;
  src.bitOffset = 3;
  src.flags = 0x0004;
  src.errInfo.status = ASN1STAT_BAD_VALUE;
  Asn1HeapRecord* dstHeap = dst.valueHeap;
  rtCopyContext(&dst, &src);
  EXPECT_EQ(dst.bufData, src.bufData);
  EXPECT_EQ(dst.byteIndex, 10u);
  EXPECT_EQ(dst.bufSize, 256u);
  EXPECT_EQ(dst.bitOffset, 3);
  EXPECT_EQ(dst.bufDynamic, 1);
  EXPECT_EQ(dst.flags, 0x0004);
  EXPECT_EQ(src.flags, 0x0004) << "the shared mark takes no bit of the caller's flags";
  EXPECT_EQ(dst.bufShared, 1) << "both now share a dynamic buffer";
  EXPECT_EQ(src.bufShared, 1);
  EXPECT_EQ(dst.errInfo.status, 0);
  EXPECT_EQ(dst.valueHeap, dstHeap);
  rtFreeContext(&dst);
  rtFreeContext(&src);
}

// A dynamic buffer shared through rtCopyContext is given back exactly once, whichever context is
// freed first, whether the contexts have message heaps of their own or share one; and while its
// heap lives, the context that remains can still write into it. A second free, or a write into a
// freed buffer, shows under AddressSanitizer.
TEST(Context, SharedDynamicBufferIsFreedOnceAndOutlivesTheFirstContext) {
  for (bool shareMsgHeap : {false, true}) {
    for (bool destFirst : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "shared heap " << shareMsgHeap << ", dest first " << destFirst);
      ASN1CTXT src, dst;
      ASSERT_EQ(rtInitContext(&src, nullptr), 0);
      ASSERT_EQ(rtInitContext(&dst, nullptr), 0);
      if (shareMsgHeap) rtCtxtSetMsgMemHeap(&dst, &src);
      ASSERT_EQ(rtInitContextBuffer(&src, nullptr, 0), 0);
      ASSERT_EQ(rtWriteBytes(&src, reinterpret_cast<const uint8_t*>("ab"), 2), 0);
      rtCopyContext(&dst, &src);
      Asn1HeapRecord* bufHeap = src.msgHeap;
      uint8_t* buf = src.bufData;
      ASN1CTXT* first = destFirst ? &dst : &src;
      ASN1CTXT* second = destFirst ? &src : &dst;
      rtFreeContext(first);
      if (shareMsgHeap || destFirst) {
        EXPECT_TRUE(HeapHolds(bufHeap, buf));
        EXPECT_EQ(rtWriteBytes(second, reinterpret_cast<const uint8_t*>("c"), 1), 0);
        EXPECT_EQ(std::memcmp(second->bufData, "abc", 3), 0);
      }
      rtFreeContext(second);
    }
  }
}

// Growing a shared buffer gives the growing context a copy and leaves the other one's in place.
TEST(Context, GrowingASharedBufferLeavesTheOtherContextsBuffer) {
  ASN1CTXT src, dst;
  ASSERT_EQ(rtInitContext(&src, nullptr), 0);
  ASSERT_EQ(rtInitContext(&dst, nullptr), 0);
  rtCtxtSetMsgMemHeap(&dst, &src);
  ASSERT_EQ(rtInitContextBuffer(&src, nullptr, 4), 0);
  ASSERT_EQ(rtWriteBytes(&src, reinterpret_cast<const uint8_t*>("abcd"), 4), 0);
  rtCopyContext(&dst, &src);
  ASSERT_EQ(rtWriteBytes(&dst, reinterpret_cast<const uint8_t*>("e"), 1), 0);
  EXPECT_NE(dst.bufData, src.bufData);
  EXPECT_EQ(std::memcmp(dst.bufData, "abcde", 5), 0);
  EXPECT_TRUE(HeapHolds(src.msgHeap, src.bufData));
  EXPECT_EQ(std::memcmp(src.bufData, "abcd", 4), 0);
  EXPECT_EQ(dst.bufShared, 0) << "the copy is dst's own";
  EXPECT_EQ(src.bufShared, 1);
  rtFreeContext(&dst);
  rtFreeContext(&src);
}

TEST_F(ContextTest, FreeOpenSeqExtGivesBackValuesRecordsAndNodes) {
  size_t before = HeapBlocks(ctxt.valueHeap);
  _Asn1RTDList list;
  rtDListInit(&list);
  for (int i = 0; i < 3; i++) {
    ASN1OpenType* ot = static_cast<ASN1OpenType*>(rtMemHeapAlloc(&ctxt.valueHeap, sizeof *ot));
    ASSERT_NE(ot, nullptr);
    ot->length = 4;
    ot->data = static_cast<uint8_t*>(rtMemHeapAlloc(&ctxt.valueHeap, 4));
    ASSERT_NE(rtDListAppend(&ctxt, &list, ot), nullptr);
  }
  ASSERT_NE(rtDListAppend(&ctxt, &list, nullptr), nullptr);
  rtMemFreeOpenSeqExt(&ctxt, &list);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), before);
}

}  // namespace
