/* Platform differences, kept in one place: the 64-bit calendar conversions and the size of a
 * malloc'd block, which differ between the GNU/Linux C library and the Windows runtime, and words
 * read and written in a given octet order whatever the machine's. Internal to the library. */
#ifndef BRENNIC_INTERNAL_PORTABILITY_H
#define BRENNIC_INTERNAL_PORTABILITY_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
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

/* Words in a given octet order. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define BRN_BIG_ENDIAN 1
#else
#define BRN_BIG_ENDIAN 0
#endif

static inline uint64_t brnByteSwap64(uint64_t v) {
#if defined(__GNUC__)
  return __builtin_bswap64(v);
#else
  v = (v >> 32) | (v << 32);
  v = ((v & 0xffff0000ffff0000ull) >> 16) | ((v & 0x0000ffff0000ffffull) << 16);
  return ((v & 0xff00ff00ff00ff00ull) >> 8) | ((v & 0x00ff00ff00ff00ffull) << 8);
#endif
}

/* Eight octets at p as a word, the first octet its lowest. */
static inline uint64_t brnLoadLE64(const void* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
  return BRN_BIG_ENDIAN ? brnByteSwap64(v) : v;
}

/* Eight octets at p as a word, the first octet its highest. */
static inline uint64_t brnLoadBE64(const void* p) { return brnByteSwap64(brnLoadLE64(p)); }

/* Writes a word at p, its highest octet first. */
static inline void brnStoreBE64(void* p, uint64_t v) {
  v = BRN_BIG_ENDIAN ? v : brnByteSwap64(v);
  memcpy(p, &v, sizeof v);
}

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
