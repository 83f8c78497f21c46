/* The failing-malloc switch: see failing_malloc.h. */
#include "support/failing_malloc.h"

#include <stddef.h>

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

/* Every malloc of the process, the library's included, comes here. */
void* malloc(size_t size) {
  if (g_armed) {
    if (g_skip > 0) {
      g_skip--;
    } else if (g_remaining != 0) {
      if (g_remaining > 0) g_remaining--;
      g_failed++;
      return NULL;
    }
  }
  return __libc_malloc(size);
}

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
