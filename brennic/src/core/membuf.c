/* Growable memory buffer over the context's value heap. */
#include <brennic/asn1membuf.h>
#include <string.h>

#include "core/core_internal.h"

int rtMemBufInit(ASN1CTXT* pctxt, ASN1MemBuf* pMemBuf, uint32_t segsize) {
  if (pMemBuf == NULL) return ASN1STAT_BAD_PARAM;
  pMemBuf->ctxt = pctxt;
  pMemBuf->segSize = segsize;
  pMemBuf->startIndex = 0;
  pMemBuf->usedLength = 0;
  pMemBuf->allocSize = 0;
  pMemBuf->data = NULL;
  pMemBuf->isDynamic = 1;
  return 0;
}

void rtMemBufFree(ASN1MemBuf* pMemBuf) {
  if (pMemBuf == NULL || pMemBuf->isDynamic != 1 || pMemBuf->ctxt == NULL) return;
  rtMemHeapFreePtr(&pMemBuf->ctxt->valueHeap, pMemBuf->data);
  /* A stale data pointer and allocSize would let a later append write into the freed block, and
   * a second free give it back twice: the buffer is left empty instead. */
  pMemBuf->data = NULL;
  pMemBuf->allocSize = 0;
  pMemBuf->usedLength = 0;
  pMemBuf->startIndex = 0;
}

int rtMemBufReset(ASN1MemBuf* pMemBuf) {
  if (pMemBuf == NULL) return ASN1STAT_BAD_PARAM;
  pMemBuf->usedLength = 0;
  pMemBuf->startIndex = 0;
  return 0;
}

int rtMemBufPreAllocate(ASN1MemBuf* pMemBuf, uint32_t nbytes) {
  uint64_t need, seg, newSize;
  uint8_t* mem;
  if (pMemBuf == NULL) return ASN1STAT_BAD_PARAM;
  if (nbytes == 0) return 0;
  need = (uint64_t)pMemBuf->usedLength + nbytes;
  if (need <= pMemBuf->allocSize) return 0;
  if (pMemBuf->ctxt == NULL) return ASN1STAT_NO_MEMORY;
  seg = pMemBuf->segSize != 0 ? pMemBuf->segSize : ASN1MEMBUF_DEFAULT_SEGSIZE;
  newSize = ((need - 1) / seg + 1) * seg;
  if (newSize > BRN_HEAP_MAX_SIZE) return ASN1STAT_NO_MEMORY;

  if (pMemBuf->isDynamic == 1 && pMemBuf->data != NULL) {
    mem = (uint8_t*)brnHeapResize(&pMemBuf->ctxt->valueHeap, pMemBuf->data, pMemBuf->allocSize,
                                  (size_t)newSize);
  } else {
    mem = (uint8_t*)brnHeapAlloc(&pMemBuf->ctxt->valueHeap, (size_t)newSize);
    /* Memory that is not the heap's still holds the valid bytes: carry them over. */
    if (mem != NULL && pMemBuf->data != NULL && pMemBuf->usedLength > 0) {
      memcpy(mem, pMemBuf->data, pMemBuf->usedLength);
    }
  }
  /* On failure the buffer keeps data and its contents: they stay reachable and valid. */
  if (mem == NULL) return ASN1STAT_NO_MEMORY;
  pMemBuf->data = mem;
  pMemBuf->isDynamic = 1;
  pMemBuf->allocSize = (uint32_t)newSize;
  return 0;
}

int rtMemBufAppend(ASN1MemBuf* pMemBuf, const uint8_t* pdata, uint32_t nbytes) {
  int stat;
  if (nbytes == 0) return 0;
  if (pMemBuf == NULL) return ASN1STAT_BAD_PARAM;
  if ((uint64_t)pMemBuf->usedLength + nbytes > pMemBuf->allocSize) {
    stat = rtMemBufPreAllocate(pMemBuf, nbytes);
    if (stat != 0) return stat;
  }
  if (pdata != NULL) {
    memcpy(pMemBuf->data + pMemBuf->usedLength, pdata, nbytes);
    pMemBuf->usedLength += nbytes;
  }
  return 0;
}

int rtMemBufSet(ASN1MemBuf* pMemBuf, uint8_t value, uint32_t nbytes) {
  int stat;
  if (nbytes == 0) return 0;
  if (pMemBuf == NULL) return ASN1STAT_BAD_PARAM;
  stat = rtMemBufPreAllocate(pMemBuf, nbytes);
  if (stat != 0) return stat;
  memset(pMemBuf->data + pMemBuf->usedLength, value, nbytes);
  pMemBuf->usedLength += nbytes;
  return 0;
}

uint8_t* rtMemBufGetData(const ASN1MemBuf* pMemBuf, int32_t* length) {
  if (pMemBuf == NULL) {
    if (length != NULL) *length = 0;
    return NULL;
  }
  if (length != NULL) *length = (int32_t)(pMemBuf->usedLength - pMemBuf->startIndex);
  return pMemBuf->data != NULL ? pMemBuf->data + pMemBuf->startIndex : NULL;
}
