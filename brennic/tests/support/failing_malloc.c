/* The failing-malloc switch: see failing_malloc.h. */
#include "support/failing_malloc.h"

#include <stddef.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define BRN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRN_TEST_ASAN 1
#endif
#endif

/* Test state: one thread (the GoogleTest runner) arms and disarms it. */
static volatile int g_armed = 0;
static volatile int g_skip = 0;
static volatile int g_remaining = 0;
static volatile int g_failed = 0;

#if !defined(BRN_TEST_ASAN) && defined(__GLIBC__)

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* mem, size_t size);

/* 1 when the current allocation is to fail. */
static int ShouldFail(void) {
  if (!g_armed) return 0;
  if (g_skip > 0) {
    g_skip--;
    return 0;
  }
  if (g_remaining == 0) return 0;
  if (g_remaining > 0) g_remaining--;
  g_failed++;
  return 1;
}

/* Every allocation of the process, the library's included, comes here. The compiler may turn a
 * malloc followed by memset into calloc, so calloc and realloc obey the switch too. */
void* malloc(size_t size) { return ShouldFail() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return ShouldFail() ? NULL : __libc_calloc(count, size); }

void* realloc(void* mem, size_t size) { return ShouldFail() ? NULL : __libc_realloc(mem, size); }

int FailingMallocAvailable(void) { return 1; }

#else

int FailingMallocAvailable(void) { return 0; }

#endif

void FailMallocAfter(int skip, int count) {
  g_skip = skip;
  g_remaining = count;
  g_failed = 0;
  g_armed = 1;
}

void StopFailingMalloc(void) { g_armed = 0; }

int FailedMallocCount(void) { return g_failed; }
