/* Room in the context's message buffer, and appending to it. */
#include <brennic/asn1copy.h>
#include <brennic/asn1stream.h>
#include <string.h>

#include "core/core_internal.h"

/* A dynamic buffer grows by at least this much, so that many small writes cause few copies. */
#define BUFFER_GROWTH 16384U

/* Grows a dynamic buffer to newSize bytes, keeping its contents, in constant time whatever the
 * heap holds. A buffer shared with another context is copied into a new block and left where it
 * is, so that its other holder's pointer stays valid; the new block is this context's own. */
static int growDynamicBuffer(ASN1CTXT* pctxt, uint32_t newSize) {
  uint8_t* mem;
  if (!pctxt->bufShared) {
    mem = (uint8_t*)brnHeapResize(&pctxt->msgHeap, pctxt->bufData, pctxt->bufSize, newSize);
  } else {
    mem = (uint8_t*)brnHeapAlloc(&pctxt->msgHeap, newSize);
    if (mem != NULL && pctxt->bufData != NULL && pctxt->bufSize > 0) {
      memcpy(mem, pctxt->bufData, pctxt->bufSize);
    }
  }
  /* On failure the context keeps its buffer and size, so later writes stay inside it. */
  if (mem == NULL) return ASN1STAT_NO_MEMORY;
  pctxt->bufData = mem;
  pctxt->bufSize = newSize;
  pctxt->bufShared = 0;
  return 0;
}

int rtCheckBuffer(ASN1CTXT* pctxt, uint32_t nbytes) {
  uint64_t newSize;
  int stat;
  if (pctxt == NULL) return ASN1STAT_BAD_PARAM;
  if ((uint64_t)pctxt->byteIndex + nbytes <= pctxt->bufSize) return 0;
  if (pctxt->stream != NULL) {
    stat = rtStreamBufFlush(pctxt);
    if (stat != 0) return brnRecord(pctxt, stat);
    if ((uint64_t)pctxt->byteIndex + nbytes <= pctxt->bufSize) return 0;
  }
  if (pctxt->bufDynamic != 1) return brnRecord(pctxt, ASN1STAT_BUF_OVERFLOW);

  newSize = (uint64_t)pctxt->bufSize + (nbytes > BUFFER_GROWTH ? nbytes : BUFFER_GROWTH);
  if (newSize > BRN_HEAP_MAX_SIZE) return brnRecord(pctxt, ASN1STAT_BUF_OVERFLOW);
  stat = growDynamicBuffer(pctxt, (uint32_t)newSize);
  if (stat != 0) return brnRecord(pctxt, stat);
  /* A byteIndex beyond a growth of at least nbytes is only possible for a damaged context. */
  if ((uint64_t)pctxt->byteIndex + nbytes > pctxt->bufSize) {
    return brnRecord(pctxt, ASN1STAT_BUF_OVERFLOW);
  }
  return 0;
}

int rtWriteBytes(ASN1CTXT* pctxt, const uint8_t* pdata, uint32_t nbytes) {
  int stat;
  if (nbytes == 0) return 0;
  if (pctxt == NULL) return ASN1STAT_BAD_PARAM;
  if (pdata == NULL) return brnRecord(pctxt, ASN1STAT_BAD_PARAM);
  if (pctxt->stream != NULL) return rtStreamBufWrite(pctxt, pdata, nbytes);
  stat = rtCheckBuffer(pctxt, nbytes);
  if (stat != 0) return brnRecord(pctxt, stat);
  memcpy(pctxt->bufData + pctxt->byteIndex, pdata, nbytes);
  pctxt->byteIndex += nbytes;
  return 0;
}
