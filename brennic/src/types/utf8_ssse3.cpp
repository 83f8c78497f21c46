// The UTF-8 conversions with the byte shuffle of SSSE3, on processors that have it (chosen at run
// time; the library itself is built for plain x86-64): text whose characters change length every
// few bytes, a block at a time, where the plain block kernels (utf8_runs.h) would give up.
//
// Both directions store whole vectors. A block's stores reach past its own output only when the
// next block is known to follow and to write over that excess; the last block of a run goes
// through a local buffer and is copied exactly, so the caller's array never holds a byte or unit
// beyond what the function reports.
#include "types/utf8_ssse3.h"

#if BRENNIC_UTF8_SSSE3
#include <string.h>
#include <tmmintrin.h>

namespace brennic {
namespace detail {

namespace {

// Shuffles that gather 8 units below 0x800 from (lead, continuation) pairs (encodeShortUnits):
// for every set of two-byte units among 8 (bit k: unit k takes two bytes), the first 8 output
// bytes and the last 8 (the output has 8 to 16 bytes, so the two overlap or meet).
struct ShortTables {
  alignas(16) uint8_t head[256][16];
  alignas(16) uint8_t tail[256][16];
  uint8_t length[256];
  ShortTables() {
    for (int mask = 0; mask < 256; ++mask) {
      uint8_t order[16];
      int n = 0;
      for (int k = 0; k < 8; ++k) {
        order[n++] = static_cast<uint8_t>(2 * k);
        if (mask & (1 << k)) order[n++] = static_cast<uint8_t>(2 * k + 1);
      }
      length[mask] = static_cast<uint8_t>(n);
      for (int j = 0; j < 16; ++j) {
        head[mask][j] = j < 8 ? order[j] : 0x80;
        tail[mask][j] = j < 8 ? order[n - 8 + j] : 0x80;
      }
    }
  }
};

// Shuffles that keep the 16-bit lanes of a set (bit k: lane k), packed to the front.
struct LaneTables {
  alignas(16) uint8_t pack[256][16];
  uint8_t count[256];
  LaneTables() {
    for (int mask = 0; mask < 256; ++mask) {
      int n = 0;
      for (int k = 0; k < 8; ++k) {
        if ((mask & (1 << k)) == 0) continue;
        pack[mask][2 * n] = static_cast<uint8_t>(2 * k);
        pack[mask][2 * n + 1] = static_cast<uint8_t>(2 * k + 1);
        ++n;
      }
      for (int j = 2 * n; j < 16; ++j) pack[mask][j] = 0x80;
      count[mask] = static_cast<uint8_t>(n);
    }
  }
};

// Shuffles that write 4 units of 1 to 3 bytes each from 32-bit lanes holding the bytes of a unit
// in order. The index has bit k set when unit k is below 0x80 and bit k + 4 when it is below
// 0x800.
struct UnitTables {
  alignas(16) uint8_t gather[256][16];
  uint8_t length[256];
  UnitTables() {
    for (int index = 0; index < 256; ++index) {
      int n = 0;
      for (int k = 0; k < 4; ++k) {
        const int bytes = (index >> k) & 1 ? 1 : (index >> (k + 4)) & 1 ? 2 : 3;
        for (int b = 0; b < bytes; ++b) gather[index][n++] = static_cast<uint8_t>(4 * k + b);
      }
      for (int j = n; j < 16; ++j) gather[index][j] = 0x80;
      length[index] = static_cast<uint8_t>(n);
    }
  }
};

const ShortTables kShort;
const LaneTables kLanes;
const UnitTables kUnits;

#define BRENNIC_SSSE3 __attribute__((target("ssse3")))

BRENNIC_SSSE3 inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// One block of 16 UTF-8 bytes, classified.
struct Block {
  __m128i bytes;
  __m128i lead2, lead3, lead4;  // 0xFF at the lead bytes of two-, three- and four-byte forms
  unsigned starts;              // the characters taken: bit i when one starts at byte i
  size_t taken;                 // bytes of the characters taken
  size_t units;                 // their number
  bool ascii;
};

// True when the block at p holds only ASCII and complete two- to four-byte characters whose
// continuation bytes are all there, apart from one that the end of the block cuts off (left for
// the next block). Anything else (a stray continuation byte, a missing one, the five- and
// six-byte forms, 0xFE, 0xFF) is left to the character-by-character path.
BRENNIC_SSSE3 inline bool Classify(const uint8_t* p, Block* b) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  b->bytes = v;
  const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
  if (high == 0) {
    b->ascii = true;
    b->starts = 0xFFFF;
    b->taken = 16;
    b->units = 16;
    return true;
  }
  b->ascii = false;
  // Continuation bytes 0x80..0xBF are the signed bytes below -64.
  const unsigned cont = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)))));
  b->lead2 = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                            _mm_set1_epi8(static_cast<char>(0xC0)));
  b->lead3 = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))),
                            _mm_set1_epi8(static_cast<char>(0xE0)));
  b->lead4 = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF8))),
                            _mm_set1_epi8(static_cast<char>(0xF0)));
  const unsigned l2 = static_cast<unsigned>(_mm_movemask_epi8(b->lead2));
  const unsigned l3 = static_cast<unsigned>(_mm_movemask_epi8(b->lead3));
  const unsigned l4 = static_cast<unsigned>(_mm_movemask_epi8(b->lead4));
  if ((cont | l2 | l3 | l4) != high) return false;
  // The continuation bytes the lead bytes announce must be exactly the ones there (which also
  // keeps the block from starting inside a character).
  const uint32_t expected = (l2 << 1) | (l3 << 1) | (l3 << 2) | (l4 << 1) | (l4 << 2) | (l4 << 3);
  if ((expected & 0xFFFF) != cont) return false;
  unsigned starts = ~cont & 0xFFFF;
  size_t taken = 16;
  if (expected >> 16) {  // the last character goes on past the block
    taken = static_cast<size_t>(31 - __builtin_clz(starts));
    starts &= (1u << taken) - 1;
  }
  b->starts = starts;
  b->taken = taken;
  b->units = size_t{kLanes.count[starts & 0xFF]} + kLanes.count[starts >> 8];
  return true;
}

// The units of a classified block, packed: the first 8 bytes' units in *lo (*nlo of them), the
// last 8 bytes' in *hi (*nhi).
BRENNIC_SSSE3 inline void BlockUnits(const Block& b, __m128i* lo, size_t* nlo, __m128i* hi,
                                     size_t* nhi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = b.bytes;
  if (b.ascii) {
    *lo = _mm_unpacklo_epi8(v, zero);
    *hi = _mm_unpackhi_epi8(v, zero);
    *nlo = *nhi = 8;
    return;
  }
  // For every byte i, as if a character started there:
  //   pair(i)  = byte(i) << 6 | payload(i + 1)
  //   two(i)   = pair(i) & 0x7FF                       (drops the lead's marker bits)
  //   three(i) = pair(i) << 6 | payload(i + 2)         (16 bits: the lead's marker falls off)
  //   four(i)  = three(i + 1)                          (the low 16 bits of the value)
  const __m128i payload = _mm_and_si128(v, _mm_set1_epi8(0x3F));
  const __m128i next1 = _mm_srli_si128(payload, 1);
  const __m128i next2 = _mm_srli_si128(payload, 2);
  const __m128i weights = _mm_set1_epi16(0x0140);  // byte(i) * 64 + payload(i + 1) * 1
  const __m128i pairLo = _mm_maddubs_epi16(_mm_unpacklo_epi8(v, next1), weights);
  const __m128i pairHi = _mm_maddubs_epi16(_mm_unpackhi_epi8(v, next1), weights);
  const __m128i threeLo = _mm_or_si128(_mm_slli_epi16(pairLo, 6), _mm_unpacklo_epi8(next2, zero));
  const __m128i threeHi = _mm_or_si128(_mm_slli_epi16(pairHi, 6), _mm_unpackhi_epi8(next2, zero));
  const __m128i fourLo = _mm_alignr_epi8(threeHi, threeLo, 2);
  const __m128i fourHi = _mm_srli_si128(threeHi, 2);
  const __m128i twoMask = _mm_set1_epi16(0x07FF);
  __m128i unitsLo = _mm_unpacklo_epi8(v, zero);
  __m128i unitsHi = _mm_unpackhi_epi8(v, zero);
  unitsLo = Select(_mm_unpacklo_epi8(b.lead2, b.lead2), _mm_and_si128(pairLo, twoMask), unitsLo);
  unitsHi = Select(_mm_unpackhi_epi8(b.lead2, b.lead2), _mm_and_si128(pairHi, twoMask), unitsHi);
  unitsLo = Select(_mm_unpacklo_epi8(b.lead3, b.lead3), threeLo, unitsLo);
  unitsHi = Select(_mm_unpackhi_epi8(b.lead3, b.lead3), threeHi, unitsHi);
  unitsLo = Select(_mm_unpacklo_epi8(b.lead4, b.lead4), fourLo, unitsLo);
  unitsHi = Select(_mm_unpackhi_epi8(b.lead4, b.lead4), fourHi, unitsHi);
  const unsigned startsLo = b.starts & 0xFF, startsHi = b.starts >> 8;
  *lo = _mm_shuffle_epi8(unitsLo,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.pack[startsLo])));
  *hi = _mm_shuffle_epi8(unitsHi,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.pack[startsHi])));
  *nlo = kLanes.count[startsLo];
  *nhi = kLanes.count[startsHi];
}

// The UTF-8 bytes of 8 units, as two groups of 4 units packed to the front of *first (*nfirst
// bytes) and *second (*nsecond).
BRENNIC_SSSE3 inline void UnitBytes(__m128i v, __m128i* first, size_t* nfirst, __m128i* second,
                                    size_t* nsecond) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one =
      _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
  const __m128i two =
      _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i mark = _mm_set1_epi16(0x80);
  const __m128i last = _mm_or_si128(_mm_and_si128(v, low6), mark);
  const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), low6), mark);
  const __m128i lead2 = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0));
  const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_set1_epi16(0xE0));
  const __m128i byte0 = Select(one, v, Select(two, lead2, lead3));
  const __m128i byte1 = Select(two, last, middle);
  const __m128i byte01 = _mm_or_si128(byte0, _mm_slli_epi16(byte1, 8));
  const unsigned ones = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(one, one))) & 0xFF;
  const unsigned twos = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(two, two))) & 0xFF;
  const unsigned index0 = (ones & 0x0F) | ((twos & 0x0F) << 4);
  const unsigned index1 = (ones >> 4) | (twos & 0xF0);
  *first =
      _mm_shuffle_epi8(_mm_unpacklo_epi16(byte01, last),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(kUnits.gather[index0])));
  *second =
      _mm_shuffle_epi8(_mm_unpackhi_epi16(byte01, last),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(kUnits.gather[index1])));
  *nfirst = kUnits.length[index0];
  *nsecond = kUnits.length[index1];
}

}  // namespace

bool cpuHasSsse3() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  return has;
}

BRENNIC_SSSE3 size_t decodeMixedSsse3(const uint8_t* src, size_t n, ASN1WCHAR* dst, size_t room,
                                      size_t* units) {
  *units = 0;
  Block block;
  if (n < 16 || room < 16 || !Classify(src, &block)) return 0;
  size_t pos = 0, count = 0;
  for (;;) {
    __m128i lo, hi;
    size_t nlo, nhi;
    BlockUnits(block, &lo, &nlo, &hi, &nhi);
    const size_t next = pos + block.taken;
    const size_t produced = nlo + nhi;
    Block following;
    const bool more =
        n - next >= 16 && room - (count + produced) >= 16 && Classify(src + next, &following);
    // The second store reaches 8 - nhi units past this block's own; the next block writes over
    // them when it stores whole vectors too (8 units from its start) and when it has as many
    // units as that.
    if (more && following.units >= 8 - nhi) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count + nlo), hi);
    } else {
      alignas(16) ASN1WCHAR local[24];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(local), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(local + nlo), hi);
      memcpy(dst + count, local, produced * sizeof(ASN1WCHAR));
    }
    count += produced;
    pos = next;
    if (!more) break;
    block = following;
  }
  *units = count;
  return pos;
}

BRENNIC_SSSE3 size_t encodeMixedSsse3(const ASN1WCHAR* src, size_t n, uint8_t* dst, size_t room,
                                      size_t* used) {
  // A block is 8 units, at most 24 bytes; its two stores reach at most 28 bytes.
  size_t i = 0, pos = 0;
  *used = 0;
  if (n < 8 || room < 24) return 0;
  __m128i first, second;
  size_t nfirst, nsecond;
  UnitBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), &first, &nfirst, &second,
            &nsecond);
  for (;;) {
    const size_t produced = nfirst + nsecond;
    i += 8;
    // The next block, when 8 more units and 24 bytes of room after this block's output are left
    // (so 32 or more from here, covering the 28 stored).
    const bool more = n - i >= 8 && room - pos - produced >= 24;
    __m128i nextFirst = first, nextSecond = second;
    size_t nextNfirst = 0, nextNsecond = 0;
    if (more) {
      UnitBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), &nextFirst, &nextNfirst,
                &nextSecond, &nextNsecond);
    }
    // The second store reaches 16 - nsecond bytes past this block's own; the next block writes
    // over them when it stores whole vectors too (16 bytes from its start) and when it has as
    // many bytes as that.
    if (more && nextNfirst + nextNsecond >= 16 - nsecond) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + pos), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + pos + nfirst), second);
    } else {
      alignas(16) uint8_t local[32];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(local), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(local + nfirst), second);
      memcpy(dst + pos, local, produced);
    }
    pos += produced;
    if (!more) break;
    first = nextFirst;
    second = nextSecond;
    nfirst = nextNfirst;
    nsecond = nextNsecond;
  }
  *used = i;
  return pos;
}

BRENNIC_SSSE3 size_t encodeShortUnitsSsse3(const ASN1WCHAR* src, size_t n, uint8_t* dst,
                                           size_t room, size_t* used) {
  size_t i = 0, pos = 0;
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 8 && room - pos >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i small =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
    if (_mm_movemask_epi8(small) != 0xFFFF) break;
    __m128i one =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x00C0));
    __m128i trail = _mm_slli_epi16(
        _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
    __m128i pairs =
        _mm_or_si128(_mm_and_si128(one, v), _mm_andnot_si128(one, _mm_or_si128(lead, trail)));
    unsigned twoMask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(one, one))) & 0xFF;
    size_t len = kShort.length[twoMask];
    __m128i head = _mm_load_si128(reinterpret_cast<const __m128i*>(kShort.head[twoMask]));
    __m128i tail = _mm_load_si128(reinterpret_cast<const __m128i*>(kShort.tail[twoMask]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + pos), _mm_shuffle_epi8(pairs, head));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + pos + len - 8),
                     _mm_shuffle_epi8(pairs, tail));
    pos += len;
    i += 8;
  }
  *used = i;
  return pos;
}

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_UTF8_SSSE3
