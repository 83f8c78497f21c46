/* The context record: initialisation, message buffer, release, copies and heap sharing. */
#include <brennic/asn1stream.h>
#include <brennic/asn1values.h>
#include <string.h>

#include "core/core_internal.h"

#define DEFAULT_BUFFER_SIZE 16384

int rtInitContext(ASN1CTXT* pctxt, void* userPtr) {
  int stat;
  if (pctxt == NULL) return ASN1STAT_BAD_PARAM;
  memset(pctxt, 0, sizeof(*pctxt));
  pctxt->initMarker = ASN1CTXT_MARKER;
  stat = rtMemHeapCreate(&pctxt->valueHeap, userPtr);
  if (stat != 0) return stat;
  pctxt->msgHeap = pctxt->valueHeap;
  pctxt->msgHeap->refCount++;
  pctxt->userPtr = userPtr;
  rtSListInitEx(pctxt, &pctxt->userList2);
  rtSListInitEx(pctxt, &pctxt->userList1);
  return 0;
}

int rtInitContextBuffer(ASN1CTXT* pctxt, uint8_t* bufaddr, uint32_t bufsiz) {
  if (pctxt == NULL || pctxt->initMarker != ASN1CTXT_MARKER) return ASN1STAT_NOT_INIT;
  if (bufaddr != NULL) {
    pctxt->bufData = bufaddr;
    pctxt->bufSize = bufsiz;
    pctxt->bufDynamic = 0;
    pctxt->bufShared = 0;
  } else {
    uint32_t size = bufsiz != 0 ? bufsiz : DEFAULT_BUFFER_SIZE;
    uint8_t* mem = size <= BRN_HEAP_MAX_SIZE ? (uint8_t*)brnHeapAlloc(&pctxt->msgHeap, size) : NULL;
    /* On failure the context keeps the buffer it had: a null bufData beside a stale bufSize
     * would send the next write through a null pointer. */
    if (mem == NULL) return ASN1STAT_NO_MEMORY;
    pctxt->bufData = mem;
    pctxt->bufSize = size;
    pctxt->bufDynamic = 1;
    pctxt->bufShared = 0;
  }
  pctxt->byteIndex = 0;
  pctxt->bitOffset = 8;
  return 0;
}

/* 1 when releasing this context's two heap slots frees the message heap entirely, so that the
 * buffer goes with it and needs no search. */
static int msgHeapDiesWithContext(const ASN1CTXT* pctxt) {
  int32_t slots = (pctxt->valueHeap == pctxt->msgHeap) ? 2 : 1;
  return pctxt->msgHeap != NULL && pctxt->msgHeap->refCount == slots;
}

void rtFreeContext(ASN1CTXT* pctxt) {
  if (pctxt == NULL || pctxt->initMarker != ASN1CTXT_MARKER) return;
  /* Only an unshared buffer that is a block of this context's own message heap is given back
   * early; any other goes with its heap. The search (which also spares a buffer the caller gave
   * back already) is skipped when the heap goes anyway. */
  if (pctxt->bufDynamic == 1 && pctxt->bufData != NULL && !(pctxt->flags & ASN1FLAG_KEEPBUF) &&
      !pctxt->bufShared && !msgHeapDiesWithContext(pctxt) &&
      brnHeapFindBlock(pctxt->msgHeap, pctxt->bufData) != NULL) {
    rtMemHeapFreePtr(&pctxt->msgHeap, pctxt->bufData);
  }
  rtStreamRelease(pctxt);
  rtSListFree(&pctxt->userList1);
  rtSListFree(&pctxt->userList2);
  rtMemHeapRelease(&pctxt->valueHeap);
  rtMemHeapRelease(&pctxt->msgHeap);
  /* Both references are given up even where a heap lives on for other holders. */
  pctxt->valueHeap = NULL;
  pctxt->msgHeap = NULL;
  pctxt->initMarker = 0;
}

void rtCopyContext(ASN1CTXT* pDest, ASN1CTXT* pSrc) {
  if (pDest == NULL || pSrc == NULL || pDest == pSrc) return;
  /* From now on two contexts describe this buffer: neither may free or move it. */
  if (pSrc->bufDynamic == 1 && pSrc->bufData != NULL) pSrc->bufShared = 1;
  pDest->bufData = pSrc->bufData;
  pDest->byteIndex = pSrc->byteIndex;
  pDest->bufSize = pSrc->bufSize;
  pDest->bitOffset = pSrc->bitOffset;
  pDest->bufDynamic = pSrc->bufDynamic;
  pDest->bufShared = pSrc->bufShared;
  pDest->flags = pSrc->flags;
}

void rtCtxtSetFlag(ASN1CTXT* pctxt, uint16_t mask) {
  if (pctxt != NULL) pctxt->flags |= mask;
}

static void shareHeap(Asn1HeapRecord** slot, Asn1HeapRecord* source) {
  if (*slot == source) return;
  rtMemHeapRelease(slot);
  *slot = source;
  if (source != NULL) source->refCount++;
}

static void moveListNodes(ASN1CTXT* pctxt, Asn1SingleList* list, Asn1HeapRecord* to) {
  Asn1SingleListNode* node;
  if (list->ctxt != pctxt) return; /* nodes of another context's heap, or of malloc */
  for (node = list->head; node != NULL; node = node->next) {
    brnHeapMoveBlock(pctxt->valueHeap, to, node);
  }
}

/* A dynamic buffer that the heap about to lose its last reference holds (one shared through
 * rtCopyContext, which switches leave in place) moves to the heap the context keeps for its
 * buffers, so that bufData never points into a heap that is gone. */
static void keepBufferAlive(ASN1CTXT* pctxt, Asn1HeapRecord* dying, Asn1HeapRecord* to) {
  if (dying == NULL || to == NULL || dying == to || dying->refCount != 1) return;
  if (pctxt->bufDynamic != 1 || pctxt->bufData == NULL) return;
  if (brnHeapFindBlock(dying, pctxt->bufData) != NULL) {
    brnHeapMoveBlock(dying, to, pctxt->bufData);
  }
}

void rtCtxtSetMemHeap(ASN1CTXT* pctxt, ASN1CTXT* pSrcCtxt) {
  Asn1HeapRecord* to;
  if (pctxt == NULL || pSrcCtxt == NULL) return;
  to = pSrcCtxt->valueHeap;
  if (pctxt->valueHeap == to) return;
  /* Nothing to share: the context keeps its heap and the blocks in it. */
  if (to == NULL) {
    brnRecord(pctxt, ASN1STAT_NOT_INIT);
    return;
  }
  /* The context's own blocks follow it: the old heap may go with this release. */
  if (pctxt->valueHeap != NULL) {
    if (pctxt->stream != NULL) brnHeapMoveBlock(pctxt->valueHeap, to, pctxt->stream);
    moveListNodes(pctxt, &pctxt->userList1, to);
    moveListNodes(pctxt, &pctxt->userList2, to);
    keepBufferAlive(pctxt, pctxt->valueHeap, pctxt->msgHeap);
  }
  shareHeap(&pctxt->valueHeap, to);
}

void rtCtxtSetMsgMemHeap(ASN1CTXT* pctxt, ASN1CTXT* pSrcCtxt) {
  Asn1HeapRecord* to;
  if (pctxt == NULL || pSrcCtxt == NULL) return;
  to = pSrcCtxt->msgHeap;
  if (pctxt->msgHeap == to) return;
  if (to == NULL) {
    brnRecord(pctxt, ASN1STAT_NOT_INIT);
    return;
  }
  if (pctxt->msgHeap != NULL && pctxt->bufDynamic == 1 && pctxt->bufData != NULL) {
    if (!pctxt->bufShared) {
      brnHeapMoveBlock(pctxt->msgHeap, to, pctxt->bufData);
    } else {
      keepBufferAlive(pctxt, pctxt->msgHeap, to);
    }
  }
  shareHeap(&pctxt->msgHeap, to);
}

void rtMemFreeOpenSeqExt(ASN1CTXT* pctxt, _Asn1RTDList* pList) {
  _Asn1RTDListNode* node;
  if (pctxt == NULL || pList == NULL) return;
  for (node = pList->head; node != NULL; node = node->next) {
    ASN1OpenType* value = (ASN1OpenType*)node->data;
    if (value != NULL) rtMemHeapFreePtr(&pctxt->valueHeap, (void*)value->data);
  }
  rtDListFreeAll(pctxt, pList);
}
