/* Platform differences, kept in one place: the 64-bit calendar conversions and the size of a
 * malloc'd block, which differ between the GNU/Linux C library and the Windows runtime. Internal
 * to the library. */
#ifndef BRENNIC_INTERNAL_PORTABILITY_H
#define BRENNIC_INTERNAL_PORTABILITY_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>
#if defined(_WIN32)
#include <malloc.h>
#elif defined(__APPLE__)
#include <malloc/malloc.h>
#else
#include <malloc.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Local broken-down time to seconds since 1970 (normalising the fields as mktime does); -1 when
 * the time cannot be represented. */
static inline int64_t brnMkTime64(struct tm* tm) {
#if defined(_WIN32)
  return (int64_t)_mktime64(tm);
#else
  return (int64_t)mktime(tm);
#endif
}

/* Seconds since 1970 to broken-down UTC. Returns 0 on success, -1 when out of range. */
static inline int brnGmTime64(int64_t t, struct tm* out) {
#if defined(_WIN32)
  __time64_t tt = (__time64_t)t;
  return _gmtime64_s(out, &tt) == 0 ? 0 : -1;
#else
  time_t tt = (time_t)t;
  return gmtime_r(&tt, out) != NULL ? 0 : -1;
#endif
}

/* Seconds since 1970 to broken-down local time. Returns 0 on success, -1 when out of range. */
static inline int brnLocalTime64(int64_t t, struct tm* out) {
#if defined(_WIN32)
  __time64_t tt = (__time64_t)t;
  return _localtime64_s(out, &tt) == 0 ? 0 : -1;
#else
  time_t tt = (time_t)t;
  return localtime_r(&tt, out) != NULL ? 0 : -1;
#endif
}

/* Bytes usable in a block that malloc or realloc returned (at least the size asked for). */
static inline size_t brnAllocatedSize(void* mem) {
#if defined(_WIN32)
  return _msize(mem);
#elif defined(__APPLE__)
  return malloc_size(mem);
#else
  return malloc_usable_size(mem);
#endif
}

#ifdef __cplusplus
}
#endif

#if !defined(_WIN32)
#ifdef __cplusplus
static_assert(sizeof(time_t) == 8, "64-bit time_t");
#else
typedef char brn_time_t_is_64_bits[sizeof(time_t) == 8 ? 1 : -1];
#endif
#endif

#endif /* BRENNIC_INTERNAL_PORTABILITY_H */
