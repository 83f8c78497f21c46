/* ASN1CSeqOfList and its iterator. C++ only.
 *
 * ASN1CSeqOfList is the control class for a list of element pointers (_Asn1RTDList), the plain
 * form of a SEQUENCE OF or SET OF value. It either owns a list that it allocated in its context's
 * value heap or works on a list that the caller supplies. Elements are untyped pointers: the
 * list copies an element only in appendArrayCopy and frees one only in freeAll. Unlinked nodes
 * are not freed; they stay in the heap until the heap goes.
 *
 * Every change made through the object raises its modification count. An iterator remembers the
 * count when it is created and when it changes the list itself, and refuses to work (state
 * ASN1STAT_LIST_CHANGED) once the list was changed by anything else; an iterator that found the
 * list changed never works again.
 *
 * The count belongs to the object: changes made through another object on the same list (a copy,
 * or plain list functions) are not seen by this object's iterators, which must then not be used.
 * An iterator must not be used after its list object is gone.
 *
 * Without a context (built on a message buffer that has none) the object has no list of its own:
 * the constructors that allocate one leave it without a list, and every operation is then a
 * no-op that reports an empty list. On a list given by the caller, the operations that need the
 * value heap (append..., insert..., clear, freeAll, toArray, the iterator factories) do nothing
 * and give null, while removals, set and the queries work. An owning object whose list record
 * cannot be allocated is likewise left without a list. */
#ifndef BRENNIC_ASN1SEQOFLIST_H
#define BRENNIC_ASN1SEQOFLIST_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus

#include <brennic/asn1ctype.h>
#include <brennic/asn1list.h>
#include <brennic/asn1values.h>
#include <stddef.h>

class ASN1CSeqOfList;

/* A cursor between the elements of an ASN1CSeqOfList. Created only by the list object, in its
 * context's value heap; never freed one by one (delete does nothing), it goes with the heap.
 *
 * Failures are reported by the result and kept in the state (getState()), which holds the latest
 * failure and is never reset by a later success; nothing is recorded in the context:
 *   ASN1STAT_END_OF_LIST   next() or prev() moved past an end: null
 *   ASN1STAT_LIST_CHANGED  the list was changed other than through this iterator: null, 0 from
 *                          hasNext()/hasPrev(), the code from remove(), set(), insert()
 *   ASN1STAT_NO_CURRENT    remove() or set() with no element returned since the last change
 *   ASN1STAT_NOT_INIT, ASN1STAT_NO_MEMORY
 *                          insert() when the list object has no context, or the node cannot
 *                          be allocated; nothing is inserted */
class BRENNIC_API ASN1CSeqOfListIterator {
  friend class ASN1CSeqOfList;

 protected:
  ASN1CSeqOfListIterator(ASN1CSeqOfList* owner, _Asn1RTDListNode* cursor);

 public:
  /* Both copy all five fields: the copy is a second cursor on the same list. */
  ASN1CSeqOfListIterator(const ASN1CSeqOfListIterator& other);
  ASN1CSeqOfListIterator& operator=(const ASN1CSeqOfListIterator& other);

  /* The element after the cursor; the cursor moves past it. */
  void* next();
  /* The element before the cursor; the cursor moves back over it, so that prev() after next()
   * and next() after prev() give the same element again. The first move of a new iterator
   * gives the element at the cursor without moving it (iteratorFromLast() starts behind the last
   * element this way); after the iterator's own remove() or insert() prev() gives the element
   * before the cursor. When the cursor has run off the end, prev() gives the last element.
   * At the front: null, ASN1STAT_END_OF_LIST, the position is kept. */
  void* prev();
  /* 1 when next() has an element to give. */
  int hasNext();
  /* 1 when prev() has an element to give. */
  int hasPrev();
  /* Unlinks the element last given by next() or prev(); the iterator stays valid. 0 or a
   * failure. */
  int remove();
  /* Replaces the element last given by next() or prev(); the modification count is unchanged.
   * 0 or a failure. */
  int set(void* data);
  /* Inserts data before the cursor (at the end when the cursor has run off it); the following
   * next() gives what it would have given before. The iterator stays valid. 0 or a failure. */
  int insert(void* data);
  /* 0, or the latest failure. */
  int getState() const { return mState; }

  /* Placement only: iterators live in the value heap of their list's context. */
  static void* operator new(size_t, void* mem) { return mem; }
  static void operator delete(void*, void*) {}
  static void operator delete(void*) {}

 protected:
  /* Checks the owner's count; on a difference (now or ever before) records the failure. */
  bool inStep();
  /* An element was given by next() or prev() since the last change through this iterator. */
  bool hasCurrent() const;
  int fail(int stat) {
    mState = stat;
    return stat;
  }

  ASN1CSeqOfList* mpOwner;
  _Asn1RTDListNode* mpCursor; /* the node next() gives next, or null */
  /* The node last given by next() or prev(); null for a new iterator; after the iterator's own
   * remove() or insert() a marker node of the library (no current element either), which makes
   * the next prev() give the element before the cursor. */
  _Asn1RTDListNode* mpCurrent;
  int32_t mExpectedModCount;
  int32_t mState;
};

class BRENNIC_API ASN1CSeqOfList : public ASN1CType {
  friend class ASN1CSeqOfListIterator;

 protected:
  /* The caller's list as it stands, on a new context of the object's own. */
  ASN1CSeqOfList(_Asn1RTDList& lst);
  ASN1CSeqOfList(ASN1TSeqOfList& lst);
  ASN1CSeqOfList(ASN1TPDUSeqOfList& lst);

 public:
  /* A new empty list in the context's value heap, owned by the object. */
  ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf);
  ASN1CSeqOfList(ASN1Context& ctxt);
  /* The caller's list; when initBeforeUse is non-zero it is first made empty (its nodes are not
   * freed). */
  ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf, _Asn1RTDList& lst, unsigned char initBeforeUse);
  ASN1CSeqOfList(ASN1Context& ctxt, _Asn1RTDList& lst, unsigned char initBeforeUse);
  /* The caller's list as it stands. */
  ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf, ASN1TSeqOfList& lst);
  ASN1CSeqOfList(ASN1Context& ctxt, ASN1TSeqOfList& lst);
  ASN1CSeqOfList(ASN1MessageBufferIF& msgBuf, ASN1TPDUSeqOfList& lst);
  ASN1CSeqOfList(ASN1Context& ctxt, ASN1TPDUSeqOfList& lst);
  /* Shares the other object's context, message buffer, list and modification count; the copy
   * never owns the list, which must outlive it. */
  ASN1CSeqOfList(const ASN1CSeqOfList& other);
  /* As the copy. A list the object owned before stays in its heap. Iterators created by this
   * object before the assignment stop working (ASN1STAT_LIST_CHANGED): they belong to the list
   * the object worked on before. */
  ASN1CSeqOfList& operator=(const ASN1CSeqOfList& other);
  /* An owned list gives its nodes and its record back to the value heap. */
  ~ASN1CSeqOfList() override;

  /* Changes; each raises the modification count when it acts. The appending and inserting
   * operations act whenever the object has a context and a list, even when a node cannot be
   * allocated or (insert) the index is outside 0..size(); the element is then not added. */
  void append(void* data);
  /* n pointers into the caller's array, elemSize bytes apart; the array must outlive the list. */
  void appendArray(const void* data, int numElems, int elemSize);
  /* n copies of elemSize bytes each, taken from the value heap. */
  void appendArrayCopy(const void* data, int numElems, int elemSize);
  /* The element gets index index (0..size()). */
  void insert(int index, void* data);
  /* Unlinks the node at index (a negative index addresses the first); nothing for an index at or
   * beyond size(). */
  void remove(int index);
  /* Unlinks the first node holding data; nothing when there is none. */
  void remove(void* data);
  void removeFirst();
  void removeLast();
  /* Replaces the element at index (negative: the first) and returns the old one; null and no
   * change for an index at or beyond size(). */
  void* set(int index, void* data);
  /* Gives the nodes back; the elements are untouched. */
  void clear();
  /* Gives the elements and the nodes back. */
  void freeAll();

  /* Queries. */
  int size() const { return mpList ? static_cast<int>(mpList->count) : 0; }
  int isEmpty() const { return size() == 0; }
  /* The element at index (negative: the first); null at or beyond size(). */
  void* get(int index) const;
  void* operator[](int index) const { return get(index); }
  void* getFirst();
  void* getLast();
  /* The index of the first node holding data, or -1. */
  int indexOf(void* data) const;
  int contains(void* data) const { return indexOf(data) >= 0; }
  /* A new array from the value heap with elemSize bytes of every element in order; null for an
   * empty list, without a context or when the array cannot be allocated. */
  void* toArray(int elemSize);
  /* Copies into the caller's array when it holds at least size() elements (capacity), otherwise
   * into a new array from the value heap. Returns the array used; null without a context or when
   * a new array cannot be allocated. A null array counts as one of capacity 0. */
  void* toArray(void* array, int elemSize, int capacity);
  operator _Asn1RTDList*() { return mpList; }

  /* New iterators, in the context's value heap: the cursor on the first node, on the last node,
   * or on the first node holding data. Null without a context, without such a node
   * (iteratorFrom) or when the iterator cannot be allocated. */
  ASN1CSeqOfListIterator* iterator();
  ASN1CSeqOfListIterator* iteratorFromLast();
  ASN1CSeqOfListIterator* iteratorFrom(void* data);

 protected:
  /* A null node appends (insertBefore) or inserts at the front (insertAfter). Return the new
   * node, or null. */
  _Asn1RTDListNode* insertBefore(void* data, _Asn1RTDListNode* node);
  _Asn1RTDListNode* insertAfter(void* data, _Asn1RTDListNode* node);
  /* Unlinks node; nothing for null. */
  void remove(_Asn1RTDListNode* node);

  void modified() { mModCount = static_cast<int32_t>(static_cast<uint32_t>(mModCount) + 1u); }
  ASN1CSeqOfListIterator* newIterator(_Asn1RTDListNode* cursor);
  void allocList();

  _Asn1RTDList* mpList;
  int32_t mModCount;
  uint8_t mbExternal; /* 1: the list is the caller's; 0: the object allocated it */
};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1SEQOFLIST_H */
