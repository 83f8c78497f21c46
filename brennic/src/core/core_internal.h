/* Helpers shared by the core's sources; not exported. */
#ifndef BRENNIC_CORE_INTERNAL_H
#define BRENNIC_CORE_INTERNAL_H

#include <brennic/asn1context.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Largest size the heap hands out: sizes are 32-bit signed. */
#define BRN_HEAP_MAX_SIZE 0x7fffffffU

/* Allocates nbytes (up to BRN_HEAP_MAX_SIZE plus a small header) from the slot's heap, creating
 * the heap when the slot is empty. Null on failure. */
void* brnHeapAlloc(Asn1HeapRecord** ppHeap, size_t nbytes);

/* The header of mem's block when the heap currently holds that block, else null. Compares
 * addresses only, so it is safe for pointers whose block was given back already or that belong to
 * another heap. Walks the heap's blocks. */
Asn1HeapBlock* brnHeapFindBlock(const Asn1HeapRecord* heap, const void* mem);

/* Old size for brnHeapResize when the caller does not know it. */
#define BRN_SIZE_UNKNOWN ((size_t)-1)

/* Resizes the block mem (oldSize bytes, or BRN_SIZE_UNKNOWN) to nbytes, keeping its contents up to
 * the smaller size; a null mem is a plain allocation. Null on failure, the old block then intact.
 * A block that another heap holds at one of its ends stays there: the result is a new block. */
void* brnHeapResize(Asn1HeapRecord** ppHeap, void* mem, size_t oldSize, size_t nbytes);

/* 1 when the block mem can be unlinked, resized in place or given back through the heap without
 * touching another heap's record: it is a block of this heap, or one in the middle of another
 * heap's list. Constant time. 0 for null arguments. */
int brnHeapCanUnlink(const Asn1HeapRecord* heap, const void* mem);

/* Moves the block mem from one heap's list to the head of another's, when brnHeapCanUnlink(from,
 * mem); otherwise, or for null or equal heaps, nothing happens. Both heaps use the library's
 * allocator table, so the block can be given back through either. */
void brnHeapMoveBlock(Asn1HeapRecord* from, Asn1HeapRecord* to, void* mem);

/* rtMemHeapAllocZ_ELEMDNODE's block: [self pointer][node][element]. Two pointers of block header
 * plus the pointer in front of the node put the element on malloc's alignment (the node is three
 * pointers), and the node still lies directly in front of the element. The self pointer holds the
 * node's own address and marks the pair: in front of any other node lies its block header's prev
 * link, which never points into the block itself. */
#define BRN_ELEMNODE_PAD sizeof(void*)

/* 1 when the node (taken from a heap) was allocated together with an element, whatever element
 * its data points to now. */
static inline int brnIsElemNode(const _Asn1RTDListNode* node) {
  return ((const void* const*)node)[-1] == (const void*)node;
}

/* The heap memory of a node allocated with its element: the start of the pair's block. */
static inline void* brnElemNodeBlock(_Asn1RTDListNode* node) {
  return (unsigned char*)node - BRN_ELEMNODE_PAD;
}

/* Memory from the allocator table for records that belong to no heap. */
void* brnRawAlloc(size_t nbytes);
void brnRawFree(void* mem);

/* 1 when the test build's allocation-failure switch refuses the allocation about to be made; every
 * allocation of the library asks it first, the C++ objects the library creates included. Always 0
 * outside that build. */
#ifdef BRENNIC_ALLOC_HOOK
int brnAllocRefused(void);
/* Notes a failure status recorded in a context after the switch has refused an allocation. */
void brnTestNoteStatus(int status);
#else
#define brnAllocRefused() 0
#define brnTestNoteStatus(status) ((void)0)
#endif

/* Records status in the context by the set-if-empty rule and returns it; a null or uninitialised
 * context records nothing. */
int brnRecord(ASN1CTXT* pctxt, int status);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_CORE_INTERNAL_H */
