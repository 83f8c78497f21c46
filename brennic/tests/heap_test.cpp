// The memory heap: blocks, links, reallocation, reference counts and allocation failures.
#include <brennic/asn1context.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/class_fixtures.h"
#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

TEST(Heap, AllocOnEmptySlotCreatesTheHeap) {
  Asn1HeapRecord* heap = nullptr;
  void* p = rtMemHeapAlloc(&heap, 10);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap->refCount, 1);
  EXPECT_EQ(heap->userPtr, nullptr);
  EXPECT_EQ(heap->blockSize, 4096u);
  EXPECT_EQ(heap->flags, ASN1HEAP_OWNREC);
  EXPECT_TRUE(HeapHolds(heap, p));
  rtMemHeapRelease(&heap);
  EXPECT_EQ(heap, nullptr);
}

TEST(Heap, CreateRejectsNullSlot) {
  EXPECT_EQ(rtMemHeapCreate(nullptr, nullptr), ASN1STAT_BAD_PARAM);
}

TEST(Heap, FreePtrUnlinksThroughTheBlocksOwnLinks) {
  Asn1HeapRecord* heap = nullptr;
  void* first = rtMemHeapAlloc(&heap, 8);
  void* second = rtMemHeapAlloc(&heap, 8);
  void* third = rtMemHeapAlloc(&heap, 8);
  ASSERT_TRUE(first && second && third);
  auto block = [](void* p) { return static_cast<Asn1HeapBlock*>(p) - 1; };

  EXPECT_EQ(heap->tail, block(first));
  rtMemHeapFreePtr(&heap, second);
  EXPECT_EQ(heap->head, block(third));
  EXPECT_EQ(block(third)->next, block(first));
  EXPECT_EQ(HeapBlockPrev(block(first)), block(third));
  EXPECT_EQ(block(first)->next, nullptr);

  rtMemHeapFreePtr(&heap, third);
  EXPECT_EQ(heap->head, block(first));
  EXPECT_EQ(HeapBlockPrev(block(first)), nullptr);

  rtMemHeapFreePtr(&heap, nullptr);  // no effect
  EXPECT_EQ(HeapBlocks(heap), 1u);

  // Freeing the oldest block moves the tail to the next newer one.
  void* fourth = rtMemHeapAlloc(&heap, 8);
  ASSERT_NE(fourth, nullptr);
  rtMemHeapFreePtr(&heap, first);
  EXPECT_EQ(heap->tail, block(fourth));
  EXPECT_EQ(heap->head, block(fourth));
  rtMemHeapFreePtr(&heap, fourth);
  EXPECT_EQ(heap->head, nullptr);
  EXPECT_EQ(heap->tail, nullptr);
  ASSERT_NE(rtMemHeapAlloc(&heap, 8), nullptr);
  EXPECT_EQ(heap->head, heap->tail);
  rtMemHeapRelease(&heap);
}

TEST(Heap, ReallocKeepsTheOldContents) {
  Asn1HeapRecord* heap = nullptr;
  struct Case {
    int32_t from, to;
  } cases[] = {{8, 16}, {8, 4}, {16, 0}, {0, 8}};
  for (const Case& c : cases) {
    unsigned char* old = static_cast<unsigned char*>(rtMemHeapAlloc(&heap, c.from));
    if (c.from > 0) {
      ASSERT_NE(old, nullptr);
    }
    for (int32_t i = 0; i < c.from; i++) old[i] = static_cast<unsigned char>(0xA0 + i);
    size_t before = HeapBlocks(heap);
    unsigned char* grown = static_cast<unsigned char*>(rtMemHeapRealloc(&heap, old, c.to));
    ASSERT_NE(grown, nullptr);
    for (int32_t i = 0; i < c.from && i < c.to; i++) {
      EXPECT_EQ(grown[i], 0xA0 + i) << c.from << "->" << c.to << " byte " << i;
    }
    EXPECT_EQ(HeapBlocks(heap), before) << "resized, not added";
    EXPECT_TRUE(HeapHolds(heap, grown));
    EXPECT_TRUE(HeapLinksConsistent(heap));
  }
  // A block in the middle, at either end, moved by a large growth: the list follows it.
  void* oldest = rtMemHeapAlloc(&heap, 8);
  void* middle = rtMemHeapAlloc(&heap, 8);
  void* newest = rtMemHeapAlloc(&heap, 8);
  ASSERT_TRUE(oldest && middle && newest);
  for (void** p : {&middle, &oldest, &newest}) {
    std::memcpy(*p, "12345678", 8);
    *p = rtMemHeapRealloc(&heap, *p, 1 << 20);
    ASSERT_NE(*p, nullptr);
    EXPECT_EQ(std::memcmp(*p, "12345678", 8), 0);
    EXPECT_TRUE(HeapLinksConsistent(heap));
  }
  EXPECT_TRUE(HeapHolds(heap, middle) && HeapHolds(heap, oldest) && HeapHolds(heap, newest));
  void* fresh = rtMemHeapRealloc(&heap, nullptr, 12);
  EXPECT_TRUE(HeapHolds(heap, fresh));
  EXPECT_EQ(rtMemHeapRealloc(&heap, fresh, -1), nullptr);
  EXPECT_TRUE(HeapHolds(heap, fresh));
  rtMemHeapRelease(&heap);
  EXPECT_EQ(rtMemHeapRealloc(&heap, nullptr, 8), nullptr) << "no heap in the slot";
  EXPECT_EQ(rtMemHeapRealloc(nullptr, nullptr, 8), nullptr);
}

TEST(Heap, AllocZClearsAndElemNodeSitsBehindItsNode) {
  Asn1HeapRecord* heap = nullptr;
  unsigned char* z = static_cast<unsigned char*>(rtMemHeapAllocZ(&heap, 64));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 64; i++) EXPECT_EQ(z[i], 0);
  // The element keeps malloc's alignment, whatever its size.
  for (int size : {1, 8, 24, 100}) {
    unsigned char* elem = static_cast<unsigned char*>(rtMemHeapAllocZ_ELEMDNODE(&heap, size));
    ASSERT_NE(elem, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(elem) % (2 * sizeof(void*)), 0u) << size;
    _Asn1RTDListNode* node = reinterpret_cast<_Asn1RTDListNode*>(elem) - 1;
    EXPECT_TRUE(HeapHolds(heap, reinterpret_cast<void**>(node) - 1))
        << "node and element are one block";
    EXPECT_EQ(node->data, nullptr);
    EXPECT_EQ(node->next, nullptr);
    for (int i = 0; i < size; i++) EXPECT_EQ(elem[i], 0);
  }
  EXPECT_EQ(rtMemHeapAlloc(&heap, -1), nullptr);
  EXPECT_EQ(rtMemHeapAllocZ_ELEMDNODE(&heap, -1), nullptr);
  rtMemHeapRelease(&heap);
}

// A block given back through a heap that does not hold it leaves that heap alone: it is taken out
// of its own heap when it sits in the middle of that heap's list, and left to its heap's release
// at either end. Resizing such an end block gives a new block of the heap asked. Either heap's
// release then frees each block once (a second free shows under AddressSanitizer).
TEST(Heap, BlocksOfAnotherHeapGoBackOnlyToTheirOwn) {
  for (int which : {0, 1, 2}) {  // oldest, middle, newest block of the other heap
    for (bool resize : {false, true}) {
      SCOPED_TRACE(testing::Message() << "block " << which << ", resize " << resize);
      Asn1HeapRecord* own = nullptr;
      Asn1HeapRecord* other = nullptr;
      void* mine = rtMemHeapAlloc(&own, 8);
      ASSERT_NE(mine, nullptr);
      void* blocks[3];
      for (void*& p : blocks) {
        p = rtMemHeapAlloc(&other, 8);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, "abcdefg", 8);
      }
      if (resize) {
        char* grown = static_cast<char*>(rtMemHeapRealloc(&own, blocks[which], 64));
        ASSERT_NE(grown, nullptr);
        EXPECT_STREQ(grown, "abcdefg");
        if (which == 1) {
          EXPECT_TRUE(HeapHolds(other, grown)) << "a middle block is resized where it is";
        } else {
          EXPECT_TRUE(HeapHolds(own, grown)) << "an end block's contents move to a new block";
          EXPECT_TRUE(HeapHolds(other, blocks[which]));
        }
      } else {
        rtMemHeapFreePtr(&own, blocks[which]);
        EXPECT_EQ(HeapBlocks(other), which == 1 ? 2u : 3u);
        EXPECT_EQ(HeapBlocks(own), 1u);
      }
      EXPECT_TRUE(HeapHolds(own, mine));
      EXPECT_TRUE(HeapLinksConsistent(own));
      EXPECT_TRUE(HeapLinksConsistent(other));
      rtMemHeapRelease(&other);
      rtMemHeapRelease(&own);
    }
  }
}

TEST(Heap, ReleaseFreesOnlyWithTheLastReference) {
  Asn1HeapRecord* heap = nullptr;
  ASSERT_EQ(rtMemHeapCreate(&heap, nullptr), 0);
  rtMemHeapAddRef(&heap);
  ASSERT_NE(rtMemHeapAlloc(&heap, 100), nullptr);
  rtMemHeapRelease(&heap);
  ASSERT_NE(heap, nullptr) << "count 2 -> 1 keeps the slot";
  EXPECT_EQ(heap->refCount, 1);
  EXPECT_EQ(HeapBlocks(heap), 1u);
  rtMemHeapRelease(&heap);
  EXPECT_EQ(heap, nullptr);
  rtMemHeapRelease(&heap);  // empty slot: no effect
  rtMemHeapAddRef(&heap);
  rtMemHeapRelease(nullptr);
}

TEST(Heap, CheckPtrAndMarkSavedAreConstant) {
  Asn1HeapRecord* heap = nullptr;
  int local = 0;
  EXPECT_EQ(rtMemHeapCheckPtr(&heap, nullptr), 1);
  EXPECT_EQ(rtMemHeapCheckPtr(&heap, &local), 1);
  EXPECT_EQ(rtMemHeapMarkSaved(&heap), 0);
}

TEST(Heap, AllocationFailuresGiveNullAndKeepState) {
  Asn1HeapRecord* heap = nullptr;
  {
    MallocFailure fail(0);
    EXPECT_EQ(rtMemHeapCreate(&heap, nullptr), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(heap, nullptr) << "slot unchanged";
  {
    MallocFailure fail(0);
    EXPECT_EQ(rtMemHeapAlloc(&heap, 8), nullptr) << "heap creation fails";
  }
  EXPECT_EQ(heap, nullptr);
  unsigned char* old = static_cast<unsigned char*>(rtMemHeapAlloc(&heap, 4));
  ASSERT_NE(old, nullptr);
  std::memcpy(old, "abcd", 4);
  {
    MallocFailure fail(0, -1);
    EXPECT_EQ(rtMemHeapAlloc(&heap, 8), nullptr);
    EXPECT_EQ(rtMemHeapAllocZ(&heap, 8), nullptr);
    EXPECT_EQ(rtMemHeapAllocZ_ELEMDNODE(&heap, 8), nullptr);
    EXPECT_EQ(rtMemHeapRealloc(&heap, old, 64), nullptr);
  }
  EXPECT_EQ(HeapBlocks(heap), 1u);
  EXPECT_TRUE(HeapHolds(heap, old)) << "failed realloc keeps the old block";
  EXPECT_EQ(std::memcmp(old, "abcd", 4), 0);
  rtMemHeapRelease(&heap);
}

// The switch that the failure tests stand on: it counts every allocation of the library from when
// it is armed (resizing, list nodes without a context and the classes' context objects included)
// and fails exactly the chosen one.
TEST(AllocationSwitch, CountsEveryAllocationAndFailsExactlyTheChosenOne) {
  Asn1HeapRecord* heap = nullptr;
  Asn1SingleList loose;
  rtSListInitEx(nullptr, &loose);
  int item = 0;
  FailMallocAfter(0, 0);  // count only
  ASSERT_EQ(rtMemHeapCreate(&heap, nullptr), 0);
  void* block = rtMemHeapRealloc(&heap, rtMemHeapAlloc(&heap, 8), 4000);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(rtSListAppend(&loose, &item), nullptr);
  ASN1CtxtPtr owned(TestBuffer().getContext());
  EXPECT_EQ(AllocationsMade(), 6);  // heap, block, resize, node, context object and its heap
  EXPECT_EQ(FailedMallocCount(), 0);

  FailAllocationNumber(2);
  EXPECT_NE(rtMemHeapAlloc(&heap, 8), nullptr);
  EXPECT_EQ(rtMemHeapRealloc(&heap, block, 9000), nullptr);
  EXPECT_EQ(rtSListAppend(&loose, &item), loose.tail);
  EXPECT_EQ(AllocationsMade(), 3);
  EXPECT_EQ(FailedMallocCount(), 1);

  FailMallocAfter(0, -1);  // every one fails
  EXPECT_EQ(rtSListAppend(&loose, &item), nullptr);
  EXPECT_TRUE(TestBuffer().getContext().isNull());
  StopFailingMalloc();
  EXPECT_EQ(loose.count, 2u);
  rtSListFree(&loose);
  rtMemHeapRelease(&heap);
}

}  // namespace
