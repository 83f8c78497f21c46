/* Singly-linked lists: nodes from a context's value heap, or from the allocator table without a
 * context. */
#include "core/core_internal.h"

void rtSListInitEx(ASN1CTXT* pctxt, Asn1SingleList* pList) {
  if (pList == NULL) return;
  pList->count = 0;
  pList->head = NULL;
  pList->tail = NULL;
  pList->ctxt = pctxt;
}

/* Each node comes from the list's context's valueHeap when the list has a context, otherwise from
   brnRawAlloc. If allocation fails, NULL is returned and head, tail and count are left as they
   were. Appending through tail takes constant time whatever the list's length. */
Asn1SingleListNode* rtSListAppend(Asn1SingleList* pList, void* pData) {
  Asn1SingleListNode* node;
  if (pList == NULL) return NULL;
  if (pList->ctxt != NULL) {
    node = (Asn1SingleListNode*)brnHeapAlloc(&pList->ctxt->valueHeap, sizeof(*node));
  } else {
    node = (Asn1SingleListNode*)brnRawAlloc(sizeof(*node));
  }
  if (node == NULL) return NULL;
  node->data = pData;
  node->next = NULL;
  if (pList->tail != NULL) {
    pList->tail->next = node;
  } else {
    pList->head = node;
  }
  pList->tail = node;
  pList->count++;
  return node;
}

void rtSListFree(Asn1SingleList* pList) {
  Asn1SingleListNode* node;
  if (pList == NULL) return;
  node = pList->head;
  while (node != NULL) {
    Asn1SingleListNode* next = node->next;
    /* Each node goes back to the allocator picked by the same ctxt test as in rtSListAppend, so
       ctxt must not change while nodes exist. */
    if (pList->ctxt != NULL) {
      rtMemHeapFreePtr(&pList->ctxt->valueHeap, node);
    } else {
      brnRawFree(node);
    }
    node = next;
  }
  /* The reset leaves the list with no context, so later appends use raw allocation. */
  rtSListInitEx(NULL, pList);
}
