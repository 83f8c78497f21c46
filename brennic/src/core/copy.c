/* Deep copies of decoded values into the context's value heap. */
#include <brennic/asn1copy.h>
#include <string.h>

#include "core/core_internal.h"

/* A copy of n bytes from the value heap, or null (also for a null context or too large a size). */
static void* copyBytes(ASN1CTXT* pctxt, const void* src, uint64_t n) {
  /* The size is checked while still 64-bit, before the cast to size_t, so an oversized count is
     refused rather than wrapped into a small allocation. */
  void* mem;
  if (pctxt == NULL || n > BRN_HEAP_MAX_SIZE) return NULL;
  mem = brnHeapAlloc(&pctxt->valueHeap, (size_t)n);
  /* A zero-byte request still goes to brnHeapAlloc, but memcpy is skipped, so src is not read
     then. */
  if (mem != NULL && n > 0) memcpy(mem, src, (size_t)n);
  return mem;
}

/* Rounds up to whole bytes in 64-bit arithmetic: 9 bits give (9+7)/8 = 2 bytes, and numbits
   0xFFFFFFFF cannot wrap when 7 is added. */
static uint64_t bitsToBytes(uint32_t numbits) { return ((uint64_t)numbits + 7) / 8; }

/* pDest is a caller-supplied buffer that must hold bitsToBytes(numbits) bytes; the context is not
   used. */
uint8_t rtCopyBitStr(ASN1CTXT* pctxt, uint32_t numbits, const uint8_t* pSrc, uint32_t* pDestBits,
                     uint8_t* pDest) {
  (void)pctxt;
  if (pSrc == NULL || pDestBits == NULL || pDest == NULL) return 0;
  *pDestBits = numbits;
  /* The count is already written, yet an empty string returns 0, the same result as a null
     argument. */
  if (numbits == 0) return 0;
  memcpy(pDest, pSrc, (size_t)bitsToBytes(numbits));
  return 1;
}

uint8_t rtCopyOctStr(ASN1CTXT* pctxt, uint32_t numocts, const uint8_t* pSrc, uint32_t* pDestOcts,
                     uint8_t* pDest) {
  (void)pctxt;
  if (pSrc == NULL || pDestOcts == NULL || pDest == NULL) return 0;
  *pDestOcts = numocts;
  /* As for bit strings, zero octets set *pDestOcts to 0 but report 0. */
  if (numocts == 0) return 0;
  memcpy(pDest, pSrc, numocts);
  return 1;
}

/* The shared shape of the dynamic copies: count, then a copy of nbytes or a null pointer. */
static uint8_t copyCounted(ASN1CTXT* pctxt, const uint8_t* srcData, uint64_t nbytes,
                           const uint8_t** pDestData) {
  const uint8_t* copy = NULL;
  /* Zero bytes succeed with a null data pointer, even when the source is null; a nonzero count
     needs a source and a successful allocation. */
  if (nbytes > 0) {
    if (srcData == NULL) return 0;
    copy = (const uint8_t*)copyBytes(pctxt, srcData, nbytes);
    if (copy == NULL) return 0;
  }
  *pDestData = copy;
  return 1;
}

uint8_t rtCopyDynBitStr(ASN1CTXT* pctxt, const ASN1DynBitStr* pSrc, ASN1DynBitStr* pDest) {
  const uint8_t* data;
  if (pSrc == NULL || pDest == NULL) return 0;
  /* bitLength 12 copies 2 bytes. */
  if (!copyCounted(pctxt, pSrc->data, bitsToBytes(pSrc->bitLength), &data)) return 0;
  /* The destination is written only after the copy succeeds, so on failure pDest is left
     unchanged. */
  pDest->bitLength = pSrc->bitLength;
  pDest->data = data;
  return 1;
}

uint8_t rtCopyDynOctStr(ASN1CTXT* pctxt, const ASN1DynOctStr* pSrc, ASN1DynOctStr* pDest) {
  const uint8_t* data;
  if (pSrc == NULL || pDest == NULL) return 0;
  if (!copyCounted(pctxt, pSrc->data, pSrc->length, &data)) return 0;
  pDest->length = pSrc->length;
  pDest->data = data;
  return 1;
}

uint8_t rtCopyOpenType(ASN1CTXT* pctxt, const ASN1OpenType* pSrc, ASN1OpenType* pDest) {
  const uint8_t* data;
  if (pSrc == NULL || pDest == NULL) return 0;
  if (!copyCounted(pctxt, pSrc->data, pSrc->length, &data)) return 0;
  pDest->length = pSrc->length;
  pDest->data = data;
  return 1;
}

uint8_t rtCopyCharStr(ASN1CTXT* pctxt, const char* pSrc, char** ppDest) {
  if (pSrc == NULL || ppDest == NULL) return 0;
  *ppDest = (char*)copyBytes(pctxt, pSrc, (uint64_t)strlen(pSrc) + 1);
  return *ppDest != NULL;
}

uint8_t rtCopy16BitCharStr(ASN1CTXT* pctxt, const Asn116BitCharString* pSrc,
                           Asn116BitCharString* pDest) {
  const uint8_t* data;
  if (pSrc == NULL || pDest == NULL) return 0;
  /* Two bytes per character in 64-bit arithmetic: charCount 3 copies 6 bytes. */
  if (!copyCounted(pctxt, (const uint8_t*)pSrc->data, (uint64_t)pSrc->charCount * 2, &data)) {
    return 0;
  }
  pDest->charCount = pSrc->charCount;
  pDest->data = (ASN1WCHAR*)data;
  return 1;
}

uint8_t rtCopy32BitCharStr(ASN1CTXT* pctxt, const Asn132BitCharString* pSrc,
                           Asn132BitCharString* pDest) {
  const uint8_t* data;
  if (pSrc == NULL || pDest == NULL) return 0;
  /* Four bytes per character: charCount 3 copies 12 bytes. */
  if (!copyCounted(pctxt, (const uint8_t*)pSrc->data, (uint64_t)pSrc->charCount * 4, &data)) {
    return 0;
  }
  pDest->charCount = pSrc->charCount;
  pDest->data = (uint32_t*)data;
  return 1;
}

uint8_t rtCopyOID(ASN1CTXT* pctxt, const ASN1OBJID* pSrc, ASN1OBJID* pDest) {
  (void)pctxt;
  /* count is bounded by ASN1OBJID_MAXARCS before it sizes the memcpy. */
  if (pSrc == NULL || pDest == NULL || pSrc->count > ASN1OBJID_MAXARCS) return 0;
  /* Copying an object onto itself would make memcpy overlap, so it returns early. */
  if (pSrc == pDest) return 1;
  pDest->count = pSrc->count;
  memcpy(pDest->arcs, pSrc->arcs, pSrc->count * sizeof(pSrc->arcs[0]));
  return 1;
}

uint8_t rtCopyOpenTypeExt(ASN1CTXT* pctxt, const _Asn1RTDList* pSrc, _Asn1RTDList* pDest) {
  const _Asn1RTDListNode* node;
  _Asn1RTDList copy; /* built apart, so that pSrc and pDest may be the same list */
  uint8_t ok = 1;
  if (pctxt == NULL || pSrc == NULL || pDest == NULL) return 0;
  rtDListInit(&copy);
  /* Null entries are skipped; the first failure stops the loop, yet pDest still receives the nodes
     copied so far and 0 is returned. */
  for (node = pSrc->head; node != NULL; node = node->next) {
    const ASN1OpenType* value = (const ASN1OpenType*)node->data;
    ASN1OpenType* record;
    if (value == NULL) continue;
    record = (ASN1OpenType*)brnHeapAlloc(&pctxt->valueHeap, sizeof(ASN1OpenType));
    if (record == NULL) {
      ok = 0;
      break;
    }
    if (!rtCopyOpenType(pctxt, value, record)) {
      /* Only the record is freed, since a failed rtCopyOpenType left no data copy. */
      rtMemHeapFreePtr(&pctxt->valueHeap, record);
      ok = 0;
      break;
    }
    if (rtDListAppend(pctxt, &copy, record) == NULL) {
      /* The list did not take the record, so both its data copy and the record go back to the
         heap. */
      rtMemHeapFreePtr(&pctxt->valueHeap, (void*)record->data);
      rtMemHeapFreePtr(&pctxt->valueHeap, record);
      ok = 0;
      break;
    }
  }
  *pDest = copy;
  return ok;
}
