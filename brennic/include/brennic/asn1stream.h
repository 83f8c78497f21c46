/* Byte streams attached to a context.
 *
 * A context may carry one stream record: four functions (read, write, flush, close), direction
 * flags and a byte counter. The library provides no stream functions of its own: whoever opens a
 * stream on a file, a socket or memory calls rtStreamInit (or rtStreamBufInit) and then fills the
 * functions, its device fields and the direction flags into ctxt->stream.
 *
 * In buffered mode (rtStreamBufInit) the context's own message buffer (bufData, byteIndex,
 * bufSize) collects written bytes until they are passed to the write function in one call.
 *
 * All functions take the context first and return a status (0 on success). A failure that a
 * function detects itself is recorded in the context's error information (set-if-empty); the
 * results of the stream's own functions are passed through unchanged. */
#ifndef BRENNIC_ASN1STREAM_H
#define BRENNIC_ASN1STREAM_H

#include <brennic/asn1context.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stream flags. */
#define ASN1STREAM_READ 0x0001     /* open for reading */
#define ASN1STREAM_WRITE 0x0002    /* open for writing */
#define ASN1STREAM_BUFFERED 0x8000 /* writes collect in the message buffer (rtStreamBufInit) */

/* Size of the message buffer of a buffered stream. */
#define ASN1STREAM_BUFSIZE 1024

typedef struct ASN1Stream ASN1Stream;

/* Reads up to size bytes; a positive result is the number read, 0 or a negative status else. */
typedef int32_t (*ASN1StreamReadFunc)(ASN1Stream* pStream, uint8_t* buffer, uint32_t size);
/* Writes all count bytes; 0 on success, a negative status on failure. */
typedef int32_t (*ASN1StreamWriteFunc)(ASN1Stream* pStream, const uint8_t* data, uint32_t count);
/* Pushes out what the stream holds; a status. */
typedef int32_t (*ASN1StreamFlushFunc)(ASN1Stream* pStream);
/* Ends the stream; a status. */
typedef int32_t (*ASN1StreamCloseFunc)(ASN1Stream* pStream);

struct ASN1Stream {
  ASN1StreamReadFunc read;
  ASN1StreamWriteFunc write;
  ASN1StreamFlushFunc flush;
  ASN1StreamCloseFunc close;
  void* devHandle; /* the opener's own data (a handle and the like); not touched by the library */
  void* devData;
  uint32_t bufSize; /* ASN1STREAM_BUFSIZE after rtStreamBufInit */
  uint32_t ioBytes; /* bytes read or written through rtStreamRead and rtStreamWrite */
  uint16_t flags;   /* ASN1STREAM_READ, ASN1STREAM_WRITE, ASN1STREAM_BUFFERED */
};

/* Gives the context a zeroed stream record from its valueHeap (a record held before is not
 * released). Returns 0. When the record cannot be allocated it returns ASN1STAT_NO_MEMORY
 * (recorded) and leaves ctxt->stream null, so that later stream operations report
 * ASN1STAT_NOT_INIT or ASN1STAT_BAD_PARAM. */
BRENNIC_API int rtStreamInit(ASN1CTXT* pctxt);

/* rtStreamInit, then a dynamic message buffer of ASN1STREAM_BUFSIZE bytes, the record's bufSize
 * and the ASN1STREAM_BUFFERED flag. Returns 0 or the status of rtInitContextBuffer (recorded);
 * ASN1STAT_NO_MEMORY (recorded) when the record itself could not be allocated. */
BRENNIC_API int rtStreamBufInit(ASN1CTXT* pctxt);

/* read(record, buffer, size) when the stream has a read function and is open for reading; a
 * positive result is added to ioBytes. Returns the read function's result, or ASN1STAT_NOT_INIT
 * (recorded). */
BRENNIC_API int rtStreamRead(ASN1CTXT* pctxt, uint8_t* buffer, uint32_t size);

/* write(record, data, count) when the stream has a write function and is open for writing; a
 * non-negative result adds count to ioBytes. Returns the write function's result, or
 * ASN1STAT_NOT_INIT (recorded). */
BRENNIC_API int rtStreamWrite(ASN1CTXT* pctxt, const uint8_t* data, uint32_t count);

/* The flush function's result (0 without one) for a stream open for writing; ASN1STAT_BAD_PARAM
 * (recorded) without a record or when not open for writing. */
BRENNIC_API int rtStreamFlush(ASN1CTXT* pctxt);

/* Closes the stream: a writable stream is flushed first (a failing flush is returned and the
 * stream stays open), then the flags are cleared and the close function's result is returned.
 * ASN1STAT_NOT_INIT (recorded) without a record, without a close function or when open in
 * neither direction. */
BRENNIC_API int rtStreamClose(ASN1CTXT* pctxt);

/* The I/O byte counter, or ASN1STAT_NOT_INIT (recorded) without a record. */
BRENNIC_API int rtStreamGetIOBytes(ASN1CTXT* pctxt);

/* Buffered write: bytes collect in the message buffer; when they would not fit, the buffered bytes
 * go to rtStreamWrite first; a write of at least bufSize bytes goes to rtStreamWrite directly.
 * Returns 0 or the failing status; ASN1STAT_BAD_PARAM (recorded) for null data with count > 0. */
BRENNIC_API int rtStreamBufWrite(ASN1CTXT* pctxt, const uint8_t* data, uint32_t count);

/* Passes the buffered bytes to the write function (ioBytes is not raised on this path), empties
 * the buffer, then rtStreamFlush. ASN1STAT_BAD_PARAM (recorded) without a record or when the
 * stream is neither buffered nor writable; ASN1STAT_NOT_INIT (recorded) with bytes to pass and no
 * write function. */
BRENNIC_API int rtStreamBufFlush(ASN1CTXT* pctxt);

/* rtStreamBufFlush then rtStreamClose for a buffered or writable stream; rtStreamClose for one
 * open for reading only. ASN1STAT_BAD_PARAM (recorded) without a record, ASN1STAT_NOT_INIT
 * (recorded) when open in no direction and not buffered. */
BRENNIC_API int rtStreamBufClose(ASN1CTXT* pctxt);

/* Gives the record back to the valueHeap and sets ctxt->stream to null. Returns 0. */
BRENNIC_API int rtStreamRelease(ASN1CTXT* pctxt);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1STREAM_H */
