/* Byte streams: the stream record in a context, dispatch to its functions, and the buffered write
 * path over the context's message buffer. */
#include <brennic/asn1stream.h>
#include <string.h>

#include "core/core_internal.h"

/* A null context returns 0 and does nothing. The record is zeroed, so its flags and function
   pointers all start clear, and read, write and close report ASN1STAT_NOT_INIT until they are set. */
int rtStreamInit(ASN1CTXT* pctxt) {
  if (pctxt == NULL) return 0;
  /* Without memory the context is left with no record, so later operations report it too; the
   * failure itself is returned and recorded rather than passed off as success. */
  pctxt->stream = (ASN1Stream*)rtMemHeapAllocZ(&pctxt->valueHeap, (int32_t)sizeof(ASN1Stream));
  if (pctxt->stream == NULL) return brnRecord(pctxt, ASN1STAT_NO_MEMORY);
  return 0;
}

int rtStreamBufInit(ASN1CTXT* pctxt) {
  int stat;
  if (pctxt == NULL) return ASN1STAT_BAD_PARAM;
  stat = rtStreamInit(pctxt);
  if (stat != 0) return stat;
  /* The record exists before the buffer is set up. If the buffer fails, the record stays allocated
     and the failure is returned. */
  stat = rtInitContextBuffer(pctxt, NULL, ASN1STREAM_BUFSIZE);
  if (stat != 0) return brnRecord(pctxt, stat);
  pctxt->stream->bufSize = ASN1STREAM_BUFSIZE;
  pctxt->stream->flags |= ASN1STREAM_BUFFERED;
  return 0;
}

int rtStreamRead(ASN1CTXT* pctxt, uint8_t* buffer, uint32_t size) {
  ASN1Stream* stream = pctxt != NULL ? pctxt->stream : NULL;
  int32_t result;
  if (stream == NULL || stream->read == NULL || !(stream->flags & ASN1STREAM_READ)) {
    return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  }
  result = stream->read(stream, buffer, size);
  /* Only a positive result adds to ioBytes. */
  if (result > 0) stream->ioBytes += (uint32_t)result;
  return result;
}

int rtStreamWrite(ASN1CTXT* pctxt, const uint8_t* data, uint32_t count) {
  ASN1Stream* stream = pctxt != NULL ? pctxt->stream : NULL;
  int32_t result;
  if (stream == NULL || stream->write == NULL || !(stream->flags & ASN1STREAM_WRITE)) {
    return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  }
  result = stream->write(stream, data, count);
  /* Any non-negative result counts all count bytes as transferred. */
  if (result >= 0) stream->ioBytes += count;
  return result;
}

int rtStreamFlush(ASN1CTXT* pctxt) {
  ASN1Stream* stream = pctxt != NULL ? pctxt->stream : NULL;
  if (stream == NULL || !(stream->flags & ASN1STREAM_WRITE)) {
    return brnRecord(pctxt, ASN1STAT_BAD_PARAM);
  }
  /* A stream without a flush function flushes successfully. */
  return stream->flush != NULL ? stream->flush(stream) : 0;
}

int rtStreamClose(ASN1CTXT* pctxt) {
  ASN1Stream* stream = pctxt != NULL ? pctxt->stream : NULL;
  if (stream == NULL || stream->close == NULL) return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  if (stream->flags & ASN1STREAM_WRITE) {
    int stat = rtStreamFlush(pctxt);
    /* If the flush fails, the stream is not closed and its flags stay as they were. */
    if (stat != 0) return stat;
  } else if (!(stream->flags & ASN1STREAM_READ)) {
    return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  }
  /* The flags are cleared before close runs, so the record no longer passes the read or write
     checks even if close fails. */
  stream->flags = 0;
  return stream->close(stream);
}

int rtStreamGetIOBytes(ASN1CTXT* pctxt) {
  if (pctxt == NULL || pctxt->stream == NULL) return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  return (int)pctxt->stream->ioBytes;
}

int rtStreamBufWrite(ASN1CTXT* pctxt, const uint8_t* data, uint32_t count) {
  int stat;
  if (pctxt == NULL) return ASN1STAT_BAD_PARAM;
  if (count == 0) return 0;
  if (data == NULL) return brnRecord(pctxt, ASN1STAT_BAD_PARAM);
  /* Example: with bufSize 16 and byteIndex 10, a write of 8 gives 18 > 16. The 10 held bytes go
     out, the index drops to 0, and the 8 are copied from 0. */
  if ((uint64_t)pctxt->byteIndex + count > pctxt->bufSize) {
    /* Pass the bytes collected so far; an empty buffer needs no call. */
    if (pctxt->byteIndex > 0) {
      stat = rtStreamWrite(pctxt, pctxt->bufData, pctxt->byteIndex);
      if (stat != 0) return brnRecord(pctxt, stat);
    }
    pctxt->byteIndex = 0;
  }
  /* A write of at least bufSize bytes, or one with no buffer, goes straight to the stream. */
  if (count < pctxt->bufSize && pctxt->bufData != NULL) {
    memcpy(pctxt->bufData + pctxt->byteIndex, data, count);
    pctxt->byteIndex += count;
    return 0;
  }
  stat = rtStreamWrite(pctxt, data, count);
  if (stat != 0) return brnRecord(pctxt, stat);
  return 0;
}

int rtStreamBufFlush(ASN1CTXT* pctxt) {
  ASN1Stream* stream = pctxt != NULL ? pctxt->stream : NULL;
  int32_t stat;
  /* Passes if either flag is set. */
  if (stream == NULL || !(stream->flags & (ASN1STREAM_BUFFERED | ASN1STREAM_WRITE))) {
    return brnRecord(pctxt, ASN1STAT_BAD_PARAM);
  }
  if (pctxt->byteIndex == 0) return rtStreamFlush(pctxt);
  if (stream->write == NULL) return brnRecord(pctxt, ASN1STAT_NOT_INIT);
  stat = stream->write(stream, pctxt->bufData, pctxt->byteIndex);
  /* byteIndex is only reset after a successful write, so a later flush sends the same bytes again. */
  if (stat != 0) return brnRecord(pctxt, stat);
  pctxt->byteIndex = 0;
  return rtStreamFlush(pctxt);
}

int rtStreamBufClose(ASN1CTXT* pctxt) {
  ASN1Stream* stream = pctxt != NULL ? pctxt->stream : NULL;
  if (stream == NULL) return brnRecord(pctxt, ASN1STAT_BAD_PARAM);
  /* Buffered or writing streams are drained first; read-only ones are just closed. */
  if (stream->flags & (ASN1STREAM_BUFFERED | ASN1STREAM_WRITE)) {
    int stat = rtStreamBufFlush(pctxt);
    if (stat != 0) return brnRecord(pctxt, stat);
    return rtStreamClose(pctxt);
  }
  if (stream->flags & ASN1STREAM_READ) return rtStreamClose(pctxt);
  return brnRecord(pctxt, ASN1STAT_NOT_INIT);
}

int rtStreamRelease(ASN1CTXT* pctxt) {
  if (pctxt == NULL || pctxt->stream == NULL) return 0;
  /* Only the record is freed; close is not called. The pointer is cleared, so a second release
     returns 0. */
  rtMemHeapFreePtr(&pctxt->valueHeap, pctxt->stream);
  pctxt->stream = NULL;
  return 0;
}
