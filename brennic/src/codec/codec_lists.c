/* Explicit tags, SEQUENCE OF and SET OF into and out of lists, and open types. */
#include <string.h>

#include "codec/codec_values_internal.h"

int rtDecEnterExplicit(ASN1Decoder* pdec, ASN1TagWord tag, ASN1Decoder* pchild) {
  ASN1Element el;
  if (pdec == NULL || pchild == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValNext(pdec, brnValTag(tag, ASN1_TAG_SEQUENCE), 1, &el);
  if (status != 0) return status;
  return rtDecEnter(pdec, &el, pchild);
}

int rtDecPeekTag(ASN1Decoder* pdec, ASN1TagWord tag) {
  ASN1Element el;
  if (pdec == NULL) return ASN1STAT_BAD_PARAM;
  int status = rtDecStatus(pdec); /* a failed decoder is at its end too, but says so */
  if (status != 0) return status;
  if (rtDecAtEnd(pdec)) return rtDecStatus(pdec);
  status = rtDecPeek(pdec, &el);
  if (status != 0) return status;
  return ASN1_ELEM_TAG(&el) == tag ? 1 : 0;
}

/* DER order of two encodings of a SET OF: octet by octet, a shorter one that is the other's
 * start coming first (X.690 11.6, the shorter padded with zero octets). */
static int derLess(const uint8_t* a, size_t na, const uint8_t* b, size_t nb) {
  size_t n = na < nb ? na : nb;
  int c = memcmp(a, b, n);
  return c != 0 ? c < 0 : na <= nb;
}

int rtDecSeqOf(ASN1Decoder* pdec, ASN1TagWord tag, int setOf, size_t elemSize,
               ASN1DecElemFunc decodeElem, void* arg, _Asn1RTDList* pList) {
  ASN1Element el;
  ASN1Decoder child;
  if (pdec == NULL || decodeElem == NULL || pList == NULL || elemSize == 0 ||
      elemSize > (size_t)INT32_MAX) {
    return ASN1STAT_BAD_PARAM;
  }
  int status = brnValNext(pdec, brnValTag(tag, setOf ? ASN1_TAG_SET : ASN1_TAG_SEQUENCE), 1, &el);
  if (status == 0) status = rtDecEnter(pdec, &el, &child);
  if (status != 0) return status;
  ASN1CTXT* pctxt = brnValCtxt(pdec); /* the decoder has a source: it just read */
  /* DER order is checked where the encodings are at hand: in memory mode. */
  const int checkOrder = setOf && rtDecMode(pdec) == ASN1_DER && !pdec->src->isStream;
  const uint8_t* prev = NULL;
  size_t prevLength = 0;
  while (!rtDecAtEnd(&child)) {
    const size_t itemOffset = child.pos; /* the next element starts here */
    void* pElem = rtMemHeapAllocZ_ELEMDNODE(&pctxt->valueHeap, (int32_t)elemSize);
    if (pElem == NULL) return brnDecFail(pdec->src, itemOffset, ASN1STAT_NO_MEMORY);
    status = decodeElem(&child, pElem, arg);
    if (status == 0 && child.pos == itemOffset) {
      status = brnDecFail(pdec->src, itemOffset, ASN1STAT_BAD_PARAM);
    }
    /* An element that failed stays in the heap unlinked (it shares a block with its node, which
     * only the list functions give back) and goes with the heap. */
    if (status != 0) return status;
    rtDListAppendNode(pctxt, pList, pElem);
    if (checkOrder) {
      const uint8_t* cur = brnDecAt(pdec->src, itemOffset);
      size_t length = child.pos - itemOffset;
      if (prev != NULL && !derLess(prev, prevLength, cur, length)) {
        return brnDecFail(pdec->src, itemOffset, ASN1STAT_BAD_ENCODING);
      }
      prev = cur;
      prevLength = length;
    }
  }
  return rtDecLeave(pdec, &child);
}

int rtDecOpenType(ASN1Decoder* pdec, ASN1OpenType* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = rtDecNext(pdec, &el);
  if (status == 0) status = rtDecRawElement(pdec, &el, &p, &n);
  if (status != 0) return status;
  if (n > UINT32_MAX) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  pValue->length = (uint32_t)n;
  pValue->data = p;
  return 0;
}

int rtEncSeqOf(ASN1Encoder* penc, ASN1TagWord tag, int setOf, const _Asn1RTDList* pList,
               ASN1EncElemFunc encodeElem, void* arg) {
  if (penc == NULL || pList == NULL || encodeElem == NULL) return ASN1STAT_BAD_PARAM;
  int status = rtEncStart(penc, brnValTag(tag, setOf ? ASN1_TAG_SET : ASN1_TAG_SEQUENCE));
  for (const _Asn1RTDListNode* node = pList->head; status == 0 && node != NULL; node = node->next) {
    status = encodeElem(penc, node->data, arg);
  }
  if (status != 0) return status;
  return setOf ? rtEncEndSetOf(penc) : rtEncEnd(penc);
}

int rtEncOpenType(ASN1Encoder* penc, const ASN1OpenType* pValue) {
  if (penc == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  if (pValue->length == 0 || pValue->data == NULL) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  return rtEncRaw(penc, pValue->data, pValue->length);
}
