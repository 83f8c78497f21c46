/* The element cursor: input from memory or a stream window, headers, contents, levels. */
#include <string.h>

#include <brennic/asn1stream.h>

#include "codec/codec_internal.h"
#include "core/core_internal.h"

/* Header octets read ahead: identifier of up to 6 octets, length of up to 9. */
#define HEADER_MAX 16

/* Keeps only the first failure's status and offset in the source, so a later failure cannot
   overwrite the position reported by rtDecErrorOffset. Every status is still passed to brnRecord
   for the context. It returns the status so callers can write `return brnDecFail(...)`. */
int brnDecFail(struct ASN1DecSource* src, size_t offset, int status) {
  if (src->status == 0) {
    src->status = status;
    src->errOffset = offset;
  }
  brnRecord(src->pctxt, status);
  return status;
}

static int failed(const ASN1Decoder* pdec) {
  /* Once any failure is stored in the source, every call that starts with this check returns that
     status. A null decoder or source gives ASN1STAT_BAD_PARAM. */
  return pdec == NULL || pdec->src == NULL ? ASN1STAT_BAD_PARAM : pdec->src->status;
}

/* Stream mode: drops the octets before keepFrom, then reads until n octets stand at offset or the
 * stream ends. The window doubles when it has to, so it only grows as far as octets arrive. */
static int fillWindow(struct ASN1DecSource* src, size_t offset, size_t n) {
  const size_t need = offset - src->base + n;
  /* Octets before keepFrom are no longer needed. keepFrom is set by rtDecNext, rtDecContents,
     advance and rtDecRawElement. The drop is clamped to len. Example: with base 100, len 50 and
     keepFrom 130, 30 octets are dropped, 20 are moved to the front, base becomes 130 and len
     becomes 20. */
  if (src->keepFrom > src->base) {
    size_t drop = src->keepFrom - src->base;
    if (drop > src->len) drop = src->len;
    memmove(src->window, src->window + drop, src->len - drop);
    src->base += drop;
    src->len -= drop;
  }
  /* The octets at such an offset were dropped above and cannot be read again from the stream. */
  if (offset < src->base) return ASN1STAT_BAD_PARAM; /* a position already given up */
  while (src->len < offset - src->base + n) {
    int32_t got;
    uint32_t ask;
    if (src->eof) return ASN1STAT_END_OF_INPUT;
    /* The window doubles only when it is full. The check `cap < windowCap` catches size_t
       wrap-around. Both window and data are updated because they must point at the same buffer. */
    if (src->len == src->windowCap) {
      size_t cap = src->windowCap * 2;
      uint8_t* grown;
      if (cap < src->windowCap || cap > BRN_HEAP_MAX_SIZE) return ASN1STAT_NO_MEMORY;
      grown = (uint8_t*)brnHeapResize(&src->pctxt->valueHeap, src->window, src->windowCap, cap);
      if (grown == NULL) return ASN1STAT_NO_MEMORY;
      src->window = grown;
      src->data = grown;
      src->windowCap = cap;
    }
    /* The request is capped at 0x40000000 so that the count read always fits the signed 32-bit
       result of rtStreamRead. */
    ask = (uint32_t)(src->windowCap - src->len > 0x40000000u ? 0x40000000u
                                                               : src->windowCap - src->len);
    got = rtStreamRead(src->pctxt, src->window + src->len, ask);
    /* A negative result is an error status and is passed up unchanged. A zero read marks eof, and
       the next pass of the loop returns ASN1STAT_END_OF_INPUT. */
    if (got < 0) return got;
    if (got == 0) {
      src->eof = 1;
    } else {
      src->len += (size_t)got;
    }
  }
  (void)need;
  return 0;
}

int brnDecEnsure(struct ASN1DecSource* src, size_t offset, size_t n) {
  /* In memory mode the check is written as `n <= len - offset` so that offset + n cannot overflow.
     In stream mode a range already inside the window is accepted without a read. */
  if (!src->isStream) {
    return (offset <= src->len && n <= src->len - offset) ? 0 : ASN1STAT_END_OF_INPUT;
  }
  if (offset >= src->base && offset - src->base <= src->len &&
      n <= src->len - (offset - src->base)) {
    return 0;
  }
  return fillWindow(src, offset, n);
}

static int newSource(ASN1Decoder* pdec, ASN1CTXT* pctxt, int mode) {
  struct ASN1DecSource* src;
  /* On bad arguments the decoder is zeroed, so its null src makes every later call return
     ASN1STAT_BAD_PARAM. The status is recorded only when there is a context to record it in. */
  if (pdec == NULL || pctxt == NULL || (mode != ASN1_DER && mode != ASN1_BER)) {
    if (pdec != NULL) memset(pdec, 0, sizeof *pdec);
    return pctxt != NULL ? brnRecord(pctxt, ASN1STAT_BAD_PARAM) : ASN1STAT_BAD_PARAM;
  }
  memset(pdec, 0, sizeof *pdec);
  src = (struct ASN1DecSource*)rtMemHeapAllocZ(&pctxt->valueHeap, (int32_t)sizeof *src);
  if (src == NULL) return brnRecord(pctxt, ASN1STAT_NO_MEMORY);
  src->pctxt = pctxt;
  src->mode = mode;
  src->maxDepth = ASN1_DEC_DEFAULT_DEPTH;
  pdec->src = src;
  return 0;
}

int rtDecInit(ASN1Decoder* pdec, ASN1CTXT* pctxt, const uint8_t* data, size_t size, int mode) {
  int stat;
  /* Null data with a non-zero size is sent through newSource with a null context, so it fails with
     ASN1STAT_BAD_PARAM. Null data with size 0 is accepted as empty input. */
  if (data == NULL && size != 0) return newSource(pdec, NULL, mode);
  stat = newSource(pdec, pctxt, mode);
  if (stat != 0) return stat;
  pdec->src->data = data;
  pdec->src->len = size;
  pdec->end = size;
  return 0;
}

int rtDecInitStream(ASN1Decoder* pdec, ASN1CTXT* pctxt, int mode) {
  struct ASN1DecSource* src;
  int stat;
  /* Stream mode needs a stream opened for reading that has a read function. A null context falls
     through to newSource, which rejects it. */
  if (pctxt != NULL && (pctxt->stream == NULL || !(pctxt->stream->flags & ASN1STREAM_READ) ||
                        pctxt->stream->read == NULL)) {
    if (pdec != NULL) memset(pdec, 0, sizeof *pdec);
    return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  }
  stat = newSource(pdec, pctxt, mode);
  if (stat != 0) return stat;
  src = pdec->src;
  src->window = (uint8_t*)rtMemHeapAlloc(&pctxt->valueHeap, ASN1_DEC_STREAM_WINDOW);
  /* If the window cannot be allocated, the source is freed and src is cleared, so the decoder is
     left in the failed state. */
  if (src->window == NULL) {
    rtMemHeapFreePtr(&pctxt->valueHeap, src);
    pdec->src = NULL;
    return brnRecord(pctxt, ASN1STAT_NO_MEMORY);
  }
  src->data = src->window;
  src->windowCap = ASN1_DEC_STREAM_WINDOW;
  src->isStream = 1;
  /* SIZE_MAX means the top level has no length of its own. Its end is found only when the stream
     runs out, as rtDecAtEnd shows. */
  pdec->end = SIZE_MAX;
  return 0;
}

int rtDecSetMaxDepth(ASN1Decoder* pdec, uint32_t maxDepth) {
  if (pdec == NULL || pdec->src == NULL) return ASN1STAT_BAD_PARAM;
  /* The depth limit must lie between 1 and ASN1_DEC_MAX_DEPTH. Zero would make rtDecEnter refuse
     every constructed element. */
  if (maxDepth == 0 || maxDepth > ASN1_DEC_MAX_DEPTH) {
    return brnRecord(pdec->src->pctxt, ASN1STAT_BAD_PARAM);
  }
  pdec->src->maxDepth = maxDepth;
  return 0;
}

size_t rtDecErrorOffset(const ASN1Decoder* pdec) {
  return pdec != NULL && pdec->src != NULL ? pdec->src->errOffset : 0;
}

int rtDecStatus(const ASN1Decoder* pdec) { return failed(pdec); }

int rtDecMode(const ASN1Decoder* pdec) {
  /* With no source, DER is reported. This is the stricter mode, and time decoding checks for it. */
  return pdec != NULL && pdec->src != NULL ? pdec->src->mode : ASN1_DER;
}

void rtDecEnd(ASN1Decoder* pdec) {
  struct ASN1DecSource* src;
  if (pdec == NULL || pdec->src == NULL) return;
  src = pdec->src;
  /* The window and the source come from the context's value heap. After this call any contents
     pointer that pointed into the window no longer refers to live memory. */
  if (src->window != NULL) rtMemHeapFreePtr(&src->pctxt->valueHeap, src->window);
  rtMemHeapFreePtr(&src->pctxt->valueHeap, src);
  pdec->src = NULL;
}

/* 1 when end-of-contents octets stand at pos, inside a level that ends at end. */
static int eocAt(struct ASN1DecSource* src, size_t pos, size_t end) {
  const uint8_t* p;
  /* Both octets must lie before the level's end. If they cannot be read (for example at stream
     end), the answer is "no end-of-contents", not a failure. */
  if (pos > end || end - pos < 2) return 0;
  if (brnDecEnsure(src, pos, 2) != 0) return 0;
  p = brnDecAt(src, pos);
  return p[0] == 0 && p[1] == 0;
}

/* Finishes the element whose header was read: skips contents not taken. */
static int settle(ASN1Decoder* pdec) {
  /* If the caller read a header but took neither the contents nor the element, its contents are
     skipped here. This includes an element still marked entered (pending 2), which rtDecSkip
     accepts. */
  if (pdec->pending) {
    ASN1Element el = pdec->current;
    return rtDecSkip(pdec, &el);
  }
  return 0;
}

int rtDecAtEnd(ASN1Decoder* pdec) {
  struct ASN1DecSource* src;
  /* A failed decoder counts as being at its end. Loops such as joinSegments therefore stop and
     then read the status to learn why. */
  if (failed(pdec) != 0) return 1;
  src = pdec->src;
  if (settle(pdec) != 0) return 1;
  if (pdec->atEnd) return 1;
  if (pdec->indefinite) return eocAt(src, pdec->pos, pdec->end);
  if (pdec->pos >= pdec->end) return 1;
  if (src->isStream && pdec->end == SIZE_MAX) {
    /* At the top level of a stream, the end is reached only when not even one more octet can be
       read. */
    return brnDecEnsure(src, pdec->pos, 1) != 0;
  }
  return 0;
}

/* Reads the header at the cursor's position without moving it. */
static int readHeader(ASN1Decoder* pdec, ASN1Element* pel) {
  struct ASN1DecSource* src = pdec->src;
  const size_t pos = pdec->pos;
  size_t avail, bad = 0;
  int stat;
  /* Inside an indefinite level, end is the parent's end. The level's own end is the
     end-of-contents octets. */
  if (!pdec->indefinite && pos >= pdec->end) return brnDecFail(src, pos, ASN1STAT_END_OF_INPUT);
  if (pdec->indefinite && eocAt(src, pos, pdec->end)) return brnDecFail(src, pos, ASN1STAT_END_OF_INPUT);
  avail = pdec->end - pos;
  if (avail > HEADER_MAX) avail = HEADER_MAX;
  if (src->isStream) {
    stat = brnDecEnsure(src, pos, avail);
    /* Near the stream's end the header may need fewer octets than HEADER_MAX. Example: if only 5
       octets remain after pos, avail becomes 5 and a short final element still parses. */
    if (stat == ASN1STAT_END_OF_INPUT) {
      avail = src->base + src->len > pos ? src->base + src->len - pos : 0;
    } else if (stat != 0) {
      return brnDecFail(src, pos, stat);
    }
  } else if (src->len - pos < avail) {
    avail = src->len - pos;
  }
  stat = brnParseHeader(brnDecAt(src, pos), avail, src->mode, pel, &bad);
  /* A header cut short is a true end of input only when the level reaches the real input end. If
     it was cut by an enclosing element's length, it is ASN1STAT_BAD_LENGTH. */
  if (stat == ASN1STAT_END_OF_INPUT) {
    /* The level ends inside the header: past the input, or past the enclosing element. */
    const int outer = src->isStream ? src->eof : pdec->end >= src->len;
    return brnDecFail(src, pos, outer ? ASN1STAT_END_OF_INPUT : ASN1STAT_BAD_LENGTH);
  }
  /* bad is the offset, within the header, of the octet found wrong. */
  if (stat != 0) return brnDecFail(src, pos + bad, stat);
  pel->offset = pos;
  /* A definite length must fit in what is left of the level after the header. In stream mode an
     overrun is always ASN1STAT_BAD_LENGTH: at the top level end is SIZE_MAX, so only an enclosing
     length can be overrun. */
  if (!pel->indefinite) {
    const size_t room = pdec->end - pos - pel->headerLength;
    if (pel->length > room) {
      const int outer = src->isStream ? 0 : pdec->end >= src->len;
      return brnDecFail(src, pos, outer ? ASN1STAT_END_OF_INPUT : ASN1STAT_BAD_LENGTH);
    }
  }
  return 0;
}

int rtDecPeek(ASN1Decoder* pdec, ASN1Element* pel) {
  int stat = failed(pdec);
  if (stat != 0) return stat;
  if (pel == NULL) return brnRecord(pdec->src->pctxt, ASN1STAT_BAD_PARAM);
  /* Settling first means peeking after an element whose contents were not taken looks at the
     element after it. */
  stat = settle(pdec);
  if (stat != 0) return stat;
  if (pdec->atEnd) return brnDecFail(pdec->src, pdec->pos, ASN1STAT_END_OF_INPUT);
  return readHeader(pdec, pel);
}

int rtDecNext(ASN1Decoder* pdec, ASN1Element* pel) {
  int stat = rtDecPeek(pdec, pel);
  if (stat != 0) return stat;
  /* Only the header is consumed here. keepFrom is set to the element's offset so the window keeps
     the header too, which rtDecRawElement returns with the contents. */
  pdec->pos += pel->headerLength;
  pdec->current = *pel;
  pdec->pending = 1;
  pdec->src->keepFrom = pel->offset;
  return 0;
}

int rtDecExpect(ASN1Decoder* pdec, ASN1TagWord tag, int constructed, ASN1Element* pel) {
  ASN1Element el;
  int stat = rtDecPeek(pdec, &el);
  if (stat != 0) return stat;
  /* Tag and form are checked before anything is consumed. On a mismatch the decoder fails at the
     element's offset. */
  if (ASN1_ELEM_TAG(&el) != tag || el.constructed != (constructed ? 1 : 0)) {
    return brnDecFail(pdec->src, el.offset, ASN1STAT_BAD_TAG);
  }
  return rtDecNext(pdec, pel);
}

/* The element given is the one just read and not yet consumed. */
static int isCurrent(const ASN1Decoder* pdec, const ASN1Element* pel) {
  /* This requires pending 1: an element already entered (pending 2) can no longer have its
     contents taken or be entered again. */
  return pel != NULL && pdec->pending == 1 && pel->offset == pdec->current.offset;
}

/* The element given is the one just read, perhaps entered by a cursor that was not left: its
 * contents start at pos, which did not move while the child read. */
static int isCurrentOrEntered(const ASN1Decoder* pdec, const ASN1Element* pel) {
  return pel != NULL && pdec->pending != 0 && pel->offset == pdec->current.offset;
}

int rtDecContents(ASN1Decoder* pdec, const ASN1Element* pel, const uint8_t** ppData,
                  size_t* pLength) {
  struct ASN1DecSource* src;
  int stat = failed(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (!isCurrent(pdec, pel) || pel->constructed || ppData == NULL || pLength == NULL) {
    return brnRecord(src->pctxt, ASN1STAT_BAD_PARAM);
  }
  /* The header may now be dropped from the window. In stream mode the returned pointer stays valid
     only until the next read moves the window. In memory mode it points into the caller's input. A
     zero-length element is allowed. */
  src->keepFrom = pdec->pos;
  stat = brnDecEnsure(src, pdec->pos, pel->length);
  if (stat != 0) return brnDecFail(src, pel->offset, stat);
  *ppData = brnDecAt(src, pdec->pos);
  *pLength = pel->length;
  pdec->pos += pel->length;
  pdec->pending = 0;
  return 0;
}

/* Moves pos over n octets; in stream mode they are read and dropped. */
static int advance(ASN1Decoder* pdec, size_t n) {
  struct ASN1DecSource* src = pdec->src;
  /* Long contents are read in chunks no larger than the window, and keepFrom follows pos. Skipping
     therefore never grows the window. Example: with a capacity of 4096, skipping 10000 octets
     reads chunks of 4096, 4096 and 1808. */
  if (src->isStream) {
    size_t left = n;
    while (left > 0) {
      size_t chunk = left < src->windowCap ? left : src->windowCap;
      int stat;
      src->keepFrom = pdec->pos;
      stat = brnDecEnsure(src, pdec->pos, chunk);
      if (stat != 0) return brnDecFail(src, pdec->pos, stat);
      pdec->pos += chunk;
      left -= chunk;
    }
    return 0;
  }
  pdec->pos += n;
  return 0;
}

/* Skips the contents of an indefinite element whose header ended at pdec->pos: headers are read
 * one after another, definite contents jumped over, and the open indefinite lengths counted. */
static int skipIndefinite(ASN1Decoder* pdec) {
  struct ASN1DecSource* src = pdec->src;
  uint32_t open = 1;
  /* limit is what remains of the depth budget, and open counts the indefinite elements not yet
     closed. Example: with maxDepth 10 and depth 3, at most 7 may be open at once. */
  const uint32_t limit = src->maxDepth > pdec->depth ? src->maxDepth - pdec->depth : 0;
  ASN1Decoder walker = *pdec;
  walker.indefinite = 0; /* headers are read against the enclosing definite end only */
  walker.pending = 0;
  while (open > 0) {
    ASN1Element el;
    int stat;
    /* End-of-contents is tested first. The walker is marked definite so that readHeader does not
       treat those octets as the end of input. */
    if (eocAt(src, walker.pos, walker.end)) {
      walker.pos += 2;
      open--;
      continue;
    }
    stat = readHeader(&walker, &el);
    if (stat != 0) return stat;
    walker.pos += el.headerLength;
    if (el.indefinite) {
      if (open >= limit) return brnDecFail(src, el.offset, ASN1STAT_TOO_DEEP);
      open++;
    } else {
      /* A definite element, constructed or not, is jumped over by its length without reading its
         insides. */
      stat = advance(&walker, el.length);
      if (stat != 0) return stat;
    }
  }
  /* Only the position is taken back from the walker. */
  pdec->pos = walker.pos;
  return 0;
}

int rtDecSkip(ASN1Decoder* pdec, const ASN1Element* pel) {
  int stat = failed(pdec);
  if (stat != 0) return stat;
  /* The element may be the current one (pending 1) or one that was entered and left unfinished
     (pending 2). In both cases pos is still at the start of its contents. */
  if (!isCurrentOrEntered(pdec, pel)) return brnRecord(pdec->src->pctxt, ASN1STAT_BAD_PARAM);
  pdec->pending = 0;
  if (pel->indefinite) return skipIndefinite(pdec);
  return advance(pdec, pel->length);
}

int rtDecEnter(ASN1Decoder* pdec, const ASN1Element* pel, ASN1Decoder* pchild) {
  struct ASN1DecSource* src;
  int stat = failed(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (!isCurrent(pdec, pel) || !pel->constructed || pchild == NULL || pchild == pdec) {
    return brnRecord(src->pctxt, ASN1STAT_BAD_PARAM);
  }
  /* Each level entered counts against maxDepth. This also bounds the recursion of joinSegments. */
  if (pdec->depth + 1 > src->maxDepth) return brnDecFail(src, pel->offset, ASN1STAT_TOO_DEEP);
  memset(pchild, 0, sizeof *pchild);
  pchild->src = src;
  pchild->pos = pdec->pos;
  /* An indefinite child shares the parent's end and finishes at the end-of-contents octets, which
     rtDecLeave consumes. */
  pchild->end = pel->indefinite ? pdec->end : pdec->pos + pel->length;
  pchild->depth = pdec->depth + 1;
  pchild->indefinite = pel->indefinite;
  /* With pending 2, settle will skip the element if the parent moves on without rtDecLeave. */
  pdec->pending = 2; /* entered: the parent waits for rtDecLeave */
  return 0;
}

int rtDecLeave(ASN1Decoder* pdec, ASN1Decoder* pchild) {
  struct ASN1DecSource* src;
  int stat = failed(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (pchild == NULL || pchild->src != src || pdec->pending != 2) {
    return brnRecord(src->pctxt, ASN1STAT_BAD_PARAM);
  }
  /* The child's last element is settled first. An indefinite child must then stand at
     end-of-contents unless it already passed it. A definite child must end exactly at its end. */
  stat = settle(pchild);
  if (stat != 0) return stat;
  if (pchild->indefinite) {
    if (!pchild->atEnd) {
      if (!eocAt(src, pchild->pos, pchild->end)) return brnDecFail(src, pchild->pos, ASN1STAT_BAD_LENGTH);
      pchild->pos += 2;
      pchild->atEnd = 1;
    }
  } else if (pchild->pos != pchild->end) {
    return brnDecFail(src, pchild->pos, ASN1STAT_BAD_LENGTH);
  }
  pdec->pos = pchild->pos;
  pdec->pending = 0;
  return 0;
}

int rtDecRawElement(ASN1Decoder* pdec, const ASN1Element* pel, const uint8_t** ppData,
                    size_t* pLength) {
  struct ASN1DecSource* src;
  size_t start, total;
  int stat = failed(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (!isCurrent(pdec, pel) || ppData == NULL || pLength == NULL) {
    return brnRecord(src->pctxt, ASN1STAT_BAD_PARAM);
  }
  /* keepFrom is held at the element's start so its header and contents can be returned together. */
  start = pel->offset;
  src->keepFrom = start;
  /* In DER, constructed contents are checked by rtDecWalk. Other constructed or tagged elements
     are skipped unchecked. A universal primitive is checked by brnCheckPrimitive, and its fault
     offset is counted from the start of the contents. */
  if (src->mode == ASN1_DER && pel->constructed) {
    /* The contents are checked as the walk checks them. */
    ASN1Decoder inner;
    stat = rtDecEnter(pdec, pel, &inner);
    if (stat == 0) stat = rtDecWalk(&inner, NULL, NULL);
    if (stat == 0) stat = rtDecLeave(pdec, &inner);
    if (stat != 0) return stat;
  } else if (pel->constructed || pel->tagClass != ASN1_CLASS_UNIVERSAL) {
    ASN1Element el = *pel;
    stat = rtDecSkip(pdec, &el);
    if (stat != 0) return stat;
  } else {
    const uint8_t* c;
    size_t n, bad;
    stat = rtDecContents(pdec, pel, &c, &n);
    if (stat != 0) return stat;
    stat = brnCheckPrimitive(src->mode, pel->tagNumber, c, n, &bad);
    if (stat != 0) return brnDecFail(src, pel->offset + pel->headerLength + bad, stat);
  }
  total = pdec->pos - start;
  /* keepFrom is reset and the whole element, total octets from start, is confirmed to stand in the
     window before it is handed out. */
  src->keepFrom = start;
  stat = brnDecEnsure(src, start, total);
  if (stat != 0) return brnDecFail(src, start, stat);
  /* In stream mode the window moves on, so a copy goes to the value heap. One octet is allocated
     when total is 0. In memory mode the pointer is into the input. */
  if (src->isStream) {
    uint8_t* copy;
    if (total > BRN_HEAP_MAX_SIZE - 64) return brnDecFail(src, start, ASN1STAT_NO_MEMORY);
    copy = (uint8_t*)rtMemHeapAlloc(&src->pctxt->valueHeap, (int32_t)(total ? total : 1));
    if (copy == NULL) return brnDecFail(src, start, ASN1STAT_NO_MEMORY);
    memcpy(copy, brnDecAt(src, start), total);
    *ppData = copy;
  } else {
    *ppData = brnDecAt(src, start);
  }
  *pLength = total;
  return 0;
}

/* Joins the segments of a constructed string into buf. bitString: each segment starts with its
 * count of unused bits, which only the last segment of all may make non-zero. */
typedef struct JoinBuffer {
  uint8_t* data;
  size_t len, cap;
  int bitString;
  uint8_t lastUnused;
} JoinBuffer;

static int joinAppend(struct ASN1DecSource* src, JoinBuffer* jb, const uint8_t* p, size_t n,
                      size_t offset) {
  /* The buffer grows from 256 by doubling until n fits. The bound keeps cap from overflowing.
     Example: cap 256, len 200 and n 300 gives 512. The first allocation passes BRN_SIZE_UNKNOWN
     because there is no old buffer. */
  if (n > jb->cap - jb->len) {
    size_t cap = jb->cap ? jb->cap : 256;
    uint8_t* grown;
    while (cap - jb->len < n) {
      if (cap > BRN_HEAP_MAX_SIZE / 2) return brnDecFail(src, offset, ASN1STAT_NO_MEMORY);
      cap *= 2;
    }
    grown = (uint8_t*)brnHeapResize(&src->pctxt->valueHeap, jb->data,
                                    jb->data ? jb->cap : BRN_SIZE_UNKNOWN, cap);
    if (grown == NULL) return brnDecFail(src, offset, ASN1STAT_NO_MEMORY);
    jb->data = grown;
    jb->cap = cap;
  }
  if (n > 0) memcpy(jb->data + jb->len, p, n);
  jb->len += n;
  return 0;
}

static int joinSegments(ASN1Decoder* level, JoinBuffer* jb, uint32_t segmentTag) {
  struct ASN1DecSource* src = level->src;
  while (!rtDecAtEnd(level)) {
    ASN1Element el;
    int stat = rtDecNext(level, &el);
    if (stat != 0) return stat;
    /* Every segment must be universal with the chosen segment tag. A nested constructed segment is
       joined recursively through its own level. */
    if (el.tagClass != ASN1_CLASS_UNIVERSAL || el.tagNumber != segmentTag) {
      return brnDecFail(src, el.offset, ASN1STAT_BAD_TAG);
    }
    if (el.constructed) {
      ASN1Decoder inner;
      stat = rtDecEnter(level, &el, &inner);
      if (stat == 0) stat = joinSegments(&inner, jb, segmentTag);
      if (stat == 0) stat = rtDecLeave(level, &inner);
      if (stat != 0) return stat;
    } else {
      const uint8_t* c;
      size_t n;
      stat = rtDecContents(level, &el, &c, &n);
      if (stat != 0) return stat;
      if (jb->bitString) {
        /* Each bit string segment starts with its unused-bit count, from 0 to 7. A segment holding
           only that octet must have 0 unused bits. Any count that was not zero rejects every
           segment after it. */
        if (n == 0 || c[0] > 7 || (n == 1 && c[0] != 0)) {
          return brnDecFail(src, el.offset + el.headerLength, ASN1STAT_BAD_ENCODING);
        }
        if (jb->lastUnused != 0) { /* padding in a segment that is not the last */
          return brnDecFail(src, el.offset, ASN1STAT_BAD_ENCODING);
        }
        jb->lastUnused = c[0];
        c++;
        n--;
      }
      stat = joinAppend(src, jb, c, n, el.offset);
      if (stat != 0) return stat;
    }
  }
  /* rtDecAtEnd also ends the loop on failure, so the status tells a clean end from an error. */
  return rtDecStatus(level);
}

int rtDecString(ASN1Decoder* pdec, const ASN1Element* pel, const uint8_t** ppData,
                size_t* pLength) {
  struct ASN1DecSource* src;
  ASN1Decoder inner;
  ASN1Element first;
  JoinBuffer jb;
  int stat = failed(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (!isCurrent(pdec, pel) || ppData == NULL || pLength == NULL) {
    return brnRecord(src->pctxt, ASN1STAT_BAD_PARAM);
  }
  if (!pel->constructed) {
    const uint8_t* c;
    size_t n;
    stat = rtDecContents(pdec, pel, &c, &n);
    if (stat != 0) return stat;
    /* A primitive string behaves like rtDecContents, except that in stream mode a heap copy is
       returned so the result outlives the window. */
    if (src->isStream) { /* the window moves on: keep a copy */
      uint8_t* copy = (uint8_t*)rtMemHeapAlloc(&src->pctxt->valueHeap, (int32_t)(n ? n : 1));
      if (copy == NULL) return brnDecFail(src, pel->offset, ASN1STAT_NO_MEMORY);
      memcpy(copy, c, n);
      c = copy;
    }
    *ppData = c;
    *pLength = n;
    return 0;
  }
  /* DER allows only primitive strings. */
  if (src->mode == ASN1_DER) return brnDecFail(src, pel->offset, ASN1STAT_BAD_ENCODING);
  memset(&jb, 0, sizeof jb);
  stat = rtDecEnter(pdec, pel, &inner);
  if (stat != 0) return stat;
  /* Segments are OCTET STRINGs, or BIT STRINGs for a bit string; an implicitly tagged string
   * tells which by its first segment. */
  {
    uint32_t segmentTag = ASN1_TAG_OCTET_STRING;
    /* A universal bit string joins BIT STRING segments, and any other universal type joins OCTET
       STRINGs. A non-universal tag is settled by peeking at the first segment. */
    if (pel->tagClass == ASN1_CLASS_UNIVERSAL) {
      if (pel->tagNumber == ASN1_TAG_BIT_STRING) segmentTag = ASN1_TAG_BIT_STRING;
    } else if (!rtDecAtEnd(&inner) && rtDecPeek(&inner, &first) == 0 &&
               first.tagClass == ASN1_CLASS_UNIVERSAL &&
               first.tagNumber == ASN1_TAG_BIT_STRING) {
      segmentTag = ASN1_TAG_BIT_STRING;
    }
    jb.bitString = segmentTag == ASN1_TAG_BIT_STRING;
    /* The first octet is reserved for the final unused-bit count, which is filled in once all
       segments are joined. */
    if (jb.bitString) {
      uint8_t zero = 0;
      stat = joinAppend(src, &jb, &zero, 1, pel->offset);
      if (stat != 0) return stat;
    }
    stat = joinSegments(&inner, &jb, segmentTag);
  }
  if (stat == 0) stat = rtDecLeave(pdec, &inner);
  if (stat != 0) return stat;
  if (jb.bitString) jb.data[0] = jb.lastUnused;
  /* jb.data stays null only for an empty octet string, because a bit string always holds the
     reserved octet. A static one-octet buffer is returned with length 0. */
  if (jb.data == NULL) { /* an empty octet string */
    static const uint8_t empty[1] = {0};
    *ppData = empty;
  } else {
    *ppData = jb.data;
  }
  *pLength = jb.len;
  return 0;
}
