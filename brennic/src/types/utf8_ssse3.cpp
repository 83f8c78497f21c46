// The UTF-8 conversions with the byte shuffle of SSSE3 and the blends of SSE4.1, on processors
// that have them (chosen at run time; the library itself is built for plain x86-64): text whose
// characters change length every few bytes, a block at a time, where the plain block kernels
// (utf8_runs.h) would give up.
//
// Both directions store whole vectors. A block's stores reach past its own output only when the
// blocks after it are sure to write over that excess; the last one or two blocks of a run go
// through a local buffer and are copied exactly, so the caller's array never holds a byte or unit
// beyond what the function reports.
#include "types/utf8_ssse3.h"

#if BRENNIC_UTF8_SSSE3
#include <smmintrin.h>
#include <string.h>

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
#define BRENNIC_SSE41 __attribute__((target("sse4.1")))
#define BRENNIC_SSE41_INLINE __attribute__((target("sse4.1"), always_inline)) inline

BRENNIC_SSE41_INLINE __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_blendv_epi8(b, a, mask);
}

// One block of 16 UTF-8 bytes, classified. Every byte is a lane of 16 bits, and the lanes that
// give a unit are kept: the lane of each character's first byte, and for a four-byte character
// (two units, a surrogate pair) the lane of its second byte too, which may be the next block's
// first. The continuation bytes of the block's last character may lie in the next block (up to
// 3).
struct Block {
  unsigned lanes;  // bit i when lane i gives a unit
  unsigned starts;  // bit i when a character starts at byte i
  unsigned carry;  // bit i when byte i of the next block continues the last character
  size_t units;    // units the block gives (counted only where the room is checked)
  bool pairs;      // some lane gives a surrogate (most blocks of most texts have none)
};

inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Continuation bytes 0x80..0xBF are the signed bytes below -64.
BRENNIC_SSE41_INLINE unsigned ContinuationBytes(__m128i v) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)))));
}

// The forms that are not UTF-8 of a character up to U+10FFFF although their bytes have the right
// kinds, told by a lead byte and the byte after it (the three tables are indexed by the lead's
// high and low nibble and the next byte's high nibble; a form is refused when all three have its
// bit): overlong two-byte forms (C0, C1), overlong three-byte forms (E0 80..9F), overlong
// four-byte forms (F0 80..8F), values above U+10FFFF (F4 90..BF), and the leads F5..FF.
constexpr char kOverlong2 = 1, kOverlong3 = 2, kOverlong4 = 4, kAboveF4 = 8, kLeadAboveF4 = 16;
BRENNIC_SSE41_INLINE __m128i LeadHighTable() {
  return _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOverlong2, 0, kOverlong3,
                       kOverlong4 | kAboveF4 | kLeadAboveF4);
}
BRENNIC_SSE41_INLINE __m128i LeadLowTable() {
  constexpr char kAbove = kLeadAboveF4;
  return _mm_setr_epi8(kOverlong2 | kOverlong3 | kOverlong4, kOverlong2, 0, 0, kAboveF4, kAbove,
                       kAbove, kAbove, kAbove, kAbove, kAbove, kAbove, kAbove, kAbove, kAbove,
                       kAbove);
}
BRENNIC_SSE41_INLINE __m128i SecondHighTable() {
  constexpr char kAny = kOverlong2 | kLeadAboveF4;
  return _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, kAny | kOverlong3 | kOverlong4,
                       kAny | kOverlong3 | kAboveF4, kAny | kAboveF4, kAny | kAboveF4, 0, 0, 0, 0);
}

// True when the block at p (19 bytes readable) starts with the `carried` continuation bytes of
// the character before it, and then holds only ASCII and two- to four-byte characters of UTF-8
// with their continuation bytes (those that the last character announces in the next block are
// checked there: by the next block's own classification, or for the last block by LastIsWhole).
// Anything else (a stray or missing continuation byte, an overlong form, a value above U+10FFFF,
// the five- and six-byte forms, 0xFE, 0xFF) is left to the character-by-character path.
// The units are counted only with kCount (the room check needs them).
template <bool kCount>
BRENNIC_SSE41_INLINE bool Classify(const uint8_t* p, unsigned carried, Block* b) {
  const __m128i v = Load(p);
  const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
  // Among the bytes from 0x80, those from 0xC0, 0xE0 and 0xF0 (as signed bytes, those above -65,
  // -33 and -17): lead bytes of two or more, three or more, four bytes.
  auto atLeast = [&](int signedByte) {
    return high & static_cast<unsigned>(_mm_movemask_epi8(
                      _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(signedByte)))));
  };
  const unsigned lead2 = atLeast(-65), lead3 = atLeast(-33), lead4 = atLeast(-17);
  const unsigned cont = high & ~lead2;
  // The continuation bytes the lead bytes announce must be exactly the ones there, here and in
  // the next block. (One test for all, without branches that mixed text would make
  // unpredictable.)
  const uint32_t expected = (lead2 << 1) | (lead3 << 2) | (lead4 << 3);
  const unsigned carry = expected >> 16;
  // The refused forms by the lead's two nibbles first: only blocks with one of the rare leads
  // (C0, C1, E0, F0, F4..FF) need the byte after it looked at.
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i byLead =
      _mm_and_si128(_mm_shuffle_epi8(LeadHighTable(), _mm_and_si128(_mm_srli_epi16(v, 4), nibble)),
                    _mm_shuffle_epi8(LeadLowTable(), _mm_and_si128(v, nibble)));
  unsigned bad = 0;
  if (!_mm_testz_si128(byLead, byLead)) {
    const __m128i refused = _mm_and_si128(
        byLead, _mm_shuffle_epi8(SecondHighTable(),
                                 _mm_and_si128(_mm_srli_epi16(Load(p + 1), 4), nibble)));
    bad = static_cast<unsigned>(_mm_testz_si128(refused, refused) == 0);
  }
  if (bad | (((expected & 0xFFFF) | carried) ^ cont)) return false;
  // Three bytes carried over: the character before began with the previous block's last byte
  // and has four bytes, so its low surrogate comes from lane 0.
  const unsigned lanes =
      (~cont & 0xFFFF) | ((lead4 << 1) & 0xFFFF) | static_cast<unsigned>(carried == 7);
  b->lanes = lanes;
  b->starts = ~cont & 0xFFFF;
  b->carry = carry;
  if (kCount) b->units = size_t{kLanes.count[lanes & 0xFF]} + kLanes.count[lanes >> 8];
  b->pairs = (lead4 | (carried == 7)) != 0;
  return true;
}

// The unit of each kept lane of a block, by its byte: below 0x80 itself; a continuation byte
// (only the second byte of a four-byte character is kept) the low surrogate; from 0xC0 two bytes,
// from 0xE0 three, from 0xF0 the high surrogate. pair and three as in BlockUnits.
// Without `pairs` no lane gives a surrogate, and the two selections for them are skipped.
BRENNIC_SSE41_INLINE __m128i LaneUnits(__m128i bytes, __m128i pair, __m128i three, bool pairs) {
  auto from = [&](int lead) {
    return _mm_cmpgt_epi16(bytes, _mm_set1_epi16(static_cast<short>(lead - 1)));
  };
  __m128i u = bytes;
  if (pairs) {
    const __m128i lowSurrogate = _mm_or_si128(_mm_and_si128(three, _mm_set1_epi16(0x03FF)),
                                              _mm_set1_epi16(static_cast<short>(0xDC00)));
    u = Select(from(0x80), lowSurrogate, u);
  }
  u = Select(from(0xC0), _mm_and_si128(pair, _mm_set1_epi16(0x07FF)), u);
  u = Select(from(0xE0), three, u);
  if (pairs) {
    const __m128i highSurrogate =
        _mm_add_epi16(_mm_srli_epi16(three, 4), _mm_set1_epi16(static_cast<short>(0xD7C0)));
    u = Select(from(0xF0), highSurrogate, u);
  }
  return u;
}

// The units of a classified block at p, packed: the first 8 bytes' units in *lo (*nlo of them),
// the last 8 bytes' in *hi (*nhi).
BRENNIC_SSE41_INLINE void BlockUnits(const uint8_t* p, const Block& b, __m128i* lo, size_t* nlo,
                                     __m128i* hi, size_t* nhi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = Load(p);
  // For every byte i, as if a character started there:
  //   pair(i)  = byte(i) << 6 | payload(i + 1)
  //   two(i)   = pair(i) & 0x7FF                       (drops the lead's marker bits)
  //   three(i) = pair(i) << 6 | payload(i + 2)         (16 bits: the lead's marker falls off)
  // A four-byte character's value c has its bits 10..20 in three(i) >> 4 (the lead F0..F4 leaves
  // 0 in bit 11), so its high surrogate is D800 + (c >> 10) - 0x40; its low surrogate, DC00 and
  // the low 10 bits of c, is from three(i + 1), in the lane of the continuation byte i + 1.
  const __m128i low6 = _mm_set1_epi8(0x3F);
  const __m128i next1 = _mm_and_si128(Load(p + 1), low6);
  const __m128i next2 = _mm_and_si128(Load(p + 2), low6);
  const __m128i weights = _mm_set1_epi16(0x0140);  // byte(i) * 64 + payload(i + 1) * 1
  const __m128i pairLo = _mm_maddubs_epi16(_mm_unpacklo_epi8(v, next1), weights);
  const __m128i pairHi = _mm_maddubs_epi16(_mm_unpackhi_epi8(v, next1), weights);
  const __m128i threeLo = _mm_or_si128(_mm_slli_epi16(pairLo, 6), _mm_unpacklo_epi8(next2, zero));
  const __m128i threeHi = _mm_or_si128(_mm_slli_epi16(pairHi, 6), _mm_unpackhi_epi8(next2, zero));
  const __m128i unitsLo = LaneUnits(_mm_unpacklo_epi8(v, zero), pairLo, threeLo, b.pairs);
  const __m128i unitsHi = LaneUnits(_mm_unpackhi_epi8(v, zero), pairHi, threeHi, b.pairs);
  const unsigned lanesLo = b.lanes & 0xFF, lanesHi = b.lanes >> 8;
  *lo = _mm_shuffle_epi8(unitsLo,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.pack[lanesLo])));
  *hi = _mm_shuffle_epi8(unitsHi,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.pack[lanesHi])));
  *nlo = kLanes.count[lanesLo];
  *nhi = kLanes.count[lanesHi];
}

// The UTF-8 bytes of the 8 units v, as two groups of 4 units packed to the front of *first
// (*nfirst bytes) and *second (*nsecond). A surrogate pair gives two bytes from each of its units;
// any other surrogate is a unit of three bytes. A pair may straddle blocks: `before` holds the
// units of the previous block (its last lane is the unit before v's first; zero when there is
// none), and `after` the 8 units from v's second on (its last lane is the unit after v's last;
// zero when there is none).
BRENNIC_SSE41_INLINE void UnitBytes(__m128i v, __m128i before, __m128i after, __m128i* first,
                                    size_t* nfirst, __m128i* second, size_t* nsecond) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one =
      _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
  const __m128i top5 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
  const __m128i two = _mm_cmpeq_epi16(top5, zero);
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i mark = _mm_set1_epi16(0x80);
  const __m128i last = _mm_or_si128(_mm_and_si128(v, low6), mark);
  const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), low6), mark);
  const __m128i lead2 = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0));
  const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_set1_epi16(0xE0));
  __m128i byte0 = Select(one, v, Select(two, lead2, lead3));
  __m128i byte1 = Select(two, last, middle);
  __m128i twoBytes = two;
  const __m128i surrogate = _mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800)));
  if (!_mm_testz_si128(surrogate, surrogate)) {  // most blocks of most texts have none
    const __m128i mask6 = _mm_set1_epi16(static_cast<short>(0xFC00));
    auto halves = [&](__m128i units, int top) {
      return _mm_cmpeq_epi16(_mm_and_si128(units, mask6), _mm_set1_epi16(static_cast<short>(top)));
    };
    const __m128i previous = _mm_alignr_epi8(v, before, 14);  // lane k: the unit before lane k
    // The lanes of pairs: a high surrogate with a low one after it, and a low one after a high.
    const __m128i pairHigh = _mm_and_si128(halves(v, 0xD800), halves(after, 0xDC00));
    const __m128i pairLow = _mm_and_si128(halves(v, 0xDC00), halves(previous, 0xD800));
    // A pair's character c: with w = the high unit's 10 bits + 0x40 (c >> 10), its bytes are
    // F0 | w >> 8 and 80 | (w >> 2) & 3F (from the high lane), then 80 | (w & 3) << 4 | the low
    // unit's bits 6..9, and 80 | its bits 0..5 (from the low lane; `middle` without its bits 4
    // and 5, and `last`).
    const __m128i w =
        _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0x03FF)), _mm_set1_epi16(0x40));
    const __m128i highByte0 = _mm_or_si128(_mm_srli_epi16(w, 8), _mm_set1_epi16(0xF0));
    const __m128i highByte1 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(w, 2), low6), mark);
    const __m128i lowByte0 =
        _mm_or_si128(_mm_and_si128(middle, _mm_set1_epi16(0x8F)),
                     _mm_slli_epi16(_mm_and_si128(previous, _mm_set1_epi16(3)), 4));
    byte0 = Select(pairHigh, highByte0, Select(pairLow, lowByte0, byte0));
    byte1 = Select(pairHigh, highByte1, Select(pairLow, last, byte1));
    twoBytes = _mm_or_si128(two, _mm_or_si128(pairHigh, pairLow));
  }
  const __m128i byte01 = _mm_or_si128(byte0, _mm_slli_epi16(byte1, 8));
  const unsigned ones = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(one, one))) & 0xFF;
  const unsigned twos =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(twoBytes, twoBytes))) & 0xFF;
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

bool cpuHasSse41() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("sse4.1") != 0);
  return has;
}

bool cpuHasSsse3() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  return has;
}

// decodeMixedSse41; with kRoomy the array has a unit of room for every byte (no block gives more
// units than it has bytes), so the room is not checked block by block.
template <bool kRoomy>
BRENNIC_SSE41_INLINE size_t DecodeBlocks(const uint8_t* src, size_t n, ASN1WCHAR* dst,
                                         size_t room, size_t* units) {
  *units = 0;
  // Three blocks in view: the one being written (a), and the two after it (b and c) when they
  // qualify. A block is stored as whole vectors, reaching up to 6 units past its own (its last 8
  // bytes give at least 2 units, stored as 8), only when both others qualify: b then either does
  // the same (its first store covers those units) or is written with c, at least 6 units. The
  // three rotate through `window`.
  Block window[3];
  Block* a = &window[0];
  Block* b = &window[1];
  Block* c = &window[2];
  if (n < 19 || room < 16 || !Classify<!kRoomy>(src, 0, a)) return 0;
  size_t pos = 0, count = 0;
  // The block at `at` qualifies, with `written` units before it.
#define BRENNIC_QUALIFIES(at, written, carried, block) \
  (n - (at) >= 19 && (kRoomy || room - (written) >= 16) && Classify<!kRoomy>(src + (at), carried, block))
  bool haveB = BRENNIC_QUALIFIES(16, a->units, a->carry, b);
  bool haveC = haveB && BRENNIC_QUALIFIES(32, a->units + b->units, b->carry, c);
  while (haveC) {
    __m128i lo, hi;
    size_t nlo, nhi;
    BlockUnits(src + pos, *a, &lo, &nlo, &hi, &nhi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count + nlo), hi);
    count += nlo + nhi;
    pos += 16;
    Block* const done = a;
    a = b;
    b = c;
    c = done;
    haveC = BRENNIC_QUALIFIES(pos + 32, count + a->units + b->units, b->carry, c);
  }
#undef BRENNIC_QUALIFIES
  // The last one or two blocks, exactly. The last block's last character is left out when the
  // continuation bytes it announces in the next block are not there, or when it is a four-byte
  // character whose low surrogate would be the next block's (its lead is the block's last byte).
  // The block still gives at least 2 units, the two together at least 6: enough to cover what
  // the block before them stored beyond its own units (the units of its last 8 bytes, at least
  // 2, were stored as 8).
  alignas(16) ASN1WCHAR local[40];
  size_t produced = 0;
  const int blocks = haveB ? 2 : 1;
  Block last = *a;
  size_t end = 0;  // where the bytes taken end, from the last block's start
  for (int k = 0; k < blocks; ++k) {
    last = k == 0 ? *a : *b;
    if (k == blocks - 1) {
      const unsigned following = ContinuationBytes(Load(src + pos + 3)) >> 13;  // bytes 16..18
      end = 16 + static_cast<size_t>(__builtin_popcount(last.carry));
      if ((following & last.carry) != last.carry || last.carry == 7) {
        end = static_cast<size_t>(31 - __builtin_clz(last.starts));  // the last character's start
        last.lanes &= (1u << end) - 1;
      }
    }
    __m128i lo, hi;
    size_t nlo, nhi;
    BlockUnits(src + pos, last, &lo, &nlo, &hi, &nhi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(local + produced), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(local + produced + nlo), hi);
    produced += nlo + nhi;
    pos += 16;
  }
  memcpy(dst + count, local, produced * sizeof(ASN1WCHAR));
  *units = count + produced;
  return pos - 16 + end;
}

BRENNIC_SSE41 size_t decodeMixedSse41(const uint8_t* src, size_t n, ASN1WCHAR* dst, size_t room,
                                      size_t* units) {
  return room >= n ? DecodeBlocks<true>(src, n, dst, room, units)
                   : DecodeBlocks<false>(src, n, dst, room, units);
}

BRENNIC_SSE41 size_t encodeMixedSse41(const ASN1WCHAR* src, size_t n, uint8_t* dst, size_t room,
                                      size_t* used) {
  // A block is 8 units, at most 24 bytes; its two stores reach at most 28 bytes, 12 past its own
  // output at most. Blocks are stored that way while two more blocks follow, which are then
  // written exactly, together at least 15 bytes (the last may leave out a unit, below).
  auto load = [src](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
  };
  size_t i = 0, pos = 0;
  __m128i before = _mm_setzero_si128();  // nothing before src belongs to a pair here
  while (n - i >= 24 && room - pos >= 72) {
    const __m128i v = load(i);
    __m128i first, second;
    size_t nfirst, nsecond;
    UnitBytes(v, before, load(i + 1), &first, &nfirst, &second, &nsecond);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + pos), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + pos + nfirst), second);
    pos += nfirst + nsecond;
    i += 8;
    before = v;
  }
  // After a block stored whole, two blocks always remain here.
  const int blocks = n - i >= 16 && room - pos >= 48 ? 2 : n - i >= 8 && room - pos >= 24 ? 1 : 0;
  alignas(16) uint8_t local[64];
  size_t produced = 0;
  for (int k = 0; k < blocks; ++k) {
    const __m128i v = load(i);
    const bool more = n - i > 8;
    const __m128i after = more ? load(i + 1) : _mm_srli_si128(v, 2);
    __m128i first, second;
    size_t nfirst, nsecond;
    UnitBytes(v, before, after, &first, &nfirst, &second, &nsecond);
    size_t taken = 8;
    // A pair that the last block would split is left whole to the caller: the high surrogate
    // in the last lane (given two bytes, the last of *second) and its partner after the block.
    if (k == blocks - 1 && more) {
      const uint16_t u7 = src[i + 7], u8 = src[i + 8];
      if ((u7 & 0xFC00) == 0xD800 && (u8 & 0xFC00) == 0xDC00) {
        nsecond -= 2;
        taken = 7;
      }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(local + produced), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(local + produced + nfirst), second);
    produced += nfirst + nsecond;
    i += taken;
    before = v;
  }
  memcpy(dst + pos, local, produced);
  *used = i;
  return pos + produced;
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
