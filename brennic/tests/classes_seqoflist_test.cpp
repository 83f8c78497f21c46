// ASN1CSeqOfList and its iterator: list operations, the modification count, iterator states.
#include <brennic/asn1seqoflist.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/class_fixtures.h"
#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

// Exposes the modification count and the protected constructors.
class TestList : public ASN1CSeqOfList {
 public:
  using ASN1CSeqOfList::ASN1CSeqOfList;
  // Forwards to the base constructor that takes only a PDU list. CallersListsAreUsedInPlace shows
  // that an object built this way has a context of its own, distinct from the one that built the
  // list.
  explicit TestList(ASN1TPDUSeqOfList& lst) : ASN1CSeqOfList(lst) {}
  // Reads the base's modification count. A list grows it by one for each append, so the fixture's
  // three appends leave it at 3, and many checks below start from that figure.
  int modCount() const { return mModCount; }
  // Sets the count directly, so tests can give an iterator the very count it expects and show that
  // stale iterators still report a change.
  void forceModCount(int n) { mModCount = n; }
};

// Elements are pointers into this text, so a list reads back as a string.
char kElems[] = "abcdx";
// Each element is the address of one character of kElems, so Contents turns a list holding a, b
// and c into "abc".
char* const a = &kElems[0];
char* const b = &kElems[1];
char* const c = &kElems[2];
char* const d = &kElems[3];
char* const x = &kElems[4];

// Reads the list back by walking the raw nodes rather than through the class, so the check does
// not rest on the accessors it tests. A missing list record gives an empty string, and a null
// element reads as '0'.
std::string Contents(ASN1CSeqOfList& list) {
  std::string s;
  // The conversion gives null when the object has no list record, as SeqOfListWithoutContext
  // checks.
  _Asn1RTDList* l = list;
  for (_Asn1RTDListNode* n = l ? l->head : nullptr; n; n = n->next)
    s += n->data ? *static_cast<char*>(n->data) : '0';
  return s;
}

// ctxt is declared before list, so it is constructed first, and list can be built on *ctxt in the
// initializer list.
class SeqOfListTest : public ::testing::Test {
 protected:
  SeqOfListTest() : ctxt(new ASN1Context()), list(*ctxt) {}
  // Every fixture test starts from "abc" with a modification count of 3.
  void SetUp() override {
    list.append(a);
    list.append(b);
    list.append(c);
    ASSERT_EQ(list.size(), 3);
  }
  // The value heap of the fixture's context, whose blocks HeapBlocks counts to find out what each
  // operation allocated and gave back.
  Asn1HeapRecord* heap() { return ctxt->GetPtr()->valueHeap; }

  ASN1CtxtPtr ctxt;
  TestList list;
};

// A fresh list is empty with a count of 0, and each of the three appends raises the count by one.
TEST(SeqOfListNew, StartsEmptyAndAppends) {
  ASN1CtxtPtr ctxt(new ASN1Context());
  TestList list(*ctxt);
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.isEmpty(), 1);
  EXPECT_EQ(list.getFirst(), nullptr);
  EXPECT_EQ(list.getLast(), nullptr);
  EXPECT_EQ(list.modCount(), 0);
  list.append(a);
  list.append(b);
  list.append(c);
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(list.isEmpty(), 0);
  EXPECT_EQ(list.modCount(), 3);
}

TEST_F(SeqOfListTest, Queries) {
  // get and operator[] both index from zero. The test expects get(-1) to give the first element
  // and an index one past the end to give null.
  EXPECT_EQ(list.get(1), b);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list.get(-1), a);
  EXPECT_EQ(list.get(3), nullptr);
  EXPECT_EQ(list.getFirst(), a);
  EXPECT_EQ(list.getLast(), c);
  EXPECT_EQ(list.indexOf(c), 2);
  EXPECT_EQ(list.indexOf(x), -1);
  EXPECT_EQ(list.contains(b), 1);
  EXPECT_EQ(list.contains(x), 0);
  EXPECT_EQ(static_cast<_Asn1RTDList*>(list)->count, 3u);
  EXPECT_EQ(list.modCount(), 3);  // queries change nothing
}

TEST_F(SeqOfListTest, ChangingOperationsAndTheModificationCount) {
  // raised is how far the count must rise above the 3 from the appends; contents is the list
  // afterwards, read with Contents.
  struct Case {
    const char* name;
    std::function<void(TestList&)> op;
    const char* contents;
    int raised;
  };
  // Rows that find nothing (remove(5), remove of an absent element, set(3,x)) leave both list and
  // count alone. The rows insert(4,x) and insert(-1,x) add nothing yet still raise the count by
  // one. remove(-1) removes the head just as remove(0) does, and set returns the element it
  // replaced.
  const Case cases[] = {
      {"remove(5)", [](TestList& l) { l.remove(5); }, "abc", 0},
      {"remove(0)", [](TestList& l) { l.remove(0); }, "bc", 1},
      {"remove(-1)", [](TestList& l) { l.remove(-1); }, "bc", 1},
      {"remove(b)", [](TestList& l) { l.remove(static_cast<void*>(b)); }, "ac", 1},
      {"remove(absent)", [](TestList& l) { l.remove(static_cast<void*>(x)); }, "abc", 0},
      {"removeFirst", [](TestList& l) { l.removeFirst(); }, "bc", 1},
      {"removeLast", [](TestList& l) { l.removeLast(); }, "ab", 1},
      {"set(1,x)", [](TestList& l) { EXPECT_EQ(l.set(1, x), b); }, "axc", 1},
      {"set(3,x)", [](TestList& l) { EXPECT_EQ(l.set(3, x), nullptr); }, "abc", 0},
      {"insert(1,x)", [](TestList& l) { l.insert(1, x); }, "axbc", 1},
      {"insert(3,x)", [](TestList& l) { l.insert(3, x); }, "abcx", 1},
      {"insert(4,x)", [](TestList& l) { l.insert(4, x); }, "abc", 1},
      {"insert(-1,x)", [](TestList& l) { l.insert(-1, x); }, "abc", 1},
      {"clear", [](TestList& l) { l.clear(); }, "", 1},
      {"append", [](TestList& l) { l.append(x); }, "abcx", 1},
  };
  // Each row gets its own context and list, so one row's change cannot leak into the next.
  for (const Case& k : cases) {
    ASN1CtxtPtr ctxt(new ASN1Context());
    TestList l(*ctxt);
    l.append(a);
    l.append(b);
    l.append(c);
    k.op(l);
    EXPECT_EQ(Contents(l), k.contents) << k.name;
    // For example remove(b) leaves "ac" with a count of 3 + 1 = 4, while remove(absent) stays at 3
    // + 0 = 3.
    EXPECT_EQ(l.modCount(), 3 + k.raised) << k.name;
    EXPECT_EQ(l.size(), static_cast<int>(strlen(k.contents))) << k.name;
  }

  // On an empty list, removeFirst, removeLast and remove(-1) find nothing, and the count stays at
  // 0.
  ASN1CtxtPtr ctxt(new ASN1Context());
  TestList empty(*ctxt);
  empty.removeFirst();
  empty.removeLast();
  empty.remove(-1);
  EXPECT_EQ(empty.modCount(), 0);
}

TEST_F(SeqOfListTest, AppendArrayRefersIntoTheArrayAndAppendArrayCopyCopies) {
  char array[] = "dx";
  // With element size 1 and count 2, appendArray appends &array[0] and &array[1] themselves, so
  // the list points into the caller's array.
  list.appendArray(array, 2, 1);
  EXPECT_EQ(list.get(3), &array[0]);
  EXPECT_EQ(list.get(4), &array[1]);

  char source[] = "dx";
  // appendArrayCopy copies the elements, so overwriting source afterwards still leaves "abcdxdx":
  // two references into array, then two copies.
  list.appendArrayCopy(source, 2, 1);
  source[0] = 'z';
  EXPECT_EQ(Contents(list), "abcdxdx");
  EXPECT_NE(list.get(5), &source[0]);

  int before = list.modCount();
  // A negative count, a null source or a negative element size appends nothing and leaves the
  // count alone, so the size stays 7.
  list.appendArray(array, -1, 1);
  list.appendArrayCopy(nullptr, 2, 1);
  list.appendArrayCopy(source, 2, -4);
  EXPECT_EQ(list.size(), 7);
  EXPECT_EQ(list.modCount(), before);
}

TEST_F(SeqOfListTest, FreeAllGivesBackElementsAndNodes) {
  size_t blocks = HeapBlocks(heap());
  TestList owned(*ctxt);
  // Each memAlloc element is one block and its node another: 3 × 2 = 6 blocks, plus 1 for the
  // record the owned list allocates.
  for (int i = 0; i < 3; ++i) owned.append(owned.memAlloc(8));
  EXPECT_EQ(HeapBlocks(heap()), blocks + 1 + 3 * 2);  // list record, elements, nodes
  // freeAll gives back the elements and the nodes, but the record stays until the object goes,
  // hence blocks + 1.
  owned.freeAll();
  EXPECT_EQ(owned.size(), 0);
  EXPECT_EQ(HeapBlocks(heap()), blocks + 1);
}

TEST_F(SeqOfListTest, OwnedListGoesBackToTheHeapWithTheObject) {
  size_t blocks = HeapBlocks(heap());
  {
    // An object built on a context allocates its own list record: 1 record plus 2 nodes gives the
    // 3 blocks checked below, and all three go back when it leaves scope.
    TestList owned(*ctxt);
    owned.append(a);
    owned.append(b);
    EXPECT_EQ(HeapBlocks(heap()), blocks + 3);
  }
  EXPECT_EQ(HeapBlocks(heap()), blocks);
}

// Decoded lists (each element allocated together with its node, appended by node) whose
// elements were then moved between pairs and lists. Freeing both lists, in either order, gives
// every block back exactly once: each element stays readable until the list that holds it is
// freed, and only the pair of a node that was unlinked (remove) stays, as unlinked nodes do, for
// the heap's release. A block given back twice, or an element's interior given back, shows as a
// crash, a broken heap or under AddressSanitizer.
TEST(SeqOfListDecoded, FreeAllGivesEveryBlockBackOnceWhateverWasMoved) {
  struct Case {
    const char* name;
    std::vector<int64_t> first, second;  // the decoded values of the two lists
    std::function<void(ASN1Context&, TestList&, TestList&)> move;
    size_t staying;  // blocks left for the heap's release
  };
  // Only the last row unlinks a node, which leaves 1 block for the heap's release. The other rows
  // only move element pointers between nodes, so they leave 0.
  const Case cases[] = {
      {"reversed with set()", {10, 20, 30}, {},
       [](ASN1Context&, TestList& l1, TestList&) {
         // The three pointers are read before any set, since set overwrites nodes in place and
         // would otherwise read back an element it had just moved.
         void* e[3] = {l1.get(0), l1.get(1), l1.get(2)};
         for (int i = 0; i < 3; ++i) l1.set(i, e[2 - i]);
       },
       0},
      {"swapped between lists with set()", {10, 20}, {30, 40},
       [](ASN1Context&, TestList& l1, TestList& l2) { l2.set(0, l1.set(0, l2.get(0))); }, 0},
      {"replaced and appended to another list", {10, 20, 30}, {},
       [](ASN1Context& c, TestList& l1, TestList& l2) {
         // fresh is allocated on its own rather than with a node, and it replaces the middle
         // element. The old middle, allocated with its node in l1, is then appended to l2.
         int64_t* fresh = static_cast<int64_t*>(rtMemHeapAlloc(&c.GetPtr()->valueHeap, 8));
         ASSERT_NE(fresh, nullptr);
         *fresh = 25;
         l2.append(l1.set(1, fresh));
       },
       0},
      {"removed and appended to another list", {10, 20, 30}, {40},
       [](ASN1Context&, TestList& l1, TestList& l2) {
         // The element is read before remove, because once its node is unlinked get(1) would give
         // the next one.
         void* e = l1.get(1);
         l1.remove(e);
         l2.append(e);
       },
       1},
  };
  // Reads every element as an int64. Comparing the sum before and after the other list is freed
  // detects an element given back too early.
  auto sum = [](TestList& l) {
    int64_t total = 0;
    for (int i = 0; i < l.size(); ++i) total += *static_cast<int64_t*>(l.get(i));
    return total;
  };
  for (const Case& c : cases) {
    // Both free orders run, because which list frees a shared block first decides whether a block
    // is given back twice.
    for (bool firstFreedFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << ", first list freed first " << firstFreedFirst);
      ASN1CtxtPtr ctxt(new ASN1Context());
      ASN1CTXT* pctxt = ctxt->GetPtr();
      const size_t base = HeapBlocks(pctxt->valueHeap);
      // Built by hand as a decoder does, outside any class: the second list may stay empty, as in
      // the first three rows.
      _Asn1RTDList lists[2];
      for (int k = 0; k < 2; ++k) {
        rtDListInit(&lists[k]);
        for (int64_t v : k == 0 ? c.first : c.second) {
          int64_t* e = static_cast<int64_t*>(rtMemHeapAllocZ_ELEMDNODE(&pctxt->valueHeap, 8));
          ASSERT_NE(e, nullptr);
          *e = v;
          ASSERT_NE(rtDListAppendNode(pctxt, &lists[k], e), nullptr);
        }
      }
      // Flag 0 wraps each caller's list in place, as in CallersListsAreUsedInPlace.
      TestList l1(*ctxt, lists[0], 0), l2(*ctxt, lists[1], 0);
      c.move(*ctxt, l1, l2);
      TestList& early = firstFreedFirst ? l1 : l2;
      TestList& late = firstFreedFirst ? l2 : l1;
      // Taken before anything is freed, so the check after early.freeAll shows the surviving list
      // untouched.
      const int64_t lateSum = sum(late);
      early.freeAll();
      EXPECT_TRUE(HeapLinksConsistent(pctxt->valueHeap));
      EXPECT_EQ(sum(late), lateSum) << "the other list's elements are intact";
      late.freeAll();
      EXPECT_TRUE(HeapLinksConsistent(pctxt->valueHeap));
      // Once both lists are freed, only the row's staying blocks remain above the starting count.
      EXPECT_EQ(HeapBlocks(pctxt->valueHeap), base + c.staying);
    }
  }
}

// Elements decoded the usual way, each allocated together with its node, stay readable after
// clear() and after the list object is gone (a freed element shows under AddressSanitizer).
TEST_F(SeqOfListTest, ClearAndDestructionLeaveElementsMadeWithTheirNodes) {
  // Each element comes with its node, as in decoding. The loop stops on a failed allocation, so
  // the size checks after each call catch a short list.
  auto decodeInto = [&](_Asn1RTDList* lst) {
    std::vector<int64_t*> elems;
    for (int64_t v : {10, 20}) {
      int64_t* e = static_cast<int64_t*>(rtMemHeapAllocZ_ELEMDNODE(&ctxt->GetPtr()->valueHeap, 8));
      if (!e) break;
      *e = v;
      rtDListAppendNode(ctxt->GetPtr(), lst, e);
      elems.push_back(e);
    }
    return elems;
  };
  _Asn1RTDList decoded;
  rtDListInit(&decoded);
  std::vector<int64_t*> cleared = decodeInto(&decoded);
  ASSERT_EQ(cleared.size(), 2u);
  // Wrapped in place with flag 0. clear empties the list, yet both elements still read 10 + 20 =
  // 30.
  TestList wrapper(*ctxt, decoded, 0);
  wrapper.clear();
  EXPECT_EQ(wrapper.size(), 0);
  EXPECT_EQ(*cleared[0] + *cleared[1], 30);

  std::vector<int64_t*> destroyed;
  {
    TestList owned(*ctxt);
    // owned converts to its own list record, so the elements land in a record that its destructor
    // handles.
    destroyed = decodeInto(owned);
  }
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(*destroyed[0] + *destroyed[1], 30);
  EXPECT_TRUE(HeapLinksConsistent(heap()));
}

TEST_F(SeqOfListTest, CallersListsAreUsedInPlace) {
  // The fixture list's own record, holding its three nodes.
  _Asn1RTDList* plain = list;  // three nodes
  size_t blocks = HeapBlocks(heap());
  {
    // Flag 0: destroying the wrapper leaves the caller's record with its three nodes and frees no
    // block.
    TestList kept(*ctxt, *plain, 0);
    EXPECT_EQ(kept.size(), 3);
  }
  EXPECT_EQ(plain->count, 3u);  // destroying it leaves the caller's list in place
  EXPECT_EQ(HeapBlocks(heap()), blocks);

  _Asn1RTDList copyOfRecord = *plain;
  {
    // A copy of the record shares the same nodes. With flag 1 the wrapper starts at size 0, yet no
    // block is given back.
    TestList emptied(*ctxt, copyOfRecord, 1);
    EXPECT_EQ(emptied.size(), 0);
    EXPECT_EQ(HeapBlocks(heap()), blocks);  // the nodes were not freed
  }

  ASN1TSeqOfList seqOf;
  for (char* e : {a, b, c}) rtDListAppend(ctxt->GetPtr(), &seqOf, e);
  TestBuffer buffer;
  // A wrapper on a TestBuffer writes through to the caller's record: one append takes seqOf from 3
  // to 4 nodes.
  TestList onBuffer(buffer, seqOf);
  EXPECT_EQ(Contents(onBuffer), "abc");
  onBuffer.append(x);
  EXPECT_EQ(seqOf.count, 4u);

  ASN1TPDUSeqOfList pduList;
  // The append lands in pduList itself, as its count and head show.
  TestList onPdu(*ctxt, pduList);
  onPdu.append(d);
  ASSERT_EQ(pduList.count, 1u);
  EXPECT_EQ(pduList.head->data, d);

  TestList ownContext(pduList);  // protected: a context of its own
  EXPECT_NE(ownContext.getCtxtPtr(), nullptr);
  EXPECT_NE(ownContext.getCtxtPtr(), ctxt->GetPtr());
  EXPECT_EQ(ownContext.getFirst(), d);
}

TEST_F(SeqOfListTest, ToArray) {
  // With no array given, toArray allocates one and copies each element into it at the given size,
  // here one byte each.
  char* fresh = static_cast<char*>(list.toArray(1));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(std::string(fresh, 3), "abc");

  char mine[3] = {};
  // A caller's array with room for all three elements is filled and returned as it is.
  EXPECT_EQ(list.toArray(mine, 1, 3), mine);
  EXPECT_EQ(std::string(mine, 3), "abc");
  char small[2] = {};
  // An array of 2 is too small for 3 elements, so a new one is returned and small is left unused.
  char* other = static_cast<char*>(list.toArray(small, 1, 2));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, small);
  EXPECT_EQ(std::string(other, 3), "abc");
  EXPECT_NE(list.toArray(nullptr, 1, 99), nullptr);  // a null array holds nothing

  // An empty list gives null when asked to allocate, but returns the caller's array unchanged when
  // given one.
  TestList empty(*ctxt);
  EXPECT_EQ(empty.toArray(8), nullptr);
  EXPECT_EQ(empty.toArray(mine, 1, 3), mine);
}

TEST_F(SeqOfListTest, CopiesShareTheListButNeverOwnIt) {
  size_t blocks = HeapBlocks(heap());
  {
    // A copy shares the record, the count and the context, and its destruction frees nothing: the
    // list still reads "abc" and the block count is unchanged.
    TestList copy(list);
    EXPECT_EQ(static_cast<_Asn1RTDList*>(copy), static_cast<_Asn1RTDList*>(list));
    EXPECT_EQ(copy.modCount(), list.modCount());
    EXPECT_EQ(copy.getCtxtPtr(), list.getCtxtPtr());
  }
  EXPECT_EQ(Contents(list), "abc");
  EXPECT_EQ(HeapBlocks(heap()), blocks);
}

TEST_F(SeqOfListTest, AssignmentLeavesEarlierIteratorsOutOfStep) {
  // other has its own context, so the assignment below must also switch the context it reports.
  ASN1CtxtPtr otherCtxt(new ASN1Context());
  TestList other(*otherCtxt);
  other.append(x);
  // An iterator that expects the very count the assignment brings along.
  other.forceModCount(list.modCount());
  ASN1CSeqOfListIterator* stale = other.iterator();
  ASSERT_NE(stale, nullptr);

  // After the assignment the counts match, yet the iterator made before it reports
  // ASN1STAT_LIST_CHANGED.
  other = list;
  EXPECT_EQ(Contents(other), "abc");
  EXPECT_EQ(other.getCtxtPtr(), list.getCtxtPtr());
  EXPECT_EQ(stale->next(), nullptr);  // would otherwise give x from the list it left
  EXPECT_EQ(stale->getState(), ASN1STAT_LIST_CHANGED);
  ASN1CSeqOfListIterator* fresh = other.iterator();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->next(), a);
}

TEST_F(SeqOfListTest, IteratorWalksForwardAndBackward) {
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  // State 0 means nothing has failed yet. Running past the end gives null and
  // ASN1STAT_END_OF_LIST.
  EXPECT_EQ(it->getState(), 0);
  std::string seen;
  while (it->hasNext()) seen += *static_cast<char*>(it->next());
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(it->next(), nullptr);
  EXPECT_EQ(it->getState(), ASN1STAT_END_OF_LIST);

  ASN1CSeqOfListIterator* back = list.iteratorFromLast();
  ASSERT_NE(back, nullptr);
  seen.clear();
  while (back->hasPrev()) seen += *static_cast<char*>(back->prev());
  EXPECT_EQ(seen, "cba");
  EXPECT_EQ(back->prev(), nullptr);
  EXPECT_EQ(back->getState(), ASN1STAT_END_OF_LIST);
  // Running off the front did not move the cursor, so next then starts again from a.
  EXPECT_EQ(back->next(), a);  // the position was kept
}

TEST_F(SeqOfListTest, PrevAfterNextGivesTheSameElement) {
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  // The cursor sits between elements, so prev right after next gives back the element next just
  // passed. The trace is a, a, a, b, c, then from the end c and b back, then b forward.
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(it->prev(), a);
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(it->next(), b);
  EXPECT_EQ(it->next(), c);
  // At the end too.
  EXPECT_EQ(it->hasPrev(), 1);
  EXPECT_EQ(it->prev(), c);
  EXPECT_EQ(it->prev(), b);
  EXPECT_EQ(it->next(), b);
  EXPECT_EQ(it->getState(), 0);

  // iteratorFrom places the cursor so that the first next gives the element it was given. An
  // element not in the list gives no iterator.
  ASN1CSeqOfListIterator* from = list.iteratorFrom(b);
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->next(), b);
  EXPECT_EQ(from->next(), c);
  EXPECT_EQ(list.iteratorFrom(x), nullptr);
}

TEST_F(SeqOfListTest, IteratorRemoveSetAndInsert) {
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  // Before any next there is no current element, so remove and set fail without changing anything.
  EXPECT_EQ(it->remove(), ASN1STAT_NO_CURRENT);
  EXPECT_EQ(it->set(x), ASN1STAT_NO_CURRENT);
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(it->next(), b);
  // Trace: b goes, then c goes, leaving "a". The second remove in a row fails because the current
  // element is already gone. Two removals take the count from 3 to 5.
  EXPECT_EQ(it->remove(), 0);
  EXPECT_EQ(it->next(), c);
  EXPECT_EQ(it->remove(), 0);
  EXPECT_EQ(it->remove(), ASN1STAT_NO_CURRENT);
  EXPECT_EQ(Contents(list), "a");
  EXPECT_EQ(list.modCount(), 5);

  ASN1CSeqOfListIterator* other = list.iterator();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->next(), a);
  EXPECT_EQ(other->set(d), 0);  // no count change: the first iterator stays valid
  EXPECT_EQ(Contents(list), "d");
  EXPECT_EQ(it->insert(x), 0);  // at the end, the cursor having run off it
  EXPECT_EQ(Contents(list), "dx");
  EXPECT_EQ(it->prev(), x);
  EXPECT_EQ(it->getState(), ASN1STAT_NO_CURRENT);  // the latest failure stays

  ASN1CtxtPtr ctxt2(new ASN1Context());
  TestList ab(*ctxt2);
  ab.append(a);
  ab.append(b);
  // Insert before any next puts x at the front, and the following next still gives a.
  ASN1CSeqOfListIterator* front = ab.iterator();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->insert(x), 0);
  EXPECT_EQ(Contents(ab), "xab");
  EXPECT_EQ(front->next(), a);
  // The current element is a (from next), so remove takes a and leaves "xb".
  EXPECT_EQ(front->remove(), 0);
  EXPECT_EQ(Contents(ab), "xb");
}

// After the iterator's own change the cursor sits between two elements, and prev() gives the
// one before it, as after any move.
TEST_F(SeqOfListTest, PrevAfterTheIteratorsOwnChangeGivesTheElementBeforeTheCursor) {
  // Trace: after a and b, b is removed from "abc". prev then gives a, and next gives a and then c.
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(it->next(), b);
  EXPECT_EQ(it->remove(), 0);
  EXPECT_EQ(it->prev(), a);
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(it->next(), c);

  ASN1CSeqOfListIterator* first = list.iterator();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->next(), a);
  EXPECT_EQ(first->remove(), 0);  // the cursor is now at the front
  EXPECT_EQ(first->hasPrev(), 0);
  EXPECT_EQ(first->prev(), nullptr);
  EXPECT_EQ(first->getState(), ASN1STAT_END_OF_LIST);
  EXPECT_EQ(first->next(), c);

  ASN1CtxtPtr ctxt2(new ASN1Context());
  TestList ab(*ctxt2);
  ab.append(a);
  ab.append(b);
  // Inserting right after next(a) puts x between a and b. It leaves no current element, so set and
  // remove fail until prev makes x current again.
  ASN1CSeqOfListIterator* ins = ab.iterator();
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(ins->next(), a);
  EXPECT_EQ(ins->insert(x), 0);
  EXPECT_EQ(Contents(ab), "axb");
  EXPECT_EQ(ins->set(d), ASN1STAT_NO_CURRENT);  // still no current element
  EXPECT_EQ(ins->remove(), ASN1STAT_NO_CURRENT);
  EXPECT_EQ(ins->prev(), x);
  EXPECT_EQ(ins->remove(), 0);
  EXPECT_EQ(Contents(ab), "ab");
  EXPECT_EQ(ins->next(), b);
}

TEST_F(SeqOfListTest, ChangesBehindTheIteratorInvalidateItForGood) {
  // Two iterators on one list: a removal through sibling raises the count, and it no longer
  // matches the count it expects.
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  ASN1CSeqOfListIterator* sibling = list.iterator();
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(sibling->next(), a);
  EXPECT_EQ(sibling->remove(), 0);  // a change behind it's back
  // From then on every move and query gives null or 0, and each change reports
  // ASN1STAT_LIST_CHANGED without touching the list, which stays "bc".
  EXPECT_EQ(it->next(), nullptr);
  EXPECT_EQ(it->getState(), ASN1STAT_LIST_CHANGED);
  EXPECT_EQ(it->hasNext(), 0);
  EXPECT_EQ(it->hasPrev(), 0);
  EXPECT_EQ(it->prev(), nullptr);
  EXPECT_EQ(it->remove(), ASN1STAT_LIST_CHANGED);
  EXPECT_EQ(it->set(x), ASN1STAT_LIST_CHANGED);
  EXPECT_EQ(it->insert(x), ASN1STAT_LIST_CHANGED);
  EXPECT_EQ(Contents(list), "bc");

  // Even when the count comes back to what it expected, it never resynchronises.
  list.forceModCount(3);
  EXPECT_EQ(it->next(), nullptr);
  EXPECT_EQ(it->getState(), ASN1STAT_LIST_CHANGED);

  // third is made after the removal, so it starts in step. A set through the list raises the
  // count, as in the table above.
  ASN1CSeqOfListIterator* third = list.iterator();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(list.set(1, x), c);  // the list's own set invalidates
  EXPECT_EQ(third->next(), nullptr);
  EXPECT_EQ(third->getState(), ASN1STAT_LIST_CHANGED);
}

TEST_F(SeqOfListTest, IteratorsLiveInTheValueHeap) {
  // Creating an iterator allocates exactly one block, and that block lies in the value heap.
  size_t blocks = HeapBlocks(heap());
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(HeapBlocks(heap()), blocks + 1);
  EXPECT_TRUE(HeapHolds(heap(), it));
  delete it;  // does nothing: the iterator goes with the heap
  EXPECT_EQ(it->next(), a);
  // Copying an iterator gives an independent cursor: it restarts from *restart, while copy goes on
  // from after a.
  ASN1CSeqOfListIterator copy = *it;
  ASN1CSeqOfListIterator* restart = list.iterator();
  ASSERT_NE(restart, nullptr);
  *it = *restart;
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(copy.next(), b);
}

TEST_F(SeqOfListTest, IteratorInsertReportsAFailedAllocation) {
  ASN1CSeqOfListIterator* it = list.iterator();
  ASSERT_NE(it, nullptr);
  {
    // While the failure is in place the insert finds no memory. The list stays "abc", the state
    // keeps ASN1STAT_NO_MEMORY, and the count is not raised.
    MallocFailure failure(0);
    EXPECT_EQ(it->insert(x), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(it->getState(), ASN1STAT_NO_MEMORY);
  EXPECT_EQ(Contents(list), "abc");
  EXPECT_EQ(it->next(), a);  // still in step
}

TEST(SeqOfListWithoutContext, EveryOperationIsSafe) {
  std::optional<TestBuffer> buffer;
  {
    MallocFailure failure(0);
    buffer.emplace();
  }
  ASSERT_EQ(buffer->getCtxtPtr(), nullptr);

  // With no context, the list has no record: each change does nothing and each query gives 0,
  // null, or -1.
  TestList owning(*buffer);
  owning.append(a);
  owning.insert(0, a);
  owning.remove(0);
  owning.clear();
  owning.freeAll();
  EXPECT_EQ(owning.size(), 0);
  EXPECT_EQ(owning.get(0), nullptr);
  EXPECT_EQ(owning.getFirst(), nullptr);
  EXPECT_EQ(owning.indexOf(a), -1);
  EXPECT_EQ(owning.toArray(1), nullptr);
  EXPECT_EQ(owning.iterator(), nullptr);
  EXPECT_EQ(owning.iteratorFromLast(), nullptr);
  EXPECT_EQ(static_cast<_Asn1RTDList*>(owning), nullptr);

  // On a caller's list the removals, set and the queries work; nothing can be added.
  ASN1CtxtPtr ctxt(new ASN1Context());
  ASN1TSeqOfList nodes;
  rtDListAppend(ctxt->GetPtr(), &nodes, a);
  rtDListAppend(ctxt->GetPtr(), &nodes, b);
  // A caller's list wrapped on the context-less buffer. append and iterator, as well as toArray
  // even when given an array, give nothing, while set and removeLast still work on the existing
  // nodes.
  TestList external(*buffer, nodes);
  external.append(c);
  EXPECT_EQ(external.set(0, d), a);
  external.removeLast();
  EXPECT_EQ(Contents(external), "d");
  EXPECT_EQ(external.iterator(), nullptr);
  char out[2];
  EXPECT_EQ(external.toArray(out, 1, 2), nullptr);
}

TEST(SeqOfListWithoutContext, OwnedListRecordThatCannotBeAllocated) {
  ASN1CtxtPtr ctxt(new ASN1Context());
  std::optional<TestList> list;
  {
    // The context exists, but allocating the owned record fails, so append stores nothing and no
    // iterator can be made.
    MallocFailure failure(0);
    list.emplace(*ctxt);
  }
  list->append(a);
  EXPECT_EQ(list->size(), 0);
  EXPECT_EQ(list->iterator(), nullptr);
}

}  // namespace
