/* Word-at-a-time bit string kernels. See bit_kernels.h for the contracts. */
#include "types/bit_kernels.h"

#include <string.h>

namespace brennic {
namespace bits {
namespace {

/* Words are read and written big-endian, so that bit 0 of the string is the word's most
 * significant bit and a left shift of the word moves bits towards bit 0. */
inline uint64_t loadWord(const unsigned char* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

inline void storeWord(unsigned char* p, uint64_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  memcpy(p, &v, sizeof v);
}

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

void shiftTowardsZero(unsigned char* data, size_t n, size_t shift) {
  const size_t q = shift / 8;
  const unsigned r = static_cast<unsigned>(shift % 8);
  if (n == 0) return;
  if (q >= n) {
    memset(data, 0, n);
    return;
  }
  const size_t keep = n - q; /* destination bytes that receive bits */
  size_t j = 0;
  if (r == 0) {
    memmove(data, data + q, keep);
  } else {
    /* Each word needs the byte after it for the bits shifted in: stop while that byte exists. */
    for (; j + 8 < keep; j += 8) {
      uint64_t w = loadWord(data + j + q);
      w = (w << r) | (data[j + q + 8] >> (8 - r));
      storeWord(data + j, w);
    }
    for (; j < keep; ++j) {
      unsigned v = static_cast<unsigned>(data[j + q]) << r;
      if (j + q + 1 < n) v |= data[j + q + 1] >> (8 - r);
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
  /* Destination byte j takes source bytes j - q - 1 and j - q; walk downwards so that every
   * source byte is read before it is overwritten. */
  size_t j = n;
  while (j >= q + 1 + 8) {
    j -= 8;
    uint64_t w = loadWord(data + j - q) >> r;
    w |= static_cast<uint64_t>(data[j - q - 1]) << (64 - r);
    storeWord(data + j, w);
  }
  while (j > q) {
    --j;
    unsigned v = data[j - q] >> r;
    if (j > q) v |= static_cast<unsigned>(data[j - q - 1]) << (8 - r);
    data[j] = static_cast<unsigned char>(v);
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
      for (; k + 8 < avail && k + 8 <= outBytes; k += 8) {
        uint64_t w = loadWord(src + q + k);
        w = (w << r) | (src[q + k + 8] >> (8 - r));
        storeWord(dst + k, w);
      }
      for (; k < outBytes && k < avail; ++k) {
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
