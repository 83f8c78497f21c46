#include "types/bigint_limbs.h"

#include <string.h>

#include "types/decimal_text.h"

namespace brennic {
namespace detail {

namespace {

typedef unsigned __int128 Wide;

const Limb kBase = 10000000000000000000ull;  // 10^19, the largest power of 10 in a limb
// Reciprocal of kBase for division by multiplication: floor((2^128 - 1) / kBase) - 2^64. kBase
// has its top bit set, so no normalising shift is needed.
const Limb kBaseInverse = static_cast<Limb>(~static_cast<Wide>(0) / kBase);

inline Limb loadBigEndian64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

inline void storeBigEndian64(uint8_t* p, Limb v) {
  v = __builtin_bswap64(v);
  memcpy(p, &v, 8);
}

// Eight ASCII digits to their value, all at once (the first digit is the lowest byte).
inline uint32_t parseEight(const char* p) {
  uint64_t v;
  memcpy(&v, p, 8);
  v -= 0x3030303030303030ull;
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
      32;
  return static_cast<uint32_t>(v);
}

inline Limb parseShort(const char* p, size_t len) {
  Limb v = 0;
  for (size_t i = 0; i < len; ++i) v = v * 10 + static_cast<unsigned>(p[i] - '0');
  return v;
}

inline Limb parseNineteen(const char* p) {
  return static_cast<Limb>(parseEight(p)) * 100000000000ull +
         static_cast<Limb>(parseEight(p + 8)) * 1000u + parseShort(p + 16, 3);
}

inline size_t trim(const Limb* a, size_t n) {
  while (n > 0 && a[n - 1] == 0) --n;
  return n;
}

// a = a * 10^19 + chunk.
size_t mulAddOne(Limb* a, size_t n, Limb chunk) {
  Limb carry = chunk;
  for (size_t i = 0; i < n; ++i) {
    Wide t = static_cast<Wide>(a[i]) * kBase + carry;
    a[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> 64);
  }
  if (carry != 0) a[n++] = carry;
  return n;
}

// a = (((a * 10^19 + c[0]) * 10^19 + c[1]) * 10^19 + c[2]) * 10^19 + c[3], the four steps fused
// into one pass: step k works on limb i right after step k - 1 produced it.
size_t mulAddFour(Limb* a, size_t n, const Limb c[4]) {
  Limb k0 = c[0], k1 = c[1], k2 = c[2], k3 = c[3];
  for (size_t i = 0; i < n; ++i) {
    Wide t = static_cast<Wide>(a[i]) * kBase + k0;
    k0 = static_cast<Limb>(t >> 64);
    t = static_cast<Wide>(static_cast<Limb>(t)) * kBase + k1;
    k1 = static_cast<Limb>(t >> 64);
    t = static_cast<Wide>(static_cast<Limb>(t)) * kBase + k2;
    k2 = static_cast<Limb>(t >> 64);
    t = static_cast<Wide>(static_cast<Limb>(t)) * kBase + k3;
    k3 = static_cast<Limb>(t >> 64);
    a[i] = static_cast<Limb>(t);
  }
  // Each step's final carry is a new top limb that the later steps still have to process.
  Limb top[4] = {k0, 0, 0, 0};
  size_t tn = 1;
  const Limb carries[3] = {k1, k2, k3};
  for (int step = 0; step < 3; ++step) {
    Limb carry = carries[step];
    for (size_t j = 0; j < tn; ++j) {
      Wide t = static_cast<Wide>(top[j]) * kBase + carry;
      top[j] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> 64);
    }
    top[tn++] = carry;
  }
  for (size_t j = 0; j < 4; ++j) a[n + j] = top[j];
  return trim(a, n + 4);
}

// (hi * 2^64 + lo) / 10^19 with hi < 10^19; the remainder goes to *rem.
inline Limb divideStep(Limb hi, Limb lo, Limb* rem) {
  Wide q = static_cast<Wide>(kBaseInverse) * hi + ((static_cast<Wide>(hi) << 64) | lo);
  Limb q1 = static_cast<Limb>(q >> 64) + 1;
  Limb q0 = static_cast<Limb>(q);
  Limb r = lo - q1 * kBase;
  // The first correction happens about half of the time: done without a branch.
  Limb mask = static_cast<Limb>(0) - static_cast<Limb>(r > q0);
  q1 += mask;
  r += mask & kBase;
  if (__builtin_expect(r >= kBase, 0)) {
    ++q1;
    r -= kBase;
  }
  *rem = r;
  return q1;
}

inline void writeEight(char* out, uint32_t v) {
  uint32_t hi = v / 10000, lo = v % 10000;
  writeTwoDigits(out, hi / 100);
  writeTwoDigits(out + 2, hi % 100);
  writeTwoDigits(out + 4, lo / 100);
  writeTwoDigits(out + 6, lo % 100);
}

// The 19 digits of r < 10^19, leading zeros included.
inline void writeNineteen(char* out, Limb r) {
  Limb a = r / 100000000u;
  uint32_t low = static_cast<uint32_t>(r - a * 100000000u);
  uint32_t top = static_cast<uint32_t>(a / 100000000u);
  uint32_t mid = static_cast<uint32_t>(a - static_cast<Limb>(top) * 100000000u);
  writeDecimal(out, top, 3);
  writeEight(out + 3, mid);
  writeEight(out + 11, low);
}

inline unsigned decimalLength64(Limb v) {
  unsigned n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

size_t limbsFromDecimal(const char* digits, size_t len, Limb* limbs) {
  if (len == 0) return 0;
  size_t first = len % 19;
  if (first == 0) first = 19;
  limbs[0] = parseShort(digits, first);
  size_t n = limbs[0] != 0 ? 1 : 0;
  const char* p = digits + first;
  size_t chunks = (len - first) / 19;
  for (; chunks >= 4; chunks -= 4, p += 76) {
    const Limb c[4] = {parseNineteen(p), parseNineteen(p + 19), parseNineteen(p + 38),
                       parseNineteen(p + 57)};
    n = mulAddFour(limbs, n, c);
  }
  for (; chunks > 0; --chunks, p += 19) n = mulAddOne(limbs, n, parseNineteen(p));
  return n;
}

size_t limbsFromBytes(const uint8_t* bytes, size_t n, Limb* limbs) {
  size_t count = 0;
  while (n >= 8) {
    n -= 8;
    limbs[count++] = loadBigEndian64(bytes + n);
  }
  if (n > 0) {
    Limb v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | bytes[i];
    limbs[count++] = v;
  }
  return trim(limbs, count);
}

size_t limbsToBytes(const Limb* limbs, size_t n, uint8_t* out) {
  n = trim(limbs, n);
  if (n == 0) return 0;
  Limb top = limbs[n - 1];
  size_t topBytes = 8 - static_cast<size_t>(__builtin_clzll(top)) / 8;
  for (size_t i = topBytes; i-- > 0;) *out++ = static_cast<uint8_t>(top >> (8 * i));
  for (size_t i = n - 1; i-- > 0;) {
    storeBigEndian64(out, limbs[i]);
    out += 8;
  }
  return topBytes + 8 * (n - 1);
}

char* limbsToDecimal(Limb* limbs, size_t n, char* begin, char* end) {
  n = trim(limbs, n);
  char* p = end;
  if (n == 0) {
    if (p == begin) return nullptr;
    *--p = '0';
    return p;
  }
  while (n > 0) {
    // Four divisions by 10^19 fused into one pass: the remainders are the next 76 digits.
    Limb r[4] = {0, 0, 0, 0};
    for (size_t i = n; i-- > 0;) {
      Limb q = divideStep(r[0], limbs[i], &r[0]);
      q = divideStep(r[1], q, &r[1]);
      q = divideStep(r[2], q, &r[2]);
      limbs[i] = divideStep(r[3], q, &r[3]);
    }
    n = trim(limbs, n);
    int blocks = 4;
    if (n == 0) {
      while (blocks > 1 && r[blocks - 1] == 0) --blocks;
    }
    for (int b = 0; b < blocks; ++b) {
      bool top = n == 0 && b == blocks - 1;
      size_t len = top ? decimalLength64(r[b]) : 19;
      if (static_cast<size_t>(p - begin) < len) return nullptr;
      p -= len;
      if (top) {
        char block[19];
        writeNineteen(block, r[b]);
        memcpy(p, block + 19 - len, len);
      } else {
        writeNineteen(p, r[b]);
      }
    }
  }
  return p;
}

}  // namespace detail
}  // namespace brennic
