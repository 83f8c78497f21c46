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
