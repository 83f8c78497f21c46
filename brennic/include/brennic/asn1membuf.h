/* Growable memory buffer.
 *
 * An ASN1MemBuf is a byte buffer whose memory comes from a context's value heap. Callers append
 * bytes or filler to its end and read back the valid part, the bytes from startIndex up to
 * usedLength. It grows in whole segments: allocSize is always a multiple of segSize, so a caller
 * appending small pieces picks a segment size that bounds the number of reallocations.
 * Invariant: startIndex <= usedLength <= allocSize.
 *
 * The only failure is an allocation failure, ASN1STAT_NO_MEMORY: the buffer then keeps its memory,
 * its contents and usedLength exactly as before. Nothing is recorded in the context. A buffer can
 * hold at most 2^31 - 1 bytes (the heap's size limit); growth beyond that fails the same way. */
#ifndef BRENNIC_ASN1MEMBUF_H
#define BRENNIC_ASN1MEMBUF_H

#include <brennic/asn1context.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Segment size used when a buffer was initialised with a segment size of 0. */
#define ASN1MEMBUF_DEFAULT_SEGSIZE 1024

typedef struct ASN1MemBuf {
  ASN1CTXT* ctxt;      /* the context whose valueHeap holds the memory */
  uint32_t segSize;    /* growth granule (0 is taken as ASN1MEMBUF_DEFAULT_SEGSIZE) */
  uint32_t startIndex; /* offset of the first valid byte */
  uint32_t usedLength; /* offset just past the last valid byte; new bytes go here */
  uint32_t allocSize;  /* bytes allocated at data */
  uint8_t* data;       /* the memory, null until the first growth */
  uint8_t isDynamic;   /* 1 when data belongs to the value heap and may be reallocated */
} ASN1MemBuf;

/* Binds the buffer to the context with the given segment size; allocates nothing. Returns 0. */
BRENNIC_API int rtMemBufInit(ASN1CTXT* pctxt, ASN1MemBuf* pMemBuf, uint32_t segsize);

/* Gives dynamic memory back to the value heap and leaves the buffer empty (data null, all sizes
 * 0), bound to the same context and segment size: a second free does nothing and a later append
 * starts a new block. Memory that is not the heap's (isDynamic 0) is left alone. */
BRENNIC_API void rtMemBufFree(ASN1MemBuf* pMemBuf);

/* Empties the buffer (usedLength and startIndex 0); the memory stays for reuse. Returns 0. */
BRENNIC_API int rtMemBufReset(ASN1MemBuf* pMemBuf);

/* Appends nbytes from pdata. With a null pdata the room is reserved but usedLength does not move.
 * nbytes 0 returns 0 at once. Returns 0 or ASN1STAT_NO_MEMORY. */
BRENNIC_API int rtMemBufAppend(ASN1MemBuf* pMemBuf, const uint8_t* pdata, uint32_t nbytes);

/* Makes room for nbytes more bytes past usedLength, growing allocSize to the smallest multiple of
 * the segment size that holds them. Dynamic memory is reallocated (contents kept); memory that is
 * not the heap's (isDynamic 0) is copied into a new heap block, which the buffer then owns.
 * Returns 0 or ASN1STAT_NO_MEMORY (data, its contents and allocSize unchanged). */
BRENNIC_API int rtMemBufPreAllocate(ASN1MemBuf* pMemBuf, uint32_t nbytes);

/* Appends nbytes bytes of the value. Returns 0 or ASN1STAT_NO_MEMORY. */
BRENNIC_API int rtMemBufSet(ASN1MemBuf* pMemBuf, uint8_t value, uint32_t nbytes);

/* The first valid byte (data + startIndex; null for a buffer without memory). When length is not
 * null, usedLength - startIndex is stored there. */
BRENNIC_API uint8_t* rtMemBufGetData(const ASN1MemBuf* pMemBuf, int32_t* length);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1MEMBUF_H */
