// ASN1CSeqOfList: the control class of a SEQUENCE OF / SET OF list, and its fail-fast iterator.
#include <brennic/asn1seqoflist.h>

#include <new>

namespace {

// The current node of an iterator right after its own remove() or insert(): there is no current
// element, as for a new iterator, but the cursor's position is settled, so prev() gives the
// element before the cursor instead of the one at it. Only its address is used.
_Asn1RTDListNode gAfterChange;

}  // namespace

// A list passed in by reference is external (mbExternal 1): its current contents are kept, and the
// destructor frees neither its nodes nor its record.
ASN1CSeqOfList::ASN1CSeqOfList(_Asn1RTDList& lst)
    : ASN1CType(), mpList(&lst), mModCount(0), mbExternal(1) {}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1TSeqOfList& lst)
    : ASN1CType(), mpList(&lst), mModCount(0), mbExternal(1) {}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1TPDUSeqOfList& lst)
    : ASN1CType(), mpList(&lst), mModCount(0), mbExternal(1) {}

// Without a context allocList leaves mpList null. Every operation below then does nothing or
// returns null, 0 or -1.
ASN1CSeqOfList::ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf)
    : ASN1CType(msgBuf), mpList(0), mModCount(0), mbExternal(0) {
  allocList();
}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1Context& ctxt)
    : ASN1CType(ctxt), mpList(0), mModCount(0), mbExternal(0) {
  allocList();
}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf, _Asn1RTDList& lst,
                               unsigned char initBeforeUse)
    : ASN1CType(msgBuf), mpList(&lst), mModCount(0), mbExternal(1) {
  // A non-zero initBeforeUse empties the given list record; with 0 its nodes are kept as they are.
  if (initBeforeUse) rtDListInit(mpList);
}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1Context& ctxt, _Asn1RTDList& lst, unsigned char initBeforeUse)
    : ASN1CType(ctxt), mpList(&lst), mModCount(0), mbExternal(1) {
  if (initBeforeUse) rtDListInit(mpList);
}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf, ASN1TSeqOfList& lst)
    : ASN1CType(msgBuf), mpList(&lst), mModCount(0), mbExternal(1) {}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1Context& ctxt, ASN1TSeqOfList& lst)
    : ASN1CType(ctxt), mpList(&lst), mModCount(0), mbExternal(1) {}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf, ASN1TPDUSeqOfList& lst)
    : ASN1CType(msgBuf), mpList(&lst), mModCount(0), mbExternal(1) {}

ASN1CSeqOfList::ASN1CSeqOfList(ASN1Context& ctxt, ASN1TPDUSeqOfList& lst)
    : ASN1CType(ctxt), mpList(&lst), mModCount(0), mbExternal(1) {}

// The copy works on the same list but is always external, so only the object that allocated a list
// frees it.
ASN1CSeqOfList::ASN1CSeqOfList(const ASN1CSeqOfList& other)
    : ASN1CType(other), mpList(other.mpList), mModCount(other.mModCount), mbExternal(1) {}

ASN1CSeqOfList& ASN1CSeqOfList::operator=(const ASN1CSeqOfList& other) {
  if (this == &other) return *this;
  ASN1CType::operator=(other);
  mpList = other.mpList;
  mbExternal = 1;
  // Taking the other's count as it stands could bring it back to a value that an iterator of
  // this object expects, and that iterator would then walk nodes of the list we left. Moving past
  // both counts keeps every earlier iterator of this object out of step.
  int32_t next = other.mModCount;
  // The signed difference picks the later of the two counts in wrap-around order. This 7, other 3
  // gives 3-7 = -4, so 7 is kept; this 7, other 10 takes 10; this INT32_MAX, other INT32_MIN
  // differs by 1 and takes INT32_MIN.
  if (static_cast<int32_t>(static_cast<uint32_t>(next) - static_cast<uint32_t>(mModCount)) < 0)
    next = mModCount;
  mModCount = next;
  modified();
  return *this;
}

// Only a list this object allocated is freed, nodes first and then the record, both on the
// context's value heap; without a context nothing is freed.
ASN1CSeqOfList::~ASN1CSeqOfList() {
  if (mbExternal || !mpList) return;
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) return;
  rtDListFreeNodes(pctxt, mpList);
  rtMemHeapFreePtr(&pctxt->valueHeap, mpList);
}

void ASN1CSeqOfList::allocList() {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) return;
  mpList = static_cast<_Asn1RTDList*>(rtMemHeapAlloc(&pctxt->valueHeap, sizeof(_Asn1RTDList)));
  rtDListInit(mpList);
}

// modified() runs whether or not rtDListAppend could add a node. A caller that must know compares
// size() before and after, as the BER decode buffer does.
void ASN1CSeqOfList::append(void* data) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return;
  rtDListAppend(pctxt, mpList, data);
  modified();
}

void ASN1CSeqOfList::appendArray(const void* data, int numElems, int elemSize) {
  ASN1CTXT* pctxt = getCtxtPtr();
  // Null data, a count of 0 or less, or a negative element size does nothing and leaves the
  // modification count unchanged.
  if (!pctxt || !mpList || !data || numElems <= 0 || elemSize < 0) return;
  rtDListAppendArray(pctxt, mpList, data, static_cast<uint32_t>(numElems), elemSize);
  modified();
}

void ASN1CSeqOfList::appendArrayCopy(const void* data, int numElems, int elemSize) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList || !data || numElems <= 0 || elemSize < 0) return;
  rtDListAppendArrayCopy(pctxt, mpList, data, static_cast<uint32_t>(numElems), elemSize);
  modified();
}

void ASN1CSeqOfList::insert(int index, void* data) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return;
  rtDListInsert(pctxt, mpList, index, data);
  modified();
}

// Returns the new node, or null without a context or list. Once both exist, modified() runs even
// when the returned node is null.
_Asn1RTDListNode* ASN1CSeqOfList::insertBefore(void* data, _Asn1RTDListNode* node) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return 0;
  _Asn1RTDListNode* added = rtDListInsertBefore(pctxt, mpList, node, data);
  modified();
  return added;
}

_Asn1RTDListNode* ASN1CSeqOfList::insertAfter(void* data, _Asn1RTDListNode* node) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return 0;
  _Asn1RTDListNode* added = rtDListInsertAfter(pctxt, mpList, node, data);
  modified();
  return added;
}

// No context is needed, since the node is only unlinked. A null node, as from a failed lookup by
// index or data, changes nothing, not even the modification count.
void ASN1CSeqOfList::remove(_Asn1RTDListNode* node) {
  if (!node || !mpList) return;
  rtDListRemove(mpList, node);
  modified();
}

void ASN1CSeqOfList::remove(int index) {
  if (!mpList) return;
  remove(rtDListFindByIndex(mpList, index));  // null at or beyond count
}

void ASN1CSeqOfList::remove(void* data) {
  if (!mpList) return;
  remove(rtDListFindByData(mpList, data));
}

void ASN1CSeqOfList::removeFirst() {
  if (mpList) remove(mpList->head);
}

void ASN1CSeqOfList::removeLast() {
  if (mpList) remove(mpList->tail);
}

// Replaces the data pointer in place and returns the old one. An index with no node returns null
// and changes nothing, which a caller cannot tell apart from stored null data.
void* ASN1CSeqOfList::set(int index, void* data) {
  if (!mpList) return 0;
  _Asn1RTDListNode* node = rtDListFindByIndex(mpList, index);
  if (!node) return 0;
  void* old = node->data;
  node->data = data;
  modified();
  return old;
}

void ASN1CSeqOfList::clear() {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return;
  rtDListFreeNodes(pctxt, mpList);
  modified();
}

void ASN1CSeqOfList::freeAll() {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return;
  rtDListFreeAll(pctxt, mpList);
  modified();
}

void* ASN1CSeqOfList::get(int index) const {
  _Asn1RTDListNode* node = mpList ? rtDListFindByIndex(mpList, index) : 0;
  return node ? node->data : 0;
}

void* ASN1CSeqOfList::getFirst() { return (mpList && mpList->head) ? mpList->head->data : 0; }

void* ASN1CSeqOfList::getLast() { return (mpList && mpList->tail) ? mpList->tail->data : 0; }

int ASN1CSeqOfList::indexOf(void* data) const {
  return mpList ? rtDListFindIndexByData(mpList, data) : -1;
}

// An empty list gives null without calling rtDListToArray. The array and capacity start as null
// and 0, so the array comes from rtDListToArray, and a zero return from it also gives null.
void* ASN1CSeqOfList::toArray(int elemSize) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList || mpList->count == 0) return 0;
  void* array = 0;
  uint32_t capacity = 0;
  if (rtDListToArray(pctxt, mpList, &array, &capacity, elemSize) == 0) return 0;
  return array;
}

// An empty list returns the caller's array untouched. Otherwise a null array, or a capacity of 0
// or less, is passed as capacity 0, and the result is whatever rtDListToArray leaves in used,
// which need not be array.
void* ASN1CSeqOfList::toArray(void* array, int elemSize, int capacity) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt || !mpList) return 0;
  if (mpList->count == 0) return array;
  uint32_t cap = (array && capacity > 0) ? static_cast<uint32_t>(capacity) : 0;
  void* used = array;
  if (rtDListToArray(pctxt, mpList, &used, &cap, elemSize) == 0) return 0;
  return used;
}

// Iterators are placement-constructed in value-heap memory obtained through memAlloc. The result
// is null without a context or when that allocation fails.
ASN1CSeqOfListIterator* ASN1CSeqOfList::newIterator(_Asn1RTDListNode* cursor) {
  void* mem = memAlloc(sizeof(ASN1CSeqOfListIterator));
  return mem ? new (mem) ASN1CSeqOfListIterator(this, cursor) : 0;
}

ASN1CSeqOfListIterator* ASN1CSeqOfList::iterator() {
  return mpList ? newIterator(mpList->head) : 0;
}

ASN1CSeqOfListIterator* ASN1CSeqOfList::iteratorFromLast() {
  return mpList ? newIterator(mpList->tail) : 0;
}

// Null when data is not in the list; otherwise the cursor starts on its node, so the first next()
// returns data itself.
ASN1CSeqOfListIterator* ASN1CSeqOfList::iteratorFrom(void* data) {
  _Asn1RTDListNode* node = mpList ? rtDListFindByData(mpList, data) : 0;
  return node ? newIterator(node) : 0;
}

// The iterator starts with no current element and in step: state 0, expecting the owner's count as
// it is now.
ASN1CSeqOfListIterator::ASN1CSeqOfListIterator(ASN1CSeqOfList* owner, _Asn1RTDListNode* cursor)
    : mpOwner(owner),
      mpCursor(cursor),
      mpCurrent(0),
      mExpectedModCount(owner->mModCount),
      mState(0) {}

ASN1CSeqOfListIterator::ASN1CSeqOfListIterator(const ASN1CSeqOfListIterator& other)
    : mpOwner(other.mpOwner),
      mpCursor(other.mpCursor),
      mpCurrent(other.mpCurrent),
      mExpectedModCount(other.mExpectedModCount),
      mState(other.mState) {}

ASN1CSeqOfListIterator& ASN1CSeqOfListIterator::operator=(const ASN1CSeqOfListIterator& other) {
  mpOwner = other.mpOwner;
  mpCursor = other.mpCursor;
  mpCurrent = other.mpCurrent;
  mExpectedModCount = other.mExpectedModCount;
  mState = other.mState;
  return *this;
}

bool ASN1CSeqOfListIterator::inStep() {
  // Once out of step, always out of step: the count could come back to the expected value (an
  // assignment of the list object, or wrap-around) while the nodes we point at are stale.
  if (mState == ASN1STAT_LIST_CHANGED || mpOwner->mModCount != mExpectedModCount) {
    mState = ASN1STAT_LIST_CHANGED;
    return false;
  }
  return true;
}

// The cursor is the node next() returns. For A, B: next gives A (cursor B), next gives B (cursor
// null), and a third next fails with ASN1STAT_END_OF_LIST.
void* ASN1CSeqOfListIterator::next() {
  if (!inStep()) return 0;
  if (!mpCursor) {
    fail(ASN1STAT_END_OF_LIST);
    return 0;
  }
  mpCurrent = mpCursor;
  mpCursor = mpCursor->next;
  return mpCurrent->data;
}

// There are three cases. A cursor past the end gives the tail; no current element gives the
// cursor's own element; otherwise the result is the element before the cursor. For A, B after two
// next() calls, prev gives B (cursor and current B), then A.
void* ASN1CSeqOfListIterator::prev() {
  if (!inStep()) return 0;
  if (!mpCursor) {
    // Past the end: the element before the cursor is the last one.
    _Asn1RTDListNode* last = mpOwner->mpList ? mpOwner->mpList->tail : 0;
    if (!last) {
      fail(ASN1STAT_END_OF_LIST);
      return 0;
    }
    mpCursor = mpCurrent = last;
    return last->data;
  }
  if (!mpCurrent) {
    mpCurrent = mpCursor;
    return mpCurrent->data;
  }
  // After a move, or after the iterator's own remove() or insert().
  if (!mpCursor->prev) {
    fail(ASN1STAT_END_OF_LIST);
    return 0;
  }
  mpCursor = mpCurrent = mpCursor->prev;
  return mpCurrent->data;
}

int ASN1CSeqOfListIterator::hasNext() {
  if (!inStep()) return 0;
  return mpCursor != 0;
}

// Mirrors the three cases of prev() without moving the cursor.
int ASN1CSeqOfListIterator::hasPrev() {
  if (!inStep()) return 0;
  if (!mpCursor) return mpOwner->mpList && mpOwner->mpList->tail;
  if (!mpCurrent) return 1;
  return mpCursor->prev != 0;
}

// The marker set after remove() or insert() counts as no current element, so set() and a second
// remove() fail with ASN1STAT_NO_CURRENT.
bool ASN1CSeqOfListIterator::hasCurrent() const { return mpCurrent && mpCurrent != &gAfterChange; }

int ASN1CSeqOfListIterator::remove() {
  if (!inStep()) return ASN1STAT_LIST_CHANGED;
  if (!hasCurrent()) return fail(ASN1STAT_NO_CURRENT);
  // After prev() the cursor sits on the current node, so it moves on first rather than stay on the
  // unlinked node. For A, B, C: next gives A, remove leaves the cursor on B, and next gives B.
  if (mpCursor == mpCurrent) mpCursor = mpCurrent->next;
  mpOwner->remove(mpCurrent);
  mpCurrent = &gAfterChange;
  // Taking the new count keeps this iterator in step after its own change, while other iterators
  // of the list go out of step.
  mExpectedModCount = mpOwner->mModCount;
  return 0;
}

int ASN1CSeqOfListIterator::set(void* data) {
  if (!inStep()) return ASN1STAT_LIST_CHANGED;
  if (!hasCurrent()) return fail(ASN1STAT_NO_CURRENT);
  // Only the data pointer changes and modified() is not called, so other iterators stay in step.
  mpCurrent->data = data;
  return 0;
}

int ASN1CSeqOfListIterator::insert(void* data) {
  if (!inStep()) return ASN1STAT_LIST_CHANGED;
  if (!mpOwner->getCtxtPtr() || !mpOwner->mpList) return fail(ASN1STAT_NOT_INIT);
  // The new element goes before the cursor node, so when the cursor is a node a following prev()
  // returns it and next() is unaffected.
  _Asn1RTDListNode* added = mpOwner->insertBefore(data, mpCursor);
  mpCurrent = &gAfterChange;
  // The count is taken even when the insert failed, since insertBefore calls modified() either way
  // once context and list exist.
  mExpectedModCount = mpOwner->mModCount;
  return added ? 0 : fail(ASN1STAT_NO_MEMORY);
}
