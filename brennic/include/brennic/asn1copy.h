/* Value copies and message buffer checks.
 *
 * The copy functions make deep copies of decoded values with memory from the context's valueHeap.
 * They return an 8-bit boolean: 1 on success, 0 for a missing argument, an allocation failure or
 * (for the two fixed-array copies) a zero count. The destination's old memory is neither freed
 * nor reused. Nothing is recorded in the context.
 *
 * rtCheckBuffer and rtWriteBytes make room in the context's message buffer and append to it,
 * growing a dynamic buffer or flushing an attached stream; their failures are recorded in the
 * context's error information (set-if-empty). */
#ifndef BRENNIC_ASN1COPY_H
#define BRENNIC_ASN1COPY_H

#include <brennic/asn1charstr.h>
#include <brennic/asn1context.h>
#include <brennic/asn1list.h>
#include <brennic/asn1oid.h>
#include <brennic/asn1values.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copies (numbits + 7) / 8 bytes into the caller's array and numbits into *pDestBits. With
 * numbits 0 the 0 is stored and the result is 0. pctxt is not used. */
BRENNIC_API uint8_t rtCopyBitStr(ASN1CTXT* pctxt, uint32_t numbits, const uint8_t* pSrc,
                                 uint32_t* pDestBits, uint8_t* pDest);

/* Copies numocts bytes into the caller's array and numocts into *pDestOcts. With numocts 0 the 0
 * is stored and the result is 0. pctxt is not used. */
BRENNIC_API uint8_t rtCopyOctStr(ASN1CTXT* pctxt, uint32_t numocts, const uint8_t* pSrc,
                                 uint32_t* pDestOcts, uint8_t* pDest);

/* Copies the count and, into new memory, the (bitLength + 7) / 8 or length bytes; an empty value
 * gives a null data pointer. */
BRENNIC_API uint8_t rtCopyDynBitStr(ASN1CTXT* pctxt, const ASN1DynBitStr* pSrc,
                                    ASN1DynBitStr* pDest);
BRENNIC_API uint8_t rtCopyDynOctStr(ASN1CTXT* pctxt, const ASN1DynOctStr* pSrc,
                                    ASN1DynOctStr* pDest);
BRENNIC_API uint8_t rtCopyOpenType(ASN1CTXT* pctxt, const ASN1OpenType* pSrc, ASN1OpenType* pDest);

/* A copy of the zero-terminated text, terminator included, in *ppDest (null on failure). */
BRENNIC_API uint8_t rtCopyCharStr(ASN1CTXT* pctxt, const char* pSrc, char** ppDest);

/* Copies charCount and the units into new memory; charCount 0 gives a null data pointer. */
BRENNIC_API uint8_t rtCopy16BitCharStr(ASN1CTXT* pctxt, const Asn116BitCharString* pSrc,
                                       Asn116BitCharString* pDest);
BRENNIC_API uint8_t rtCopy32BitCharStr(ASN1CTXT* pctxt, const Asn132BitCharString* pSrc,
                                       Asn132BitCharString* pDest);

/* Copies count and the first count arcs into the destination record. A count above the record's
 * capacity (ASN1OBJID_MAXARCS) gives 0 and changes nothing. pctxt is not used. */
BRENNIC_API uint8_t rtCopyOID(ASN1CTXT* pctxt, const ASN1OBJID* pSrc, ASN1OBJID* pDest);

/* Makes pDest a new list of copies (new ASN1OpenType records, new bytes) of the non-null open-type
 * elements of pSrc, in order; pDest's old nodes are not freed. On an allocation failure the
 * result is 0 and pDest keeps the copies appended so far. */
BRENNIC_API uint8_t rtCopyOpenTypeExt(ASN1CTXT* pctxt, const _Asn1RTDList* pSrc,
                                      _Asn1RTDList* pDest);

/* Makes sure nbytes more bytes fit at byteIndex: flushes an attached stream, or grows a dynamic
 * buffer by max(nbytes, 16384) bytes (contents kept).
 * RETURN VALUES
 *   0                       the bytes fit
 *   ASN1STAT_BUF_OVERFLOW   a caller's buffer is full (or a dynamic one would pass 2^31 - 1 bytes)
 *   ASN1STAT_NO_MEMORY      growth failed; the context keeps its old buffer and bufSize
 *   other                   the status of flushing the stream
 * Every failure is recorded in the context (set-if-empty). */
BRENNIC_API int rtCheckBuffer(ASN1CTXT* pctxt, uint32_t nbytes);

/* Appends nbytes to the message buffer (through rtStreamBufWrite when a stream is attached).
 * nbytes 0 returns 0 and touches nothing. Returns 0 or the status of rtCheckBuffer or the stream
 * write (recorded); ASN1STAT_BAD_PARAM (recorded) for null data with nbytes > 0. */
BRENNIC_API int rtWriteBytes(ASN1CTXT* pctxt, const uint8_t* pdata, uint32_t nbytes);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1COPY_H */
