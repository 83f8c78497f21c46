/* The allocation-failure switch: makes chosen allocations of the library fail, to reach its
 * failure paths.
 *
 * The switch lives in the library's allocator table, in a copy of the library built for the tests
 * only (brennic_hooked, compiled with BRENNIC_ALLOC_HOOK); brennic_tests links that copy, while the
 * installed library and its export list stay exactly the public API. Every allocation the library
 * makes goes through the table (heap records and blocks, resized blocks, list nodes without a
 * context, the context objects its classes create), so the switch works alike on Linux, under
 * AddressSanitizer and on Windows. Allocations of the test code itself are not counted. */
#ifndef BRENNIC_TESTS_FAILING_MALLOC_H
#define BRENNIC_TESTS_FAILING_MALLOC_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Exported by the test copy of the library only. */
BRENNIC_API void brnTestAllocArm(long skip, long count);
BRENNIC_API void brnTestAllocDisarm(void);
BRENNIC_API long brnTestAllocMade(void);
BRENNIC_API long brnTestAllocFailed(void);
/* 1 while armed (a test that arms and disarms the switch itself leaves it disarmed). */
BRENNIC_API int brnTestAllocArmed(void);
/* Blocks obtained from the allocator table and not yet given back. */
BRENNIC_API long brnTestAllocLive(void);
/* The first failure status recorded in a context after the switch refused an allocation. */
BRENNIC_API int brnTestAllocFirstStatus(void);

/* Always 1: kept for tests written when the switch depended on the C library. */
static inline int FailingMallocAvailable(void) { return 1; }

/* Starts counting the library's allocations: the next `skip` succeed, the `count` after them fail
 * (count < 0: all of them until StopFailingMalloc; count 0: none, the switch only counts). */
static inline void FailMallocAfter(int skip, int count) { brnTestAllocArm(skip, count); }

/* Makes the k-th allocation (1-based, counted from now) fail and no other. */
static inline void FailAllocationNumber(long k) { brnTestAllocArm(k - 1, 1); }

/* Every later allocation succeeds again, and counting stops. */
static inline void StopFailingMalloc(void) { brnTestAllocDisarm(); }

/* Allocations the library attempted since the switch was last armed, failed ones included. */
static inline long AllocationsMade(void) { return brnTestAllocMade(); }

/* Allocations failed since the switch was last armed. */
static inline int FailedMallocCount(void) { return (int)brnTestAllocFailed(); }

#ifdef __cplusplus
}

/* Arms the switch for one scope; the destructor disarms it. */
class MallocFailure {
 public:
  explicit MallocFailure(int skip, int count = 1) { FailMallocAfter(skip, count); }
  ~MallocFailure() { StopFailingMalloc(); }
  MallocFailure(const MallocFailure&) = delete;
  MallocFailure& operator=(const MallocFailure&) = delete;
};

/* No-op: the switch is present in every test build. */
#define REQUIRE_FAILING_MALLOC() \
  do {                           \
  } while (0)
#endif

#endif /* BRENNIC_TESTS_FAILING_MALLOC_H */
