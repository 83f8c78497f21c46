/* The DER encoder: front to back into the context's message buffer; a constructed element's
 * length is written when it is closed, moving its contents up when the long form is needed. */
#include <stdlib.h>
#include <string.h>

#include <brennic/asn1copy.h>

#include "codec/codec_internal.h"
#include "core/core_internal.h"

/* The first failure stays in status, and each call that tests status returns it, so a run of calls
   can be checked once at the end; every failure also goes to brnRecord, whose result is returned. */
static int encFail(ASN1Encoder* penc, int status) {
  if (penc->status == 0) penc->status = status;
  return brnRecord(penc->pctxt, status);
}

/* Makes room for n more octets; a dynamic buffer at least doubles, so that appending n octets
 * one element at a time costs linear time. */
static int growRoom(ASN1Encoder* penc, size_t n) {
  ASN1CTXT* pctxt = penc->pctxt;
  size_t ask = n;
  int stat;
  /* A failed encoder never grows its buffer, so its output stays as it was at the first failure. */
  if (penc->status != 0) return penc->status;
  /* n is tested alone first, so the sum is formed only for an n within the limit. */
  if (n > BRN_HEAP_MAX_SIZE || (size_t)pctxt->byteIndex + n > BRN_HEAP_MAX_SIZE) {
    return encFail(penc, ASN1STAT_BUF_OVERFLOW);
  }
  if ((size_t)pctxt->byteIndex + n <= pctxt->bufSize) return 0;
  /* For a dynamic buffer a request smaller than the current size asks for the current size
     instead. The request is capped so byteIndex plus it stays within BRN_HEAP_MAX_SIZE, but it is
     never below n. For example, bufSize 1024, byteIndex 1020 and n 10 ask for 1024. */
  if (pctxt->bufDynamic == 1 && ask < pctxt->bufSize) {
    ask = pctxt->bufSize;
    if ((size_t)pctxt->byteIndex + ask > BRN_HEAP_MAX_SIZE) ask = BRN_HEAP_MAX_SIZE - pctxt->byteIndex;
    if (ask < n) ask = n;
  }
  stat = rtCheckBuffer(pctxt, (uint32_t)ask);
  return stat != 0 ? encFail(penc, stat) : 0;
}

/* The common case in place: room enough already. */
static inline int room(ASN1Encoder* penc, size_t n) {
  const ASN1CTXT* pctxt = penc->pctxt;
  /* n is compared with bufSize before bufSize - n is formed, so the subtraction cannot wrap. */
  if (penc->status == 0 && n <= pctxt->bufSize && pctxt->byteIndex <= pctxt->bufSize - n) return 0;
  return growRoom(penc, n);
}

int rtEncInit(ASN1Encoder* penc, ASN1CTXT* pctxt) {
  int stat;
  if (penc == NULL || pctxt == NULL) return ASN1STAT_BAD_PARAM;
  memset(penc, 0, sizeof *penc);
  penc->pctxt = pctxt;
  /* The open-element stack starts in the encoder's inline array and moves to the value heap only
     when rtEncStart fills it. */
  penc->open = penc->inlineOpen;
  penc->capacity = (uint32_t)(sizeof penc->inlineOpen / sizeof penc->inlineOpen[0]);
  if (pctxt->stream != NULL) return encFail(penc, ASN1STAT_NOT_SUPPORTED);
  if (pctxt->bufData == NULL) {
    stat = rtInitContextBuffer(pctxt, NULL, 0);
    if (stat != 0) return encFail(penc, stat);
  }
  /* Output begins at the current byteIndex, so octets already in the buffer are kept and
     rtEncGetData returns only what this encoder wrote. */
  penc->start = pctxt->byteIndex;
  return 0;
}

void rtEncFree(ASN1Encoder* penc) {
  if (penc == NULL || penc->pctxt == NULL) return;
  /* Only a stack that rtEncStart moved to the value heap is released; the buffer and status are
     left untouched. */
  if (penc->open != penc->inlineOpen && penc->open != NULL) {
    rtMemHeapFreePtr(&penc->pctxt->valueHeap, penc->open);
  }
  penc->open = penc->inlineOpen;
  penc->capacity = (uint32_t)(sizeof penc->inlineOpen / sizeof penc->inlineOpen[0]);
  penc->depth = 0;
}

/* Identifier octets of a tag word; returns their count (at most 6). */
static size_t identifier(ASN1TagWord tag, int constructed, uint8_t* out) {
  const uint32_t number = ASN1_TAG_NUMBER(tag);
  const uint8_t first = (uint8_t)((ASN1_TAG_CLASS(tag) << 6) | (constructed ? 0x20 : 0));
  uint8_t tmp[5];
  size_t n = 0, i;
  uint32_t v = number;
  if (number < 0x1f) {
    out[0] = (uint8_t)(first | number);
    return 1;
  }
  /* Numbers from 31 up take the high form: 7-bit groups, most significant first, all but the last
     with 0x80 set. For example, 200 gives the class octet with 1F, then 81 48. */
  out[0] = (uint8_t)(first | 0x1f);
  do {
    tmp[n++] = (uint8_t)(v & 0x7f);
    v >>= 7;
  } while (v != 0);
  for (i = 0; i < n; i++) out[1 + i] = (uint8_t)(tmp[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
  return 1 + n;
}

/* Length octets in their shortest form; returns their count (at most 9). */
static size_t lengthOctets(size_t length, uint8_t* out) {
  size_t n = 0, i;
  size_t v = length;
  if (length < 0x80) {
    out[0] = (uint8_t)length;
    return 1;
  }
  /* The long form gives the count of big-endian octets after 0x80; for example, 300 needs two,
     giving 82 01 2C. */
  while (v != 0) {
    n++;
    v >>= 8;
  }
  out[0] = (uint8_t)(0x80 | n);
  for (i = 0; i < n; i++) out[1 + i] = (uint8_t)(length >> (8 * (n - 1 - i)));
  return 1 + n;
}

static int append(ASN1Encoder* penc, const uint8_t* data, size_t n) {
  uint8_t* out;
  int stat = room(penc, n);
  if (stat != 0) return stat;
  out = penc->pctxt->bufData + penc->pctxt->byteIndex;
  if (n <= 8) { /* headers and short values: no call */
    size_t i;
    for (i = 0; i < n; i++) out[i] = data[i];
  } else {
    memcpy(out, data, n);
  }
  penc->pctxt->byteIndex += (uint32_t)n;
  return 0;
}

static int usable(ASN1Encoder* penc) {
  if (penc == NULL || penc->pctxt == NULL) return ASN1STAT_BAD_PARAM;
  return penc->status;
}

/* The caller must follow with exactly length contents octets, usually through rtEncRaw; nothing
   here checks that they arrive. */
int rtEncHeader(ASN1Encoder* penc, ASN1TagWord tag, int constructed, size_t length) {
  /* The buffer holds the longest identifier (6 octets) and the longest length (9 octets). */
  uint8_t hdr[16];
  size_t n;
  int stat = usable(penc);
  if (stat != 0) return stat;
  if (tag == ASN1_TAG_DEFAULT) return encFail(penc, ASN1STAT_BAD_PARAM);
  n = identifier(tag, constructed, hdr);
  n += lengthOctets(length, hdr + n);
  return append(penc, hdr, n);
}

int rtEncPrimitive(ASN1Encoder* penc, ASN1TagWord tag, const uint8_t* contents, size_t length) {
  int stat;
  /* Null contents with a non-zero length are refused before the header, so nothing is written. */
  if (contents == NULL && length != 0) {
    return penc != NULL && penc->pctxt != NULL ? encFail(penc, ASN1STAT_BAD_PARAM)
                                               : ASN1STAT_BAD_PARAM;
  }
  stat = rtEncHeader(penc, tag, 0, length);
  if (stat != 0) return stat;
  return append(penc, contents, length);
}

int rtEncRaw(ASN1Encoder* penc, const uint8_t* data, size_t length) {
  int stat = usable(penc);
  if (stat != 0) return stat;
  if (data == NULL && length != 0) return encFail(penc, ASN1STAT_BAD_PARAM);
  return append(penc, data, length);
}

int rtEncStart(ASN1Encoder* penc, ASN1TagWord tag) {
  uint8_t hdr[8];
  size_t n;
  int stat = usable(penc);
  if (stat != 0) return stat;
  if (tag == ASN1_TAG_DEFAULT) return encFail(penc, ASN1STAT_BAD_PARAM);
  /* The stack doubles before anything is written, so a failed allocation leaves the buffer as it
     was. */
  if (penc->depth == penc->capacity) {
    const uint32_t cap = penc->capacity * 2;
    uint32_t* grown = (uint32_t*)brnHeapAlloc(&penc->pctxt->valueHeap, cap * sizeof *grown);
    if (grown == NULL) return encFail(penc, ASN1STAT_NO_MEMORY);
    memcpy(grown, penc->open, penc->depth * sizeof *grown);
    if (penc->open != penc->inlineOpen) rtMemHeapFreePtr(&penc->pctxt->valueHeap, penc->open);
    penc->open = grown;
    penc->capacity = cap;
  }
  n = identifier(tag, 1, hdr);
  hdr[n++] = 0; /* the length octet, written on closing */
  stat = append(penc, hdr, n);
  if (stat != 0) return stat;
  /* The recorded offset is that of the placeholder length octet, the last octet just appended. */
  penc->open[penc->depth++] = penc->pctxt->byteIndex - 1;
  return 0;
}

int rtEncEnd(ASN1Encoder* penc) {
  ASN1CTXT* pctxt;
  uint32_t at;
  size_t length, n;
  uint8_t len[16];
  int stat = usable(penc);
  if (stat != 0) return stat;
  if (penc->depth == 0) return encFail(penc, ASN1STAT_BAD_PARAM);
  pctxt = penc->pctxt;
  at = penc->open[penc->depth - 1];
  /* Everything written since the placeholder is this element's contents, including elements
     already closed inside it. */
  length = pctxt->byteIndex - at - 1;
  n = lengthOctets(length, len);
  /* If the length needs the long form, the contents move up by n - 1. For example, 200 contents
     octets take 81 C8, so they shift by one octet. */
  if (n > 1) {
    stat = room(penc, n - 1);
    if (stat != 0) return stat;
    /* The regions overlap, hence memmove. Elements still open further out were started earlier, so
       their recorded offsets lie before at and stay valid. */
    memmove(pctxt->bufData + at + n, pctxt->bufData + at + 1, length);
    pctxt->byteIndex += (uint32_t)(n - 1);
  }
  memcpy(pctxt->bufData + at, len, n);
  penc->depth--;
  return 0;
}

typedef struct Span {
  const uint8_t* data;
  size_t length;
} Span;

static int compareSpans(const void* a, const void* b) {
  const Span* x = (const Span*)a;
  const Span* y = (const Span*)b;
  /* This is DER's SET OF order: octet by octet, with a shorter encoding first when it is a prefix
     of the other. */
  int c = memcmp(x->data, y->data, x->length < y->length ? x->length : y->length);
  if (c != 0) return c;
  return x->length < y->length ? -1 : (x->length > y->length ? 1 : 0);
}

int rtEncEndSetOf(ASN1Encoder* penc) {
  ASN1CTXT* pctxt;
  size_t begin, total, count = 0, pos, i;
  Span* spans;
  uint8_t* sorted;
  int stat = usable(penc);
  if (stat != 0) return stat;
  if (penc->depth == 0) return encFail(penc, ASN1STAT_BAD_PARAM);
  pctxt = penc->pctxt;
  begin = penc->open[penc->depth - 1] + 1;
  total = pctxt->byteIndex - begin;
  /* The elements were written by this encoder: their headers are DER. */
  for (pos = 0; pos < total; count++) {
    ASN1Element el;
    size_t bad;
    /* Each element must parse as DER and end within the contents. Contents that cannot be split
       this way, such as rtEncRaw octets that are not whole elements, refuse the whole SET. */
    if (brnParseHeader(pctxt->bufData + begin + pos, total - pos, ASN1_DER, &el, &bad) != 0 ||
        el.length > total - pos - el.headerLength) {
      return encFail(penc, ASN1STAT_BAD_PARAM); /* contents written with rtEncRaw are broken */
    }
    pos += el.headerLength + el.length;
  }
  /* With zero or one element the order already holds, and only the length is written by rtEncEnd. */
  if (count > 1) {
    spans = (Span*)brnHeapAlloc(&pctxt->valueHeap, count * sizeof *spans);
    sorted = (uint8_t*)brnHeapAlloc(&pctxt->valueHeap, total);
    if (spans == NULL || sorted == NULL) {
      if (spans != NULL) rtMemHeapFreePtr(&pctxt->valueHeap, spans);
      if (sorted != NULL) rtMemHeapFreePtr(&pctxt->valueHeap, sorted);
      return encFail(penc, ASN1STAT_NO_MEMORY);
    }
    for (pos = 0, i = 0; i < count; i++) {
      ASN1Element el;
      size_t bad;
      /* The result is not tested because the first pass parsed these same octets. */
      brnParseHeader(pctxt->bufData + begin + pos, total - pos, ASN1_DER, &el, &bad);
      spans[i].data = pctxt->bufData + begin + pos;
      spans[i].length = el.headerLength + el.length;
      pos += spans[i].length;
    }
    /* The spans point into the buffer itself, so the sorted order is assembled in a separate copy
       and then written back over the same total octets. */
    qsort(spans, count, sizeof *spans, compareSpans);
    for (pos = 0, i = 0; i < count; i++) {
      memcpy(sorted + pos, spans[i].data, spans[i].length);
      pos += spans[i].length;
    }
    memcpy(pctxt->bufData + begin, sorted, total);
    rtMemHeapFreePtr(&pctxt->valueHeap, sorted);
    rtMemHeapFreePtr(&pctxt->valueHeap, spans);
  }
  return rtEncEnd(penc);
}

int rtEncGetData(ASN1Encoder* penc, const uint8_t** ppData, size_t* pLength) {
  int stat = usable(penc);
  if (stat != 0) return stat;
  /* An element still open has only its placeholder length octet, so its encoding is not yet
     complete. */
  if (ppData == NULL || pLength == NULL || penc->depth != 0) {
    return encFail(penc, ASN1STAT_BAD_PARAM);
  }
  *ppData = penc->pctxt->bufData + penc->start;
  *pLength = penc->pctxt->byteIndex - penc->start;
  return 0;
}
