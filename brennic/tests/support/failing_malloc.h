/* A switch that makes malloc fail inside the test binary, to reach the library's allocation
 * failure paths. The test binary defines malloc itself and forwards to the C library's allocator;
 * libbrennic.so's calls resolve to it. Under AddressSanitizer the sanitizer owns malloc, so the
 * switch is absent there and the tests that need it skip themselves. */
#ifndef BRENNIC_TESTS_FAILING_MALLOC_H
#define BRENNIC_TESTS_FAILING_MALLOC_H

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the switch works in this build. */
int FailingMallocAvailable(void);

/* Lets `skip` more malloc calls succeed, then fails the following `count` calls (count < 0: all of
 * them until StopFailingMalloc). */
void FailMallocAfter(int skip, int count);

/* Every later malloc succeeds again. */
void StopFailingMalloc(void);

/* Number of malloc calls failed since the last FailMallocAfter. */
int FailedMallocCount(void);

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

/* Skips the current test when the switch is not available in this build. */
#define REQUIRE_FAILING_MALLOC()                                                \
  do {                                                                          \
    if (!FailingMallocAvailable()) GTEST_SKIP() << "malloc is the sanitizer's"; \
  } while (0)
#endif

#endif /* BRENNIC_TESTS_FAILING_MALLOC_H */
