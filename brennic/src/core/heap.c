/* The memory heap: a reference-counted list of blocks, one allocator call per block.
 *
 * Each block is [Asn1HeapBlock header][caller's memory]. The newest block is the heap's head; a
 * block is unlinked through its own links, so an early free costs no search. The header holds the
 * two links only: every byte it adds moves small requests into larger malloc size classes, which
 * shows in the cost of allocation. */
#include <stdlib.h>
#include <string.h>

#include "core/core_internal.h"

#ifdef BRENNIC_ALLOC_HOOK
/* The allocation-failure switch of the test build. Counting starts when it is armed; the first
 * `skip` allocations then succeed, the next `count` fail (count < 0: every later one). The tests
 * drive it from one thread. */
static int g_hookArmed = 0;
static long g_hookSkip = 0;
static long g_hookCount = 0;
static long g_hookMade = 0;
static long g_hookFailed = 0;
static long g_hookLive = 0;
static int g_hookFirstStatus = 0;

int brnAllocRefused(void) {
  if (!g_hookArmed) return 0;
  g_hookMade++;
  if (g_hookSkip > 0) {
    g_hookSkip--;
    return 0;
  }
  if (g_hookCount == 0) return 0;
  if (g_hookCount > 0) g_hookCount--;
  g_hookFailed++;
  return 1;
}

BRENNIC_API void brnTestAllocArm(long skip, long count) {
  g_hookFirstStatus = 0;
  g_hookSkip = skip;
  g_hookCount = count;
  g_hookMade = 0;
  g_hookFailed = 0;
  g_hookArmed = 1;
}

BRENNIC_API void brnTestAllocDisarm(void) { g_hookArmed = 0; }

BRENNIC_API long brnTestAllocMade(void) { return g_hookMade; }

BRENNIC_API long brnTestAllocFailed(void) { return g_hookFailed; }

BRENNIC_API int brnTestAllocArmed(void) { return g_hookArmed; }

void brnTestNoteStatus(int status) {
  if (g_hookArmed && g_hookFailed > 0 && g_hookFirstStatus == 0 && status < 0)
    g_hookFirstStatus = status;
}

/* The first failure status recorded after the switch refused an allocation, 0 for none. */
BRENNIC_API int brnTestAllocFirstStatus(void) { return g_hookFirstStatus; }

/* Blocks obtained from the allocator table and not yet given back. */
BRENNIC_API long brnTestAllocLive(void) { return g_hookLive; }
#endif

static void* brnStdAlloc(void* userPtr, size_t nbytes) {
  (void)userPtr;
  void* mem;
  if (brnAllocRefused()) return NULL;
  mem = malloc(nbytes);
#ifdef BRENNIC_ALLOC_HOOK
  if (mem != NULL) g_hookLive++;
#endif
  return mem;
}

static void brnStdFree(void* userPtr, void* mem) {
  (void)userPtr;
#ifdef BRENNIC_ALLOC_HOOK
  if (mem != NULL) g_hookLive--;
#endif
  free(mem);
}

/* Resizes a block that brnStdAlloc gave out; the failure switch covers it too. */
static void* brnStdRealloc(void* mem, size_t nbytes) {
  if (brnAllocRefused()) return NULL;
  return realloc(mem, nbytes);
}

/* The library's allocator table. Nothing replaces it. */
static const Asn1AllocFuncs g_allocFuncs = {brnStdAlloc, brnStdFree};

void* brnRawAlloc(size_t nbytes) { return g_allocFuncs.alloc(NULL, nbytes); }

void brnRawFree(void* mem) { g_allocFuncs.free(NULL, mem); }

/* The memory after the header keeps malloc's alignment: two pointers are 16 bytes on 64-bit
 * targets and 8 on 32-bit ones, where malloc aligns to 8. */
typedef char
    brn_heap_header_is_aligned[(sizeof(Asn1HeapBlock) % (2 * sizeof(void*))) == 0 ? 1 : -1];

int rtMemHeapCreate(Asn1HeapRecord** ppHeap, void* userPtr) {
  Asn1HeapRecord* heap;
  if (ppHeap == NULL) return ASN1STAT_BAD_PARAM;
  heap = (Asn1HeapRecord*)g_allocFuncs.alloc(userPtr, sizeof(Asn1HeapRecord));
  if (heap == NULL) return ASN1STAT_NO_MEMORY;
  memset(heap, 0, sizeof(*heap));
  heap->blockSize = 4096;
  heap->refCount = 1;
  heap->flags = ASN1HEAP_OWNREC;
  heap->userPtr = userPtr;
  *ppHeap = heap;
  return 0;
}

void* brnHeapAlloc(Asn1HeapRecord** ppHeap, size_t nbytes) {
  Asn1HeapRecord* heap;
  Asn1HeapBlock* block;
  if (ppHeap == NULL || nbytes > (size_t)BRN_HEAP_MAX_SIZE + 64) return NULL;
  if (*ppHeap == NULL && rtMemHeapCreate(ppHeap, NULL) != 0) return NULL;
  heap = *ppHeap;
  block = (Asn1HeapBlock*)g_allocFuncs.alloc(heap->userPtr, sizeof(Asn1HeapBlock) + nbytes);
  if (block == NULL) return NULL;
  block->prev = NULL;
  block->next = heap->head;
  if (heap->head != NULL) {
    heap->head->prev = block;
  } else {
    heap->tail = block;
  }
  heap->head = block;
  return block + 1;
}

void* rtMemHeapAlloc(Asn1HeapRecord** ppHeap, int32_t nbytes) {
  if (nbytes < 0) return NULL;
  return brnHeapAlloc(ppHeap, (size_t)nbytes);
}

void* rtMemHeapAllocZ(Asn1HeapRecord** ppHeap, int32_t nbytes) {
  void* mem = rtMemHeapAlloc(ppHeap, nbytes);
  if (mem != NULL) memset(mem, 0, (size_t)nbytes);
  return mem;
}

void* rtMemHeapAllocZ_ELEMDNODE(Asn1HeapRecord** ppHeap, int32_t nbytes) {
  size_t total;
  unsigned char* mem;
  if (nbytes < 0) return NULL;
  total = sizeof(_Asn1RTDListNode) + (size_t)nbytes;
  mem = (unsigned char*)brnHeapAlloc(ppHeap, total);
  if (mem == NULL) return NULL;
  memset(mem, 0, total);
  return mem + sizeof(_Asn1RTDListNode);
}

void rtMemHeapFreePtr(Asn1HeapRecord** ppHeap, void* pMem) {
  Asn1HeapRecord* heap;
  Asn1HeapBlock* block;
  if (pMem == NULL || ppHeap == NULL || *ppHeap == NULL) return;
  heap = *ppHeap;
  block = (Asn1HeapBlock*)pMem - 1;
  if (block->next != NULL) {
    block->next->prev = block->prev;
  } else {
    heap->tail = block->prev;
  }
  if (block->prev != NULL) {
    block->prev->next = block->next;
  } else {
    heap->head = block->next;
  }
  g_allocFuncs.free(heap->userPtr, block);
}

/* The table's allocator is malloc, so a block is resized with realloc: it keeps the contents,
 * often grows in place, and leaves the block untouched when it fails. The block keeps its place
 * in the list; only its neighbours' links (or the heap's ends) follow it when it moves. */
void* rtMemHeapRealloc(Asn1HeapRecord** ppHeap, void* pOld, int32_t nbytes) {
  Asn1HeapRecord* heap;
  Asn1HeapBlock* block;
  if (ppHeap == NULL || *ppHeap == NULL || nbytes < 0) return NULL;
  if (pOld == NULL) return brnHeapAlloc(ppHeap, (size_t)nbytes);
  heap = *ppHeap;
  block = (Asn1HeapBlock*)brnStdRealloc((Asn1HeapBlock*)pOld - 1,
                                        sizeof(Asn1HeapBlock) + (size_t)nbytes);
  if (block == NULL) return NULL;
  if (block->next != NULL) {
    block->next->prev = block;
  } else {
    heap->tail = block;
  }
  if (block->prev != NULL) {
    block->prev->next = block;
  } else {
    heap->head = block;
  }
  return block + 1;
}

int rtMemHeapCheckPtr(Asn1HeapRecord** ppHeap, const void* pMem) {
  (void)ppHeap;
  (void)pMem;
  return 1;
}

void rtMemHeapRelease(Asn1HeapRecord** ppHeap) {
  Asn1HeapRecord* heap;
  Asn1HeapBlock* block;
  if (ppHeap == NULL || *ppHeap == NULL) return;
  heap = *ppHeap;
  /* "!= 0" rather than "> 0": a count driven below zero by an extra release keeps the heap
   * (a leak) instead of freeing it a second time. */
  if (--heap->refCount != 0) return;
  /* Oldest first: the allocator takes blocks back fastest in the order it gave them out. */
  block = heap->tail;
  while (block != NULL) {
    Asn1HeapBlock* newer = block->prev;
    g_allocFuncs.free(heap->userPtr, block);
    block = newer;
  }
  heap->head = NULL;
  heap->tail = NULL;
  if (heap->flags & ASN1HEAP_OWNREC) g_allocFuncs.free(heap->userPtr, heap);
  *ppHeap = NULL;
}

void rtMemHeapAddRef(Asn1HeapRecord** ppHeap) {
  if (ppHeap != NULL && *ppHeap != NULL) (*ppHeap)->refCount++;
}

int rtMemHeapMarkSaved(Asn1HeapRecord** ppHeap) {
  (void)ppHeap;
  return 0;
}

Asn1HeapBlock* brnHeapFindBlock(const Asn1HeapRecord* heap, const void* mem) {
  Asn1HeapBlock* block;
  if (heap == NULL || mem == NULL) return NULL;
  for (block = heap->head; block != NULL; block = block->next) {
    if ((const void*)(block + 1) == mem) return block;
  }
  return NULL;
}
