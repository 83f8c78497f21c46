/* Doubly-linked lists of element pointers, nodes from the context's value heap. */
#include <string.h>

#include "core/core_internal.h"

/* Keeps doubly linked lists of element pointers whose nodes come from the context's value heap.
   newNode allocates a node and the three link helpers wire it in, each keeping head, tail and
   count consistent, so every insert only has to pick front, end or middle. rtDListRemove only
   unlinks a node, while rtDListFreeNodes and rtDListFreeAll give nodes (and, for FreeAll,
   elements) back to the heap. A node allocated together with its element gives back only its half
   of that pair. The array helpers copy elements out of a list or append an array's elements to
   one. */
static _Asn1RTDListNode* newNode(ASN1CTXT* pctxt, void* pData) {
  _Asn1RTDListNode* node;
  if (pctxt == NULL) return NULL;
  node = (_Asn1RTDListNode*)brnHeapAlloc(&pctxt->valueHeap, sizeof(_Asn1RTDListNode));
  if (node != NULL) node->data = pData;
  return node;
}

/* On an empty list the tail is null, so the node becomes both head and tail. */
static void linkAtEnd(_Asn1RTDList* pList, _Asn1RTDListNode* node) {
  node->next = NULL;
  node->prev = pList->tail;
  if (pList->tail != NULL) pList->tail->next = node;
  if (pList->head == NULL) pList->head = node;
  pList->tail = node;
  pList->count++;
}

static void linkAtFront(_Asn1RTDList* pList, _Asn1RTDListNode* node) {
  node->prev = NULL;
  node->next = pList->head;
  if (pList->head != NULL) pList->head->prev = node;
  if (pList->tail == NULL) pList->tail = node;
  pList->head = node;
  pList->count++;
}

/* Links node between prev and prev->next; prev is not the tail. */
static void linkAfter(_Asn1RTDList* pList, _Asn1RTDListNode* prev, _Asn1RTDListNode* node) {
  node->prev = prev;
  node->next = prev->next;
  /* Must run before the next line, because it reaches the old successor through prev->next, which
     the next line overwrites. */
  prev->next->prev = node;
  prev->next = node;
  pList->count++;
}

void rtDListInit(_Asn1RTDList* pList) {
  if (pList == NULL) return;
  pList->count = 0;
  pList->head = NULL;
  pList->tail = NULL;
}

_Asn1RTDListNode* rtDListAppend(ASN1CTXT* pctxt, _Asn1RTDList* pList, void* pData) {
  _Asn1RTDListNode* node;
  if (pList == NULL) return NULL;
  node = newNode(pctxt, pData);
  if (node != NULL) linkAtEnd(pList, node);
  return node;
}

_Asn1RTDListNode* rtDListAppendNode(ASN1CTXT* pctxt, _Asn1RTDList* pList, void* pData) {
  _Asn1RTDListNode* node;
  (void)pctxt;
  if (pList == NULL || pData == NULL) return NULL;
  /* No allocation happens here: the node is the memory lying directly in front of the element, as
     rtMemHeapAllocZ_ELEMDNODE lays it out, so pData must come from that call. */
  node = (_Asn1RTDListNode*)pData - 1;
  node->data = pData;
  linkAtEnd(pList, node);
  return node;
}

_Asn1RTDListNode* rtDListInsert(ASN1CTXT* pctxt, _Asn1RTDList* pList, int32_t idx, void* pData) {
  _Asn1RTDListNode* node;
  /* Valid positions run from 0 to count inclusive, and count appends: with 3 nodes, idx 3 links at
     the end and idx 4 returns null. */
  if (pList == NULL || idx < 0 || (uint32_t)idx > pList->count) return NULL;
  node = newNode(pctxt, pData);
  if (node == NULL) return NULL;
  if (idx == 0) {
    linkAtFront(pList, node);
  } else if ((uint32_t)idx == pList->count) {
    linkAtEnd(pList, node);
  } else {
    _Asn1RTDListNode* prev = pList->head;
    int32_t i;
    /* Stops on the node at idx-1: for idx 2, prev starts at index 0 and takes one step to index 1,
       so the new node lands at index 2. */
    for (i = 1; i < idx; i++) prev = prev->next;
    linkAfter(pList, prev, node);
  }
  return node;
}

_Asn1RTDListNode* rtDListInsertBefore(ASN1CTXT* pctxt, _Asn1RTDList* pList, _Asn1RTDListNode* node,
                                      void* pData) {
  _Asn1RTDListNode* added;
  if (pList == NULL) return NULL;
  added = newNode(pctxt, pData);
  if (added == NULL) return NULL;
  /* A null reference node appends at the end. */
  if (node == NULL) {
    linkAtEnd(pList, added);
  } else if (node == pList->head || node->prev == NULL) {
    linkAtFront(pList, added);
  } else {
    linkAfter(pList, node->prev, added);
  }
  return added;
}

_Asn1RTDListNode* rtDListInsertAfter(ASN1CTXT* pctxt, _Asn1RTDList* pList, _Asn1RTDListNode* node,
                                     void* pData) {
  _Asn1RTDListNode* added;
  if (pList == NULL) return NULL;
  added = newNode(pctxt, pData);
  if (added == NULL) return NULL;
  /* A null reference node inserts at the front. */
  if (node == NULL) {
    linkAtFront(pList, added);
  } else if (node == pList->tail || node->next == NULL) {
    linkAtEnd(pList, added);
  } else {
    linkAfter(pList, node, added);
  }
  return added;
}

_Asn1RTDListNode* rtDListFindByIndex(const _Asn1RTDList* pList, int32_t idx) {
  _Asn1RTDListNode* node;
  int32_t i;
  if (pList == NULL) return NULL;
  /* A negative index yields the head rather than null. */
  if (idx < 0) return pList->head;
  if ((uint32_t)idx >= pList->count) return NULL;
  node = pList->head;
  for (i = 0; i < idx && node != NULL; i++) node = node->next;
  return node;
}

_Asn1RTDListNode* rtDListFindByData(const _Asn1RTDList* pList, const void* pData) {
  _Asn1RTDListNode* node;
  uint32_t i;
  if (pList == NULL) return NULL;
  /* The walk stops after count nodes even if the links run further. */
  for (node = pList->head, i = 0; node != NULL && i < pList->count; node = node->next, i++) {
    if (node->data == pData) return node;
  }
  return NULL;
}

int32_t rtDListFindIndexByData(const _Asn1RTDList* pList, const void* pData) {
  _Asn1RTDListNode* node;
  uint32_t i;
  if (pList == NULL) return -1;
  for (node = pList->head, i = 0; node != NULL && i < pList->count; node = node->next, i++) {
    /* Gives the index of the first matching node only. */
    if (node->data == pData) return (int32_t)i;
  }
  return -1;
}

void rtDListRemove(_Asn1RTDList* pList, _Asn1RTDListNode* node) {
  /* Only unlinks: the node stays allocated and keeps its own links, and it must belong to this
     list. The count never drops below zero. */
  if (pList == NULL || node == NULL) return;
  if (node->next != NULL) {
    node->next->prev = node->prev;
  } else {
    pList->tail = node->prev;
  }
  if (node->prev != NULL) {
    node->prev->next = node->next;
  } else {
    pList->head = node->next;
  }
  if (pList->count > 0) pList->count--;
}

/* Gives a node back: a node of a node/element pair gives back its half of the pair. */
static void freeNode(ASN1CTXT* pctxt, _Asn1RTDListNode* node) {
  if (brnIsElemNode(node)) {
    brnReleasePairHalf(&pctxt->valueHeap, node, BRN_PAIR_NODE_FREED);
  } else {
    rtMemHeapFreePtr(&pctxt->valueHeap, node);
  }
}

void rtDListFreeNodes(ASN1CTXT* pctxt, _Asn1RTDList* pList) {
  _Asn1RTDListNode* node;
  if (pctxt == NULL || pList == NULL) return;
  node = pList->head;
  while (node != NULL) {
    /* The successor is read first, because freeNode may give the node's memory back. */
    _Asn1RTDListNode* next = node->next;
    freeNode(pctxt, node);
    node = next;
  }
  rtDListInit(pList);
}

void rtDListFreeAll(ASN1CTXT* pctxt, _Asn1RTDList* pList) {
  _Asn1RTDListNode* node;
  if (pctxt == NULL || pList == NULL) return;
  node = pList->head;
  while (node != NULL) {
    _Asn1RTDListNode* next = node->next;
    /* An element of a pair, this node's own or another's, gives back its half of that pair
     * (rtMemHeapFreePtr tells it from a block); the pair goes once its node has gone too. */
    rtMemHeapFreePtr(&pctxt->valueHeap, node->data);
    /* Runs only after the element is released, since giving back a pair's node can release the
       block that holds it, after which node->data could not be read. */
    freeNode(pctxt, node);
    node = next;
  }
  rtDListInit(pList);
}

int32_t rtDListToArray(ASN1CTXT* pctxt, const _Asn1RTDList* pList, void** ppArray,
                       uint32_t* pCapacity, int32_t elemSize) {
  const _Asn1RTDListNode* node;
  unsigned char* out;
  uint32_t count;
  if (pList == NULL || ppArray == NULL || elemSize < 0) return 0;
  count = pList->count;
  /* Without pCapacity, or with enough capacity, *ppArray is used as it is and must already hold
     count elements. */
  if (pCapacity != NULL && *pCapacity < count) {
    /* The product is computed in 64 bits: 0x10000000 elements of 16 bytes give 2^32, which exceeds
       the heap maximum and returns 0 instead of wrapping. */
    uint64_t bytes = (uint64_t)count * (uint64_t)elemSize;
    void* array;
    if (pctxt == NULL || bytes > BRN_HEAP_MAX_SIZE) return 0;
    array = brnHeapAlloc(&pctxt->valueHeap, (size_t)bytes);
    if (array == NULL) return 0;
    *ppArray = array;
    *pCapacity = count;
  }
  out = (unsigned char*)*ppArray;
  if (out == NULL) return 0;
  for (node = pList->head; node != NULL; node = node->next) {
    /* A null element has no bytes to copy: its slot is zero-filled. */
    if (node->data != NULL) {
      memcpy(out, node->data, (size_t)elemSize);
    } else {
      memset(out, 0, (size_t)elemSize);
    }
    out += elemSize;
  }
  /* Returns the element count, not the capacity. */
  return (int32_t)count;
}

void rtDListAppendArray(ASN1CTXT* pctxt, _Asn1RTDList* pList, const void* pArray,
                        uint32_t numElements, int32_t elemSize) {
  const unsigned char* elem = (const unsigned char*)pArray;
  uint32_t i;
  if (pList == NULL || pArray == NULL || elemSize < 0) return;
  for (i = 0; i < numElements; i++, elem += elemSize) {
    /* Nodes point into the caller's array, so nothing is copied and the array must outlive the
       list. A failed append is skipped without notice. */
    rtDListAppend(pctxt, pList, (void*)elem);
  }
}

void rtDListAppendArrayCopy(ASN1CTXT* pctxt, _Asn1RTDList* pList, const void* pArray,
                            uint32_t numElements, int32_t elemSize) {
  const unsigned char* elem = (const unsigned char*)pArray;
  uint32_t i;
  if (pctxt == NULL || pList == NULL || pArray == NULL || elemSize < 0) return;
  for (i = 0; i < numElements; i++, elem += elemSize) {
    void* copy = brnHeapAlloc(&pctxt->valueHeap, (size_t)elemSize);
    /* An element whose copy cannot be allocated is left out. */
    if (copy == NULL) continue;
    memcpy(copy, elem, (size_t)elemSize);
    /* If the node cannot be allocated, the copy is given back so it is not left stranded on the
       heap. */
    if (rtDListAppend(pctxt, pList, copy) == NULL) rtMemHeapFreePtr(&pctxt->valueHeap, copy);
  }
}
