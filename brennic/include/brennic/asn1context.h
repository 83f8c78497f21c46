/* The context record, memory heaps and the allocator table.
 *
 * Every function of the library works through an ASN1CTXT that the caller owns: rtInitContext
 * first, then any number of encode, decode and allocation calls, rtFreeContext last.
 *
 * The memory heap is the library's only allocator: a reference-counted list of blocks, each one
 * allocation of the standard malloc with a small header in front. Memory taken from a heap may be
 * given back block by block, but normally it accumulates and goes all at once when the heap's
 * last reference is released (usually by rtFreeContext). Pointers into a released heap dangle.
 *
 * Heap functions take a heap slot: the address of a pointer to an Asn1HeapRecord, such as
 * &ctxt->valueHeap, or &ctxt->msgHeap. Allocation functions report failure by a null result only
 * and record nothing in any context.
 *
 * A context, its heaps and everything allocated from them belong to one thread at a time; the
 * reference counts are plain integers. Distinct contexts with distinct heaps may be used on
 * different threads. */
#ifndef BRENNIC_ASN1CONTEXT_H
#define BRENNIC_ASN1CONTEXT_H

#include <brennic/asn1list.h>
#include <brennic/asn1status.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef BRENNIC_ASN1CTXT_DECLARED
#define BRENNIC_ASN1CTXT_DECLARED
typedef struct ASN1CTXT ASN1CTXT;
#endif

struct ASN1Stream; /* <brennic/asn1stream.h> */

/* Value of initMarker while a context is initialised. */
#define ASN1CTXT_MARKER 0x1aa2a34aU
/* Context flag: rtFreeContext leaves a dynamic message buffer to the heap instead of freeing it. */
#define ASN1FLAG_KEEPBUF 0x100
/* Heap flag: the heap record was allocated by rtMemHeapCreate and goes with the heap. */
#define ASN1HEAP_OWNREC 0x10000000U

/* The allocator table: every heap record and every block is obtained and given back through it.
 * The library's table maps the two functions to malloc and free and ignores userPtr; a block is
 * resized (rtMemHeapRealloc) with realloc, the same allocator's. */
typedef struct Asn1AllocFuncs {
  void* (*alloc)(void* userPtr, size_t nbytes);
  void (*free)(void* userPtr, void* mem);
} Asn1AllocFuncs;

/* Header in front of the memory of every allocation: the block's two links and nothing else, so
 * that each allocation costs malloc only 16 bytes more (on 64-bit targets). The pointer handed out
 * is the address just past it. */
typedef struct Asn1HeapBlock {
  struct Asn1HeapBlock* next; /* next older block, null for the oldest */
  /* Next newer block, null for the newest (the head), stored with its lowest bit set: that mark
   * tells the memory of a block from the element of a node/element pair (whose node's back link
   * lies in front of it). Clear the bit before following the link. */
  struct Asn1HeapBlock* prev;
} Asn1HeapBlock;

typedef struct Asn1HeapRecord {
  Asn1HeapBlock* head; /* the newest block; null for an empty heap */
  Asn1HeapBlock* tail; /* the oldest block, null for an empty heap (the heap's own bookkeeping:
                          a free checks it to tell this heap's oldest block from another's) */
  uint32_t blockSize;  /* 4096 at creation; recorded, not consulted */
  int32_t refCount;    /* number of slots referring to the heap; 1 at creation */
  uint32_t flags;      /* ASN1HEAP_OWNREC */
  void* userPtr;       /* first argument of both allocator functions */
} Asn1HeapRecord;

struct ASN1CTXT {
  Asn1HeapRecord* msgHeap;   /* heap of message buffers; first, so the context's address is it */
  Asn1HeapRecord* valueHeap; /* heap of values, list nodes, copies, stream records */
  /* The message buffer: these five fields form one unit (rtCopyContext copies them together). */
  uint8_t* bufData;
  uint32_t byteIndex; /* next byte to read or write */
  uint32_t bufSize;   /* size of the buffer in bytes */
  int16_t bitOffset;  /* bit position in the current byte; 8 is a byte boundary */
  uint8_t bufDynamic; /* 1: allocated by the runtime from msgHeap; 0: the caller's */
  /* The library's own (room no operation of the interface uses): 1 while rtCopyContext has made
   * two contexts describe this dynamic buffer. Neither then frees it nor moves it in place; it
   * goes with its heap. Cleared when the context gets a buffer of its own (rtInitContextBuffer,
   * growth in rtCheckBuffer). Callers neither set nor read it; the flag word stays theirs. */
  uint8_t bufShared;
  struct ASN1Stream* stream; /* attached stream record or null */
  Asn1ErrorInfo errInfo;     /* errInfo.status: the first failure since the last reset */
  Asn1SingleList userList1;  /* owned by the context, emptied by rtFreeContext */
  Asn1SingleList userList2;
  uint32_t initMarker; /* ASN1CTXT_MARKER while initialised, 0 after rtFreeContext */
  uint16_t flags;      /* set with rtCtxtSetFlag; the library reads ASN1FLAG_KEEPBUF only */
  void* userPtr;       /* caller's pointer given to rtInitContext */
};

/* Clears the whole record, sets the marker, creates the value heap (its allocator argument is
 * userPtr) and makes msgHeap refer to the same heap (count 2).
 * RETURN VALUES: 0; ASN1STAT_NO_MEMORY (the record then stays cleared, with the marker set);
 * ASN1STAT_BAD_PARAM for a null context. */
BRENNIC_API int rtInitContext(ASN1CTXT* pctxt, void* userPtr);

/* Gives the context a message buffer: the caller's buffer of bufsiz bytes (bufDynamic 0), or,
 * when bufaddr is null, a dynamic buffer of bufsiz bytes (16384 when bufsiz is 0) from msgHeap.
 * byteIndex becomes 0 and bitOffset 8. A dynamic buffer the context held before is not freed
 * here; it stays in the heap until the heap goes.
 * RETURN VALUES: 0; ASN1STAT_NOT_INIT for a context that is not initialised (or null);
 * ASN1STAT_NO_MEMORY when the buffer cannot be allocated (the buffer fields are then unchanged).
 * Neither failure is recorded in errInfo. */
BRENNIC_API int rtInitContextBuffer(ASN1CTXT* pctxt, uint8_t* bufaddr, uint32_t bufsiz);

/* Frees a dynamic message buffer (unless ASN1FLAG_KEEPBUF is set or the buffer is shared),
 * releases the stream record, empties both user lists, releases valueHeap then msgHeap, sets both
 * heap slots to null and clears the marker. Does nothing for a context that is not initialised,
 * so a second call is harmless.
 *
 * A buffer shared through rtCopyContext stays in its heap and goes with it, so whichever of the
 * sharing contexts is freed first, the buffer is freed exactly once and the other context does
 * not lose it while that heap lives. A buffer that is not a block of this context's message heap
 * (one the caller gave back already, say) is left alone as well. */
BRENNIC_API void rtFreeContext(ASN1CTXT* pctxt);

/* Copies the five buffer fields and flags from pSrc into pDest; both then describe one message
 * buffer. Heaps, stream, error information, lists and marker of pDest are not touched. Null
 * arguments are ignored. When the buffer is dynamic, both contexts mark it as shared (bufShared,
 * see rtFreeContext); that mark is the one change made to pSrc. */
BRENNIC_API void rtCopyContext(ASN1CTXT* pDest, ASN1CTXT* pSrc);

/* flags |= mask. No operation clears a flag. */
BRENNIC_API void rtCtxtSetFlag(ASN1CTXT* pctxt, uint16_t mask);

/* Make pctxt's valueHeap (msgHeap) refer to pSrcCtxt's, releasing the old heap and taking one
 * reference to the new one. Nothing happens when either context is null or both already share
 * the heap.
 *
 * The blocks the context itself owns move along to the new heap, so that they live as long as
 * the context and are given back to the heap that holds them: for the value heap the stream
 * record and the nodes of userList1/userList2 (while those lists belong to this context), for the
 * message heap an unshared dynamic message buffer. Other blocks taken from the old heap stay
 * there; giving one of them back through the new heap takes it out of the old one, or, when it is
 * one of the old heap's ends, leaves it to the old heap's release (see rtMemHeapFreePtr).
 *
 * A dynamic message buffer shared through rtCopyContext stays where it is while its heap lives
 * on; when the switch gives up the last reference to the heap that holds it (either slot), it
 * moves to the context's message heap, so that bufData never points into a heap that is gone.
 *
 * A source context whose slot holds no heap (one that was freed, or never initialised) has
 * nothing to share: the switch is refused, pctxt keeps its heap and every block in it, and
 * ASN1STAT_NOT_INIT is recorded in pctxt's errInfo (set-if-empty). */
BRENNIC_API void rtCtxtSetMemHeap(ASN1CTXT* pctxt, ASN1CTXT* pSrcCtxt);
BRENNIC_API void rtCtxtSetMsgMemHeap(ASN1CTXT* pctxt, ASN1CTXT* pSrcCtxt);

/* Creates a heap (count 1, ASN1HEAP_OWNREC) and stores it in the slot; a heap the slot referred
 * to before is neither released nor freed.
 * RETURN VALUES: 0; ASN1STAT_BAD_PARAM for a null slot; ASN1STAT_NO_MEMORY (slot unchanged). */
BRENNIC_API int rtMemHeapCreate(Asn1HeapRecord** ppHeap, void* userPtr);

/* nbytes of uncleared memory, in a block of its own, or null. A slot that holds no heap gets a new
 * one (caller's pointer null). A negative size gives null. */
BRENNIC_API void* rtMemHeapAlloc(Asn1HeapRecord** ppHeap, int32_t nbytes);

/* As rtMemHeapAlloc, with the memory cleared. */
BRENNIC_API void* rtMemHeapAllocZ(Asn1HeapRecord** ppHeap, int32_t nbytes);

/* One cleared allocation holding a list node directly followed by an element of nbytes; returns
 * the element (null on failure), aligned as malloc aligns. rtDListAppendNode links it without a
 * further allocation. The pair is one block with two halves that are given back apart: the node
 * by rtDListFreeAll or rtDListFreeNodes of the list that holds it, the element by
 * rtDListFreeAll of a list that holds it (whichever node that is) or by rtMemHeapFreePtr. The
 * block goes back, once, when both halves have; so an element moved to another node or list
 * stays valid until it is given back itself, and a node unlinked without being freed (or an
 * element never given back) keeps the block for the heap's release. rtMemHeapRealloc of such an
 * element gives null. */
BRENNIC_API void* rtMemHeapAllocZ_ELEMDNODE(Asn1HeapRecord** ppHeap, int32_t nbytes);

/* Resizes a block to nbytes, keeping its contents up to the smaller of the two sizes; the result
 * may be the old pointer (grown or shrunk in place) or a new one, in which case the old pointer is
 * no longer valid. A null old pointer is a plain allocation. A block that another heap holds at
 * one of its ends (taken before the context's heap was replaced) stays with that heap: the result
 * is then a new block of this heap with the contents. Returns null for a null slot, a slot
 * without a heap, a negative size or an allocation failure; the old block is then left as it is. */
BRENNIC_API void* rtMemHeapRealloc(Asn1HeapRecord** ppHeap, void* pOld, int32_t nbytes);

/* Gives one block back early, in constant time. Null pointer, null slot or empty slot: nothing
 * happens. A block of another heap is given back only to the heap that holds it: one in the middle
 * of that heap's list is taken out of it through its own links, one at either end is left to that
 * heap's release. The pointer must be a heap block that was not given back before: anything else
 * is undefined, as with free. */
BRENNIC_API void rtMemHeapFreePtr(Asn1HeapRecord** ppHeap, void* pMem);

/* Always 1: the heap cannot tell its own pointers from others. */
BRENNIC_API int rtMemHeapCheckPtr(Asn1HeapRecord** ppHeap, const void* pMem);

/* Drops one reference. The last one frees every block and the record (when ASN1HEAP_OWNREC) and
 * sets the slot to null; before that the slot keeps referring to the heap. A null or empty slot
 * is ignored. */
BRENNIC_API void rtMemHeapRelease(Asn1HeapRecord** ppHeap);

/* Adds one reference to the slot's heap, if any. */
BRENNIC_API void rtMemHeapAddRef(Asn1HeapRecord** ppHeap);

/* No effect; returns 0. */
BRENNIC_API int rtMemHeapMarkSaved(Asn1HeapRecord** ppHeap);

/* For a list of open-type values (ASN1OpenType records): gives each value's bytes back to the
 * context's valueHeap (null elements skipped), then rtDListFreeAll on the list. */
BRENNIC_API void rtMemFreeOpenSeqExt(ASN1CTXT* pctxt, _Asn1RTDList* pList);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CONTEXT_H */
