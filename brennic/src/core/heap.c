/* The memory heap: a reference-counted list of blocks, one allocator call per block.
 *
 * Each block is [Asn1HeapBlock header][caller's memory]. The newest block is the heap's head; a
 * block is unlinked through its own links, so an early free costs no search. The header holds the
 * two links only: every byte it adds moves small requests into larger malloc size classes, which
 * shows in the cost of allocation. The back link carries the block mark in its lowest bit (see
 * core_internal.h). */
#include <stdlib.h>
#include <string.h>

#include "core/core_internal.h"
#include "internal/portability.h"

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
 * targets and 8 on 32-bit ones, where malloc aligns to 8. So does the element of a node/element
 * pair, behind one more pointer and the node's three. */
typedef char
    brn_heap_header_is_aligned[(sizeof(Asn1HeapBlock) % (2 * sizeof(void*))) == 0 ? 1 : -1];
typedef char brn_elem_is_aligned
    [(BRN_ELEMNODE_PAD + sizeof(_Asn1RTDListNode)) % (2 * sizeof(void*)) == 0 ? 1 : -1];

static void linkAtHead(Asn1HeapRecord* heap, Asn1HeapBlock* block);

/* Blocks taken one after another mostly lie next to each other, in ascending order: malloc cuts
 * fresh memory upwards, and its free lists give memory back out in the order in which a release
 * (newest first) returned it. So the memory a little above a new block is where the next
 * allocations go, and the memory a little below a block being released is where the release goes
 * next. Asking for it in advance lets the processor fetch it while the current block is handled;
 * neither path can learn the next address sooner (malloc's free lists and the release walk are
 * chains of dependent loads). For 100,000 blocks of 16-64 B this brought allocation plus release
 * from 1.35 to 1.1 times the cost of malloc and free from an array. The address is computed as an
 * integer, since it may lie outside any block: a prefetch is a hint and never faults. */
#define BRN_HEAP_PREFETCH_DISTANCE 1024u

static inline void prefetchFor(uintptr_t address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch((const void*)address, 1);
#else
  (void)address;
#endif
}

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
  prefetchFor((uintptr_t)block + BRN_HEAP_PREFETCH_DISTANCE);
  linkAtHead(heap, block);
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
  total = BRN_ELEMNODE_PAD + sizeof(_Asn1RTDListNode) + (size_t)nbytes;
  mem = (unsigned char*)brnHeapAlloc(ppHeap, total);
  if (mem == NULL) return NULL;
  memset(mem, 0, total);
  /* Marks the node as one with its element; neither half given back yet. */
  *(uintptr_t*)mem = (uintptr_t)(mem + BRN_ELEMNODE_PAD);
  return mem + BRN_ELEMNODE_PAD + sizeof(_Asn1RTDListNode);
}

/* 1 when unlinking the block through its own links touches no other heap's record: a block with
 * no newer neighbour must be this heap's head, one with no older neighbour its tail. A block in
 * the middle of some heap's list passes: its neighbours are that heap's blocks, so unlinking it
 * takes it out of the heap that holds it, whichever that is. */
static int unlinksWithin(const Asn1HeapRecord* heap, const Asn1HeapBlock* block) {
  return (brnBlockPrev(block) != NULL || heap->head == block) &&
         (block->next != NULL || heap->tail == block);
}

int brnHeapCanUnlink(const Asn1HeapRecord* heap, const void* mem) {
  if (heap == NULL || mem == NULL) return 0;
  return unlinksWithin(heap, (const Asn1HeapBlock*)mem - 1);
}

static void unlinkBlock(Asn1HeapRecord* heap, Asn1HeapBlock* block) {
  Asn1HeapBlock* prev = brnBlockPrev(block);
  if (block->next != NULL) {
    brnSetBlockPrev(block->next, prev);
  } else {
    heap->tail = prev;
  }
  if (prev != NULL) {
    prev->next = block->next;
  } else {
    heap->head = block->next;
  }
}

static void linkAtHead(Asn1HeapRecord* heap, Asn1HeapBlock* block) {
  brnSetBlockPrev(block, NULL);
  block->next = heap->head;
  if (heap->head != NULL) {
    brnSetBlockPrev(heap->head, block);
  } else {
    heap->tail = block;
  }
  heap->head = block;
}

void brnHeapMoveBlock(Asn1HeapRecord* from, Asn1HeapRecord* to, void* mem) {
  Asn1HeapBlock* block;
  if (from == NULL || to == NULL || from == to || mem == NULL) return;
  block = (Asn1HeapBlock*)mem - 1;
  if (!unlinksWithin(from, block)) return;
  unlinkBlock(from, block);
  linkAtHead(to, block);
}

/* A block that another heap holds at one of its ends is left to that heap's release: unlinking it
 * here would rewrite this heap's ends. This happens when a context's heap was replaced
 * (rtCtxtSetMemHeap) after the block was taken. */
void rtMemHeapFreePtr(Asn1HeapRecord** ppHeap, void* pMem) {
  Asn1HeapRecord* heap;
  Asn1HeapBlock* block;
  if (pMem == NULL || ppHeap == NULL || *ppHeap == NULL) return;
  /* The element of a node/element pair is no block of its own: its half of the pair goes. */
  if (brnIsPairElement(pMem)) {
    brnReleasePairHalf(ppHeap, (_Asn1RTDListNode*)pMem - 1, BRN_PAIR_ELEM_FREED);
    return;
  }
  heap = *ppHeap;
  block = (Asn1HeapBlock*)pMem - 1;
  if (!unlinksWithin(heap, block)) return;
  unlinkBlock(heap, block);
  g_allocFuncs.free(heap->userPtr, block);
}

void brnReleasePairHalf(Asn1HeapRecord** ppHeap, _Asn1RTDListNode* node, uintptr_t half) {
  uintptr_t* word = (uintptr_t*)node - 1;
  uintptr_t state = *word | half;
  if ((state & BRN_PAIR_FLAGS) == BRN_PAIR_FLAGS) {
    rtMemHeapFreePtr(ppHeap, word); /* the pair's block: its back link is marked */
  } else {
    *word = state;
  }
}

/* The table's allocator is malloc, so a block is resized with realloc: it keeps the contents,
 * often grows in place, and leaves the block untouched when it fails. The block keeps its place
 * in the list; only its neighbours' links (or the heap's ends) follow it when it moves.
 * A block that another heap holds at one of its ends cannot follow it there: its contents
 * (oldSize bytes, or as many as the allocator says the block holds) go to a new block of this
 * heap, and the old one stays with its own heap. */
void* brnHeapResize(Asn1HeapRecord** ppHeap, void* pOld, size_t oldSize, size_t nbytes) {
  Asn1HeapRecord* heap;
  Asn1HeapBlock* block;
  if (ppHeap == NULL || *ppHeap == NULL || nbytes > (size_t)BRN_HEAP_MAX_SIZE) return NULL;
  if (pOld == NULL) return brnHeapAlloc(ppHeap, nbytes);
  /* The element of a node/element pair cannot be moved apart from its node. */
  if (brnIsPairElement(pOld)) return NULL;
  heap = *ppHeap;
  block = (Asn1HeapBlock*)pOld - 1;
  if (!unlinksWithin(heap, block)) {
    void* mem = brnHeapAlloc(ppHeap, nbytes);
    if (mem == NULL) return NULL;
    if (oldSize == BRN_SIZE_UNKNOWN) oldSize = brnAllocatedSize(block) - sizeof(Asn1HeapBlock);
    memcpy(mem, pOld, oldSize < nbytes ? oldSize : nbytes);
    return mem;
  }
  block = (Asn1HeapBlock*)brnStdRealloc(block, sizeof(Asn1HeapBlock) + nbytes);
  if (block == NULL) return NULL;
  if (block->next != NULL) {
    brnSetBlockPrev(block->next, block);
  } else {
    heap->tail = block;
  }
  if (brnBlockPrev(block) != NULL) {
    brnBlockPrev(block)->next = block;
  } else {
    heap->head = block;
  }
  return block + 1;
}

void* rtMemHeapRealloc(Asn1HeapRecord** ppHeap, void* pOld, int32_t nbytes) {
  if (nbytes < 0) return NULL;
  return brnHeapResize(ppHeap, pOld, BRN_SIZE_UNKNOWN, (size_t)nbytes);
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
  /* Newest first: those blocks are the ones still in the cache, and malloc's free lists then give
   * the memory out again in the order of this heap's allocations. Freeing oldest first measured
   * 5-10% slower for 100,000 blocks of 16-64 B, and nearly twice as slow for 10,000 of 8-128 B. */
  block = heap->head;
  while (block != NULL) {
    Asn1HeapBlock* older = block->next;
    prefetchFor((uintptr_t)block - BRN_HEAP_PREFETCH_DISTANCE);
    g_allocFuncs.free(heap->userPtr, block);
    block = older;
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
