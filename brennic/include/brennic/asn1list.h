/* Doubly- and singly-linked lists of element pointers.
 *
 * A list stores pointers to elements and never copies an element unless the operation says so.
 * Nodes of the doubly-linked lists (rtDList...) come from the value heap of the context passed
 * to the operation and belong to that heap; allocation failures give a null result and leave the
 * list unchanged, and nothing is recorded in the context. The singly-linked list (rtSList...)
 * takes its nodes from the value heap of its own context, or from malloc when it has none. */
#ifndef BRENNIC_ASN1LIST_H
#define BRENNIC_ASN1LIST_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef BRENNIC_ASN1CTXT_DECLARED
#define BRENNIC_ASN1CTXT_DECLARED
typedef struct ASN1CTXT ASN1CTXT;
#endif

typedef struct _Asn1RTDListNode {
  void* data;                    /* the element */
  struct _Asn1RTDListNode* next; /* following node, null at the end */
  struct _Asn1RTDListNode* prev; /* preceding node, null at the front */
} _Asn1RTDListNode;

typedef struct _Asn1RTDList {
  uint32_t count;         /* number of nodes */
  _Asn1RTDListNode* head; /* first node, null when empty */
  _Asn1RTDListNode* tail; /* last node, null when empty */
} _Asn1RTDList;

typedef struct Asn1SingleListNode {
  void* data;
  struct Asn1SingleListNode* next;
} Asn1SingleListNode;

typedef struct Asn1SingleList {
  uint32_t count;
  Asn1SingleListNode* head;
  Asn1SingleListNode* tail;
  ASN1CTXT* ctxt; /* supplies the nodes from its value heap; null means malloc and free */
} Asn1SingleList;

/* Empties the list record (count 0, both ends null) without touching nodes. Null is ignored. */
BRENNIC_API void rtDListInit(_Asn1RTDList* pList);

/* Appends a new node holding pData. Returns the node, or null when it cannot be allocated (or
 * pctxt or pList is null). */
BRENNIC_API _Asn1RTDListNode* rtDListAppend(ASN1CTXT* pctxt, _Asn1RTDList* pList, void* pData);

/* Links an element allocated with rtMemHeapAllocZ_ELEMDNODE through the node that lies just in
 * front of it; allocates nothing. Returns that node, or null for a null element or list.
 * pctxt is not used. */
BRENNIC_API _Asn1RTDListNode* rtDListAppendNode(ASN1CTXT* pctxt, _Asn1RTDList* pList, void* pData);

/* Inserts a new node so that it gets index idx (0..count). Returns it, or null for an index
 * outside 0..count (nothing is allocated then) or an allocation failure. */
BRENNIC_API _Asn1RTDListNode* rtDListInsert(ASN1CTXT* pctxt, _Asn1RTDList* pList, int32_t idx,
                                            void* pData);

/* Inserts a new node in front of node; a null node appends at the end. Returns the new node or
 * null. node must belong to pList. */
BRENNIC_API _Asn1RTDListNode* rtDListInsertBefore(ASN1CTXT* pctxt, _Asn1RTDList* pList,
                                                  _Asn1RTDListNode* node, void* pData);

/* Inserts a new node after node; a null node inserts at the front. Returns the new node or null.
 * node must belong to pList. */
BRENNIC_API _Asn1RTDListNode* rtDListInsertAfter(ASN1CTXT* pctxt, _Asn1RTDList* pList,
                                                 _Asn1RTDListNode* node, void* pData);

/* The node at index idx; null at or beyond count. A negative index gives the head. */
BRENNIC_API _Asn1RTDListNode* rtDListFindByIndex(const _Asn1RTDList* pList, int32_t idx);

/* The first node whose data is the pointer pData (pointer equality), or null. */
BRENNIC_API _Asn1RTDListNode* rtDListFindByData(const _Asn1RTDList* pList, const void* pData);

/* The index of the first node whose data is pData, or -1. */
BRENNIC_API int32_t rtDListFindIndexByData(const _Asn1RTDList* pList, const void* pData);

/* Unlinks node from the list. The node is not freed and keeps its own links; it stays in the
 * heap until the heap is released. node must belong to pList. */
BRENNIC_API void rtDListRemove(_Asn1RTDList* pList, _Asn1RTDListNode* node);

/* Gives every node back to the context's value heap (elements untouched) and empties the list.
 * A node allocated together with its element (rtMemHeapAllocZ_ELEMDNODE) shares the element's
 * block: the block stays, the element readable, until the element is given back as well (see
 * rtMemHeapAllocZ_ELEMDNODE) or the heap is released. */
BRENNIC_API void rtDListFreeNodes(ASN1CTXT* pctxt, _Asn1RTDList* pList);

/* Gives every element and every node back to the value heap and empties the list. Every block
 * goes back exactly once, whatever was moved: a node and an element that share an allocation
 * (rtMemHeapAllocZ_ELEMDNODE) are given back as the two halves of that block, which goes when
 * both have, so elements swapped between such nodes, or moved to another list, are given back
 * once with whichever list holds them and never take another list's node or element along. */
BRENNIC_API void rtDListFreeAll(ASN1CTXT* pctxt, _Asn1RTDList* pList);

/* Copies elemSize bytes of every element, in list order, into an array.
 *
 * When pCapacity is not null and holds less than count, a new array of count elements is taken
 * from the value heap, stored in *ppArray, and count is stored in *pCapacity. Otherwise the
 * caller's array at *ppArray is used as it is (with pCapacity null it must hold count elements).
 *
 * RETURN VALUES
 *   count   the number of elements copied
 *   0       the new array could not be allocated (or an argument is null, or elemSize is
 *           negative); *ppArray and *pCapacity are then left unchanged and nothing is written */
BRENNIC_API int32_t rtDListToArray(ASN1CTXT* pctxt, const _Asn1RTDList* pList, void** ppArray,
                                   uint32_t* pCapacity, int32_t elemSize);

/* Appends pointers into the caller's array (array + i*elemSize for i in 0..n-1); the array must
 * outlive the list. An element whose node cannot be allocated is skipped; the others are
 * appended. */
BRENNIC_API void rtDListAppendArray(ASN1CTXT* pctxt, _Asn1RTDList* pList, const void* pArray,
                                    uint32_t numElements, int32_t elemSize);

/* Appends copies of the array's elements, each in its own block of the value heap. An element
 * whose copy or node cannot be allocated is skipped (its copy, if any, is given back); the others
 * are appended in order. */
BRENNIC_API void rtDListAppendArrayCopy(ASN1CTXT* pctxt, _Asn1RTDList* pList, const void* pArray,
                                        uint32_t numElements, int32_t elemSize);

/* Empties the list record and binds it to pctxt (null: malloc and free). Null list ignored. */
BRENNIC_API void rtSListInitEx(ASN1CTXT* pctxt, Asn1SingleList* pList);

/* Appends a node holding pData. Returns it, or null when it cannot be allocated. */
BRENNIC_API Asn1SingleListNode* rtSListAppend(Asn1SingleList* pList, void* pData);

/* Gives every node back (elements untouched); then count 0, both ends null and ctxt null, so
 * later appends use malloc. */
BRENNIC_API void rtSListFree(Asn1SingleList* pList);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1LIST_H */
