// Doubly- and singly-linked lists.
#include <brennic/asn1list.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

// Each test starts from the context fixture plus an empty list.
class ListTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    rtDListInit(&list);
  }
  // The elements' names in list order, checking the back links and the count on the way.
  std::string Names() {
    std::string out;
    const _Asn1RTDListNode* prev = nullptr;
    uint32_t n = 0;
    for (const _Asn1RTDListNode* node = list.head; node != nullptr; node = node->next, n++) {
      EXPECT_EQ(node->prev, prev) << "back link at " << n;
      // Elements are one-letter C strings, so concatenating them spells the list order.
      out += static_cast<const char*>(node->data);
      prev = node;
    }
    EXPECT_EQ(list.tail, prev);
    EXPECT_EQ(list.count, n);
    return out;
  }
  _Asn1RTDList list;
  // Separate arrays give each letter its own address; searches compare element pointers, not
  // contents.
  char a[2] = "a", b[2] = "b", c[2] = "c", x[2] = "x";
};

TEST_F(ListTest, AppendToEmptyList) {
  _Asn1RTDListNode* node = rtDListAppend(&ctxt, &list, a);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(list.head, node);
  EXPECT_EQ(list.tail, node);
  EXPECT_EQ(node->next, nullptr);
  EXPECT_EQ(node->prev, nullptr);
  EXPECT_EQ(list.count, 1u);
}

TEST_F(ListTest, InsertPositions) {
  struct Case {
    const char* start;
    int32_t index;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"", 0, "x"},       {"ac", 1, "axc"},   {"ac", 2, "acx"},    {"ac", 0, "xac"},
      {"abc", 2, "abxc"}, {"ac", 3, nullptr}, {"ac", -1, nullptr},
  };
  char letters[3][2] = {"a", "b", "c"};
  // Valid indexes run from 0 to the count: 0 puts x at the head and the count puts it at the tail,
  // so "ac" at 1 gives "axc". 3, past the end, and -1 are refused.
  for (const Case& t : cases) {
    rtDListInit(&list);
    // Maps each letter of start to its array.
    for (const char* p = t.start; *p; p++) rtDListAppend(&ctxt, &list, letters[*p - 'a']);
    size_t blocks = HeapBlocks(ctxt.valueHeap);
    _Asn1RTDListNode* node = rtDListInsert(&ctxt, &list, t.index, x);
    if (t.expected == nullptr) {
      EXPECT_EQ(node, nullptr) << t.start << " @" << t.index;
      EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks) << "nothing allocated";
      EXPECT_EQ(Names(), t.start);
    } else {
      // The new node sits at exactly the index asked for.
      EXPECT_EQ(rtDListFindByIndex(&list, t.index), node);
      EXPECT_EQ(Names(), t.expected) << t.start << " @" << t.index;
    }
  }
}

TEST_F(ListTest, InsertBeforeAndAfter) {
  _Asn1RTDListNode* na = rtDListAppend(&ctxt, &list, a);
  _Asn1RTDListNode* nc = rtDListAppend(&ctxt, &list, c);
  rtDListInsertBefore(&ctxt, &list, nc, b);
  EXPECT_EQ(Names(), "abc");
  rtDListInsertBefore(&ctxt, &list, na, x);
  EXPECT_EQ(Names(), "xabc");
  // A null anchor makes InsertBefore append at the tail.
  rtDListInsertBefore(&ctxt, &list, nullptr, x);
  EXPECT_EQ(Names(), "xabcx");
  rtDListInit(&list);
  na = rtDListAppend(&ctxt, &list, a);
  nc = rtDListAppend(&ctxt, &list, c);
  rtDListInsertAfter(&ctxt, &list, na, b);
  EXPECT_EQ(Names(), "abc");
  rtDListInsertAfter(&ctxt, &list, nc, x);
  EXPECT_EQ(Names(), "abcx");
  // A null anchor makes InsertAfter put the element at the head.
  rtDListInsertAfter(&ctxt, &list, nullptr, x);
  EXPECT_EQ(Names(), "xabcx");
}

TEST_F(ListTest, FindByIndexAndData) {
  rtDListAppend(&ctxt, &list, a);
  _Asn1RTDListNode* nb = rtDListAppend(&ctxt, &list, b);
  rtDListAppend(&ctxt, &list, b);
  EXPECT_EQ(rtDListFindByIndex(&list, 1), nb);
  EXPECT_EQ(rtDListFindByIndex(&list, 3), nullptr);
  // A negative index gives the head of a non-empty list, but null on an empty one.
  EXPECT_EQ(rtDListFindByIndex(&list, -5), list.head);
  EXPECT_EQ(rtDListFindByData(&list, b), nb);
  EXPECT_EQ(rtDListFindIndexByData(&list, b), 1) << "the first of two";
  char other[2] = "b";  // equal contents, different pointer
  // The same text at another address is not found: matching is by pointer.
  EXPECT_EQ(rtDListFindByData(&list, other), nullptr);
  EXPECT_EQ(rtDListFindIndexByData(&list, other), -1);
  rtDListInit(&list);
  EXPECT_EQ(rtDListFindByIndex(&list, -1), nullptr);
}

TEST_F(ListTest, RemoveUnlinksWithoutFreeing) {
  _Asn1RTDListNode* na = rtDListAppend(&ctxt, &list, a);
  _Asn1RTDListNode* nb = rtDListAppend(&ctxt, &list, b);
  _Asn1RTDListNode* nc = rtDListAppend(&ctxt, &list, c);
  ASSERT_TRUE(na && nb && nc);
  rtDListRemove(&list, nb);
  EXPECT_EQ(Names(), "ac");
  // Removal only unlinks: the node keeps its stale links and its heap block.
  EXPECT_EQ(nb->prev, na) << "the removed node keeps its links";
  EXPECT_EQ(nb->next, nc);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, nb));
  rtDListRemove(&list, nc);
  rtDListRemove(&list, na);
  EXPECT_EQ(Names(), "");
  EXPECT_EQ(list.head, nullptr);
}

TEST_F(ListTest, FreeAllGivesBackOneBlockPerElementNodePairAndTwoOtherwise) {
  size_t base = HeapBlocks(ctxt.valueHeap);
  for (int i = 0; i < 3; i++) {
    void* pair = rtMemHeapAllocZ_ELEMDNODE(&ctxt.valueHeap, 16);
    // The node sits just in front of the element in the same block, so appending allocates
    // nothing.
    ASSERT_NE(rtDListAppendNode(&ctxt, &list, pair), nullptr);
    EXPECT_EQ(list.tail->data, pair);
  }
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base + 3) << "no allocation for the nodes";
  // A null pair cannot provide a node and is refused.
  EXPECT_EQ(rtDListAppendNode(&ctxt, &list, nullptr), nullptr);
  rtDListFreeAll(&ctxt, &list);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  EXPECT_EQ(list.count, 0u);

  for (int i = 0; i < 3; i++) rtDListAppend(&ctxt, &list, rtMemHeapAlloc(&ctxt.valueHeap, 16));
  rtDListAppend(&ctxt, &list, nullptr);
  // Each ordinary append adds a node block beside its element block: three elements with their
  // nodes make six, and the null element's node one more, seven in all.
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base + 7);
  rtDListFreeAll(&ctxt, &list);
  // FreeAll gives back elements and nodes alike, returning the heap to its starting count.
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
}

TEST_F(ListTest, FreeNodesLeavesElements) {
  void* elem = rtMemHeapAlloc(&ctxt.valueHeap, 8);
  size_t base = HeapBlocks(ctxt.valueHeap);
  rtDListAppend(&ctxt, &list, elem);
  rtDListAppend(&ctxt, &list, elem);
  rtDListFreeNodes(&ctxt, &list);
  // Both nodes are freed; the shared element is not, though it was appended twice.
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, elem));
  EXPECT_EQ(list.count, 0u);

  // A node allocated with its element stays with it: the element remains readable (a freed one
  // shows under AddressSanitizer) and goes with the heap.
  int64_t* pair = static_cast<int64_t*>(rtMemHeapAllocZ_ELEMDNODE(&ctxt.valueHeap, 8));
  ASSERT_NE(pair, nullptr);
  *pair = 42;
  rtDListAppendNode(&ctxt, &list, pair);
  rtDListAppend(&ctxt, &list, elem);
  rtDListFreeNodes(&ctxt, &list);
  EXPECT_EQ(*pair, 42);
  // The pair's block remains while the other node is gone: base + 1.
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base + 1);
  EXPECT_EQ(list.head, nullptr);
}

// A node/element pair whose node was given another element: the list gives back the other
// element and the node's half of the pair; the pair's own element, which the caller may have
// put elsewhere, stays valid until it is given back too (here with rtMemHeapFreePtr).
TEST_F(ListTest, FreeAllGivesBackAPairWhoseElementWasReplaced) {
  size_t base = HeapBlocks(ctxt.valueHeap);
  int64_t* pair = static_cast<int64_t*>(rtMemHeapAllocZ_ELEMDNODE(&ctxt.valueHeap, 8));
  ASSERT_NE(pair, nullptr);
  *pair = 42;
  _Asn1RTDListNode* node = rtDListAppendNode(&ctxt, &list, pair);
  ASSERT_NE(node, nullptr);
  // Replaces the node's element with a separate block, so the heap now stands at base + 2.
  node->data = rtMemHeapAlloc(&ctxt.valueHeap, 16);
  rtDListFreeAll(&ctxt, &list);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base + 1);
  EXPECT_EQ(*pair, 42);
  EXPECT_EQ(rtMemHeapRealloc(&ctxt.valueHeap, pair, 64), nullptr) << "not a block of its own";
  // Freeing through the element pointer gives the remaining pair block back.
  rtMemHeapFreePtr(&ctxt.valueHeap, pair);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  EXPECT_TRUE(HeapLinksConsistent(ctxt.valueHeap));
}

TEST_F(ListTest, ToArrayAllocatesOnlyWhenTheCapacityIsShort) {
  int64_t values[3] = {10, 20, 30};
  for (int64_t& v : values) ASSERT_NE(rtDListAppend(&ctxt, &list, &v), nullptr);

  int64_t small[2] = {0, 0};
  void* array = small;
  uint32_t capacity = 2;
  // Capacity 2 is short of 3 elements, so a new heap array is allocated and returned through
  // array, and capacity becomes 3.
  ASSERT_EQ(rtDListToArray(&ctxt, &list, &array, &capacity, sizeof(int64_t)), 3);
  EXPECT_NE(array, static_cast<void*>(small));
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, array));
  EXPECT_EQ(capacity, 3u);
  EXPECT_EQ(static_cast<int64_t*>(array)[2], 30);

  int64_t big[5] = {};
  array = big;
  capacity = 5;
  // With room for five, the caller's array is filled in place; capacity and the slots after the
  // third are left alone.
  EXPECT_EQ(rtDListToArray(&ctxt, &list, &array, &capacity, sizeof(int64_t)), 3);
  EXPECT_EQ(array, static_cast<void*>(big));
  EXPECT_EQ(capacity, 5u);
  EXPECT_EQ(big[0], 10);
  EXPECT_EQ(big[1], 20);
  EXPECT_EQ(big[2], 30);
  EXPECT_EQ(big[3], 0);

  int64_t exact[3] = {};
  array = exact;
  // Without a capacity, the list is written straight into the caller's array.
  EXPECT_EQ(rtDListToArray(&ctxt, &list, &array, nullptr, sizeof(int64_t)), 3);
  EXPECT_EQ(exact[1], 20);
}

TEST_F(ListTest, AppendArrayRefersAndAppendArrayCopyCopies) {
  uint64_t source[3] = {1, 2, 3};
  // AppendArray stores pointers into source, while AppendArrayCopy stores heap copies; the
  // overwrite to 99 below shows through only the first.
  rtDListAppendArray(&ctxt, &list, source, 3, sizeof(uint64_t));
  _Asn1RTDList copies;
  rtDListInit(&copies);
  rtDListAppendArrayCopy(&ctxt, &copies, source, 3, sizeof(uint64_t));
  source[0] = source[1] = source[2] = 99;
  ASSERT_EQ(list.count, 3u);
  ASSERT_EQ(copies.count, 3u);
  uint64_t expected = 1;
  for (_Asn1RTDListNode *r = list.head, *k = copies.head; r != nullptr; r = r->next, k = k->next) {
    EXPECT_EQ(*static_cast<uint64_t*>(r->data), 99u);
    EXPECT_EQ(*static_cast<uint64_t*>(k->data), expected++);
  }
  EXPECT_EQ(list.head->data, static_cast<void*>(&source[0]));
  EXPECT_EQ(list.tail->data, static_cast<void*>(&source[2]));
}

TEST_F(ListTest, AllocationFailuresLeaveTheListAndArraysUnchanged) {
  rtDListAppend(&ctxt, &list, a);
  {
    // Every allocation fails, and none of the four inserts changes the list.
    MallocFailure fail(0, -1);
    EXPECT_EQ(rtDListAppend(&ctxt, &list, b), nullptr);
    EXPECT_EQ(rtDListInsert(&ctxt, &list, 0, b), nullptr);
    EXPECT_EQ(rtDListInsertBefore(&ctxt, &list, list.head, b), nullptr);
    EXPECT_EQ(rtDListInsertAfter(&ctxt, &list, list.head, b), nullptr);
  }
  EXPECT_EQ(Names(), "a");

  int64_t values[2] = {1, 2};
  _Asn1RTDList nums;
  rtDListInit(&nums);
  rtDListAppendArray(&ctxt, &nums, values, 2, sizeof(int64_t));
  int64_t small[1] = {7};
  void* array = small;
  uint32_t capacity = 1;
  {
    MallocFailure fail(0);
    // A failed array allocation returns 0 and leaves array, capacity and contents as they were.
    EXPECT_EQ(rtDListToArray(&ctxt, &nums, &array, &capacity, sizeof(int64_t)), 0);
  }
  EXPECT_EQ(array, static_cast<void*>(small));
  EXPECT_EQ(capacity, 1u);
  EXPECT_EQ(small[0], 7);

  // The second element's copy fails: it is skipped, the first and third are appended.
  _Asn1RTDList copies;
  rtDListInit(&copies);
  int64_t three[3] = {1, 2, 3};
  size_t base = HeapBlocks(ctxt.valueHeap);
  {
    // Allocations go copy then node for each element, so failing allocation number 2, counting
    // from 0, hits the second element's copy; two copies and two nodes remain, base + 4.
    MallocFailure fail(2);
    rtDListAppendArrayCopy(&ctxt, &copies, three, 3, sizeof(int64_t));
  }
  ASSERT_EQ(copies.count, 2u);
  EXPECT_EQ(*static_cast<int64_t*>(copies.head->data), 1);
  EXPECT_EQ(*static_cast<int64_t*>(copies.tail->data), 3);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base + 4);
  // Its node fails instead: the copy is given back.
  rtDListInit(&copies);
  base = HeapBlocks(ctxt.valueHeap);
  {
    // Allocation 1 is the first element's node; its copy, allocation 0, is freed again, so the
    // heap returns to base.
    MallocFailure fail(1);
    rtDListAppendArrayCopy(&ctxt, &copies, three, 1, sizeof(int64_t));
  }
  EXPECT_EQ(copies.count, 0u);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
}

TEST_F(ContextTest, SingleListUsesTheContextHeapOrMalloc) {
  Asn1SingleList sl;
  int one = 1, two = 2;
  // Tying the list to the context takes its nodes from the context heap, one block each.
  rtSListInitEx(&ctxt, &sl);
  size_t base = HeapBlocks(ctxt.valueHeap);
  Asn1SingleListNode* n1 = rtSListAppend(&sl, &one);
  Asn1SingleListNode* n2 = rtSListAppend(&sl, &two);
  ASSERT_TRUE(n1 && n2);
  EXPECT_EQ(sl.head, n1);
  EXPECT_EQ(n1->next, n2);
  EXPECT_EQ(sl.tail, n2);
  EXPECT_EQ(sl.count, 2u);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base + 2);
  // Free gives the blocks back and also clears the context pointer and the count.
  rtSListFree(&sl);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  EXPECT_EQ(sl.ctxt, nullptr);
  EXPECT_EQ(sl.count, 0u);
  // Without a context the nodes come from malloc (the leak checker sees them go).
  ASSERT_NE(rtSListAppend(&sl, &one), nullptr);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), base);
  // Freeing a context-less list releases its malloc'd node.
  rtSListFree(&sl);
  EXPECT_EQ(sl.head, nullptr);
}

}  // namespace
