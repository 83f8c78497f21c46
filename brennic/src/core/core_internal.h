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

/* A block's back link is stored with its lowest bit set: the word just in front of the memory of
 * every block is odd, which tells a block's memory from the element of a node/element pair (in
 * front of which lies the node's back link, a real pointer). */
#define BRN_BLOCK_MARK ((uintptr_t)1)

static inline Asn1HeapBlock* brnBlockPrev(const Asn1HeapBlock* block) {
  return (Asn1HeapBlock*)((uintptr_t)block->prev & ~BRN_BLOCK_MARK);
}

static inline void brnSetBlockPrev(Asn1HeapBlock* block, Asn1HeapBlock* prev) {
  block->prev = (Asn1HeapBlock*)((uintptr_t)prev | BRN_BLOCK_MARK);
}

/* rtMemHeapAllocZ_ELEMDNODE's block: [pair word][node][element]. Two pointers of block header
 * plus the word in front of the node put the element on malloc's alignment (the node is three
 * pointers), and the node still lies directly in front of the element.
 *
 * The pair word holds the node's own address, which marks the pair (in front of any other node
 * lies its block's marked back link, never an address inside the block itself), and in its two
 * low bits which halves have been given back: the node (by a list free) and the element (by a
 * list free or rtMemHeapFreePtr). The block goes back when both have, so that an element moved to
 * another node or list, or a node given another element, never takes the other half with it. */
#define BRN_ELEMNODE_PAD sizeof(void*)
#define BRN_PAIR_NODE_FREED ((uintptr_t)1)
#define BRN_PAIR_ELEM_FREED ((uintptr_t)2)
#define BRN_PAIR_FLAGS ((uintptr_t)3)

/* 1 when the node (taken from a heap) was allocated together with an element, whatever element
 * its data points to now. */
static inline int brnIsElemNode(const _Asn1RTDListNode* node) {
  return (((const uintptr_t*)node)[-1] & ~BRN_PAIR_FLAGS) == (uintptr_t)node;
}

/* 1 when mem, the memory of a heap block or the element of a node/element pair, is the latter. */
static inline int brnIsPairElement(const void* mem) {
  return (((const uintptr_t*)mem)[-1] & BRN_BLOCK_MARK) == 0;
}

/* The heap memory of a node allocated with its element: the start of the pair's block. */
static inline void* brnElemNodeBlock(_Asn1RTDListNode* node) {
  return (unsigned char*)node - BRN_ELEMNODE_PAD;
}

/* Notes that one half of a node/element pair (BRN_PAIR_NODE_FREED or BRN_PAIR_ELEM_FREED) is
 * given back, and gives the pair's block back to the heap once both halves are. */
void brnReleasePairHalf(Asn1HeapRecord** ppHeap, _Asn1RTDListNode* node, uintptr_t half);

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
