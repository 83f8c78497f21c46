/* Word-at-a-time bit string kernels. See bit_kernels.h for the contracts. */
#include "types/bit_kernels.h"

#include <string.h>

#include "internal/portability.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace brennic {
namespace bits {
namespace {

template <typename Op>
inline void combine(unsigned char* dst, const unsigned char* src, size_t n, Op op) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    memcpy(&a, dst + i, 8);
    memcpy(&b, src + i, 8);
    a = op(a, b);
    memcpy(dst + i, &a, 8);
  }
  for (; i < n; ++i) dst[i] = static_cast<unsigned char>(op(dst[i], src[i]));
}

inline size_t popcountWord(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ULL);
  v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<size_t>((v * 0x0101010101010101ULL) >> 56);
}

size_t popcountPortable(const unsigned char* p, size_t n) {
  size_t total = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    memcpy(&v, p + i, 8);
    total += popcountWord(v);
  }
  for (; i < n; ++i) total += popcountWord(p[i]);
  return total;
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRENNIC_HAVE_POPCNT_DISPATCH 1
__attribute__((target("popcnt"))) size_t popcountHardware(const unsigned char* p, size_t n) {
  size_t total = 0, i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t a, b, c, d;
    memcpy(&a, p + i, 8);
    memcpy(&b, p + i + 8, 8);
    memcpy(&c, p + i + 16, 8);
    memcpy(&d, p + i + 24, 8);
    total += static_cast<size_t>(__builtin_popcountll(a) + __builtin_popcountll(b) +
                                 __builtin_popcountll(c) + __builtin_popcountll(d));
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    memcpy(&v, p + i, 8);
    total += static_cast<size_t>(__builtin_popcountll(v));
  }
  for (; i < n; ++i) total += static_cast<size_t>(__builtin_popcount(p[i]));
  return total;
}

bool cpuHasPopcnt() {
  static const int has = (__builtin_cpu_init(), __builtin_cpu_supports("popcnt") ? 1 : 0);
  return has != 0;
}
#endif

}  // namespace

void andBytes(unsigned char* dst, const unsigned char* src, size_t n) {
  combine(dst, src, n, [](uint64_t a, uint64_t b) { return a & b; });
}

void orBytes(unsigned char* dst, const unsigned char* src, size_t n) {
  combine(dst, src, n, [](uint64_t a, uint64_t b) { return a | b; });
}

void xorBytes(unsigned char* dst, const unsigned char* src, size_t n) {
  combine(dst, src, n, [](uint64_t a, uint64_t b) { return a ^ b; });
}

void andNotBytes(unsigned char* dst, const unsigned char* src, size_t n) {
  combine(dst, src, n, [](uint64_t a, uint64_t b) { return a & ~b; });
}

size_t popcountBytes(const unsigned char* p, size_t n) {
#ifdef BRENNIC_HAVE_POPCNT_DISPATCH
  if (cpuHasPopcnt()) return popcountHardware(p, n);
#endif
  return popcountPortable(p, n);
}

namespace {

/* The shifts by r = 1..7 bits work byte lane by byte lane: destination byte k takes the high
 * bits of one source byte and the low bits of its neighbour. Vector shifts act on 16-bit lanes,
 * so the bits that cross into the other byte of a lane are masked off. Each routine handles
 * whole vectors and returns how far it got; the callers finish with bytes. */

/* dst[k] = src[k] << r | src[k + 1] >> (8 - r) for k below `count`, while src[k + 1] exists
 * within `avail` source bytes. src lies at or after dst: forward order reads every source byte
 * before it is overwritten. */
#if !defined(__SSE2__)
/* Words are read and written big-endian, so that bit 0 of the string is the word's most
 * significant bit and a left shift of the word moves bits towards bit 0. */
inline uint64_t loadWord(const unsigned char* p) { return brnLoadBE64(p); }

inline void storeWord(unsigned char* p, uint64_t v) { brnStoreBE64(p, v); }

size_t towardsZeroScalarWords(unsigned char* dst, const unsigned char* src, size_t count,
                              size_t avail, unsigned r) {
  size_t k = 0;
  for (; k + 8 < avail && k + 8 <= count; k += 8) {
    uint64_t w = loadWord(src + k);
    w = (w << r) | (src[k + 8] >> (8 - r));
    storeWord(dst + k, w);
  }
  return k;
}

/* dst[j] = src[j] >> r | src[j - 1] << (8 - r) for j from `top` downwards while src[j - 1]
 * exists (j >= 1); returns the lowest j done. src lies at or before dst. */
size_t awayFromZeroScalarWords(unsigned char* dst, const unsigned char* src, size_t top,
                               unsigned r) {
  size_t j = top;
  while (j >= 1 + 8) {
    j -= 8;
    uint64_t w = loadWord(src + j) >> r;
    w |= static_cast<uint64_t>(src[j - 1]) << (64 - r);
    storeWord(dst + j, w);
  }
  return j;
}

#endif

#if defined(__SSE2__)
#define BRENNIC_HAVE_SSE2 1
size_t towardsZeroSse2(unsigned char* dst, const unsigned char* src, size_t count, size_t avail,
                       unsigned r) {
  const __m128i hi = _mm_set1_epi8(static_cast<char>(0xFFu << r));
  const __m128i lo = _mm_set1_epi8(static_cast<char>(0xFFu >> (8 - r)));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(r));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(8 - r));
  size_t k = 0;
  for (; k + 16 < avail && k + 16 <= count; k += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k + 1));
    const __m128i v = _mm_or_si128(_mm_and_si128(_mm_sll_epi16(a, left), hi),
                                   _mm_and_si128(_mm_srl_epi16(b, right), lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), v);
  }
  return k;
}

size_t awayFromZeroSse2(unsigned char* dst, const unsigned char* src, size_t top, unsigned r) {
  const __m128i hi = _mm_set1_epi8(static_cast<char>(0xFFu << (8 - r)));
  const __m128i lo = _mm_set1_epi8(static_cast<char>(0xFFu >> r));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(r));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(8 - r));
  size_t j = top;
  while (j >= 1 + 16) {
    j -= 16;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j - 1));
    const __m128i v = _mm_or_si128(_mm_and_si128(_mm_srl_epi16(a, right), lo),
                                   _mm_and_si128(_mm_sll_epi16(b, left), hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), v);
  }
  return j;
}
#endif

#if defined(BRENNIC_HAVE_POPCNT_DISPATCH) && defined(BRENNIC_HAVE_SSE2)
#define BRENNIC_HAVE_AVX2_DISPATCH 1
__attribute__((target("avx2"))) size_t towardsZeroAvx2(unsigned char* dst, const unsigned char* src,
                                                       size_t count, size_t avail, unsigned r) {
  const __m256i hi = _mm256_set1_epi8(static_cast<char>(0xFFu << r));
  const __m256i lo = _mm256_set1_epi8(static_cast<char>(0xFFu >> (8 - r)));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(r));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(8 - r));
  size_t k = 0;
  for (; k + 32 < avail && k + 32 <= count; k += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k + 1));
    const __m256i v = _mm256_or_si256(_mm256_and_si256(_mm256_sll_epi16(a, left), hi),
                                      _mm256_and_si256(_mm256_srl_epi16(b, right), lo));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), v);
  }
  return k;
}

__attribute__((target("avx2"))) size_t awayFromZeroAvx2(unsigned char* dst,
                                                        const unsigned char* src, size_t top,
                                                        unsigned r) {
  const __m256i hi = _mm256_set1_epi8(static_cast<char>(0xFFu << (8 - r)));
  const __m256i lo = _mm256_set1_epi8(static_cast<char>(0xFFu >> r));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(r));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(8 - r));
  size_t j = top;
  while (j >= 1 + 32) {
    j -= 32;
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j - 1));
    const __m256i v = _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi16(a, right), lo),
                                      _mm256_and_si256(_mm256_sll_epi16(b, left), hi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), v);
  }
  return j;
}

bool cpuHasAvx2() {
  static const int has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") ? 1 : 0);
  return has != 0;
}
#endif

/* The vector part of the forward shift; the bytes from the returned index on are left. */
size_t towardsZeroBulk(unsigned char* dst, const unsigned char* src, size_t count, size_t avail,
                       unsigned r) {
#ifdef BRENNIC_HAVE_AVX2_DISPATCH
  if (cpuHasAvx2()) return towardsZeroAvx2(dst, src, count, avail, r);
#endif
#ifdef BRENNIC_HAVE_SSE2
  return towardsZeroSse2(dst, src, count, avail, r);
#else
  return towardsZeroScalarWords(dst, src, count, avail, r);
#endif
}

/* The vector part of the backward shift; the bytes below the returned index are left. */
size_t awayFromZeroBulk(unsigned char* dst, const unsigned char* src, size_t top, unsigned r) {
#ifdef BRENNIC_HAVE_AVX2_DISPATCH
  if (cpuHasAvx2()) return awayFromZeroAvx2(dst, src, top, r);
#endif
#ifdef BRENNIC_HAVE_SSE2
  return awayFromZeroSse2(dst, src, top, r);
#else
  return awayFromZeroScalarWords(dst, src, top, r);
#endif
}

}  // namespace

void shiftTowardsZero(unsigned char* data, size_t n, size_t shift) {
  const size_t q = shift / 8;
  const unsigned r = static_cast<unsigned>(shift % 8);
  if (n == 0) return;
  if (q >= n) {
    memset(data, 0, n);
    return;
  }
  const size_t keep = n - q; /* destination bytes that receive bits */
  if (r == 0) {
    memmove(data, data + q, keep);
  } else {
    const unsigned char* src = data + q;
    for (size_t j = towardsZeroBulk(data, src, keep, keep, r); j < keep; ++j) {
      unsigned v = static_cast<unsigned>(src[j]) << r;
      if (j + 1 < keep) v |= src[j + 1] >> (8 - r);
      data[j] = static_cast<unsigned char>(v);
    }
  }
  memset(data + keep, 0, q);
}

void shiftAwayFromZero(unsigned char* data, size_t n, size_t shift) {
  const size_t q = shift / 8;
  const unsigned r = static_cast<unsigned>(shift % 8);
  if (n == 0) return;
  if (q >= n) {
    memset(data, 0, n);
    return;
  }
  if (r == 0) {
    memmove(data + q, data, n - q);
    memset(data, 0, q);
    return;
  }
  /* Destination byte q + k takes source bytes k - 1 and k; walking downwards reads every source
   * byte before it is overwritten. */
  unsigned char* dst = data + q;
  size_t k = awayFromZeroBulk(dst, data, n - q, r);
  while (k > 0) {
    --k;
    unsigned v = data[k] >> r;
    if (k > 0) v |= static_cast<unsigned>(data[k - 1]) << (8 - r);
    dst[k] = static_cast<unsigned char>(v);
  }
  memset(data, 0, q);
}

void extractBits(const unsigned char* src, size_t srcBytes, size_t from, size_t count,
                 unsigned char* dst) {
  const size_t outBytes = (count + 7) / 8;
  if (outBytes == 0) return;
  const size_t q = from / 8;
  const unsigned r = static_cast<unsigned>(from % 8);
  size_t k = 0;
  if (q < srcBytes) {
    const size_t avail = srcBytes - q; /* source bytes from q on */
    if (r == 0) {
      k = avail < outBytes ? avail : outBytes;
      memcpy(dst, src + q, k);
    } else {
      for (k = towardsZeroBulk(dst, src + q, outBytes, avail, r); k < outBytes && k < avail; ++k) {
        unsigned v = static_cast<unsigned>(src[q + k]) << r;
        if (k + 1 < avail) v |= src[q + k + 1] >> (8 - r);
        dst[k] = static_cast<unsigned char>(v);
      }
    }
  }
  if (k < outBytes) memset(dst + k, 0, outBytes - k);
  const unsigned tail = static_cast<unsigned>(count % 8);
  if (tail != 0) dst[outBytes - 1] &= static_cast<unsigned char>(0xFF << (8 - tail));
}

size_t trimmedLength(const unsigned char* p, size_t n) {
  while (n >= 8) {
    uint64_t v;
    memcpy(&v, p + n - 8, 8);
    if (v != 0) break;
    n -= 8;
  }
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

}  // namespace bits
}  // namespace brennic
