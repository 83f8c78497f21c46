// ASN1CBitStr logical operations, shifts and range extraction, with a randomized comparison
// against the plain reference model of the bits.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bit_string_fixture.h"
#include "support/bit_string_model.h"

namespace {

using Bits = std::vector<unsigned>;
using BitLogic = BitStringTest;

// s holds bits 0, 3 and 9, that is the bytes 0x90 0x40; ANDing 0x90 0x00 keeps 0x90 and zeroes the
// second byte, so the used bytes drop to one and the stored count becomes 4, the highest set bit 3
// plus one.
TEST_F(BitLogic, AndKeepsTheCommonBytesAndTrims) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {0, 3, 9}));
  const unsigned char op[] = {0x90, 0x00};
  EXPECT_EQ(s.doAnd(op, 16), 0);
  EXPECT_EQ(Positions(s), (Bits{0, 3}));
  EXPECT_EQ(s.used(), 1);
  EXPECT_EQ(s.storedCount(), 4u);

  // A shorter operand zeroes the bytes past it; its last byte counts whole.
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {7, 20}));
  const unsigned char one[] = {0xFF};
  EXPECT_EQ(s.doAnd(one, 3), 0);
  // s held 0, 3, 7 and 20; the operand is 3 bits long, yet bit 7 survives because the whole byte
  // 0xFF is applied, while byte 2, which holds bit 20, lies past the operand and is zeroed.
  EXPECT_EQ(Positions(s), (Bits{0, 3, 7}));

  // An object cannot be ANDed with itself, and a null operand with a nonzero length is refused
  // too.
  EXPECT_EQ(s.doAnd(s), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(s.doAnd(nullptr, 8), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_PARAM);
  // Neither refused call touched the bits.
  EXPECT_EQ(Positions(s), (Bits{0, 3, 7}));
  EXPECT_EQ(s.doAnd(op, 0), 0);  // an empty operand clears
  EXPECT_TRUE(s.isEmpty());
}

TEST_F(BitLogic, OrAddsTheOperandBitsUpToTheLimit) {
  BitStrProbe g(*ctxt, 0u);
  const unsigned char f0[] = {0xF0};
  EXPECT_EQ(g.doOr(f0, 4), 0);
  EXPECT_EQ(Positions(g), (Bits{0, 1, 2, 3}));
  // The stored count follows the highest operand bit that was set, 3 here, plus one.
  EXPECT_EQ(g.storedCount(), 4u);
  const unsigned char ff[] = {0xFF, 0xFF};
  EXPECT_EQ(g.doOr(ff, 10), 0);  // only the first 10 operand bits
  // Ten ones set bits 0 to 9, so the length is 10.
  EXPECT_EQ(g.length(), 10u);
  EXPECT_EQ(g.doOr(ff, 0), ASN1STAT_BAD_PARAM);  // growable: an empty operand is refused
  EXPECT_EQ(g.doOr(g), ASN1STAT_BAD_PARAM);

  // A fixed string of 10 bits takes two bytes; the empty operand then fills every bit below
  // maxBits, which cardinality confirms.
  BitStrProbe fixed(*ctxt, 10u);
  EXPECT_EQ(fixed.doOr(ff, 0), 0);  // fixed: an empty operand sets every bit
  EXPECT_EQ(fixed.length(), 10u);
  EXPECT_EQ(fixed.cardinality(), 10);

  // With maxBits 6, the 16 operand bits are cut to bits 0 to 5.
  BitStrProbe six(*ctxt, 6u);
  EXPECT_EQ(six.doOr(ff, 16), 0);  // the limit cuts the operand
  EXPECT_EQ(Positions(six), (Bits{0, 1, 2, 3, 4, 5}));
}

TEST_F(BitLogic, XorTogglesAndAcceptsItsOwnBytes) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {0, 9}));
  const unsigned char op[] = {0x80, 0x40, 0x01};
  // 0x80 0x40 cancels bits 0 and 9, and only 0x01 of the third byte remains, which is bit 23.
  EXPECT_EQ(s.doXor(op, 24), 0);
  EXPECT_EQ(Positions(s), (Bits{23}));
  // Unlike AND, an empty XOR operand leaves the value as it was.
  EXPECT_EQ(s.doXor(op, 0), 0);
  EXPECT_EQ(Positions(s), (Bits{23}));
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {1, 5}));
  // After SetAll the string is {1, 5, 23}; XOR with itself is allowed and leaves nothing, not even
  // a stored count.
  EXPECT_EQ(s.doXor(s), 0);
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.storedCount(), 0u);
  EXPECT_EQ(s.doXor(nullptr, 3), ASN1STAT_BAD_PARAM);

  // The operand's only set bit is bit 16, past the 8-bit limit, so it is dropped and the string
  // stays empty.
  BitStrProbe fixed(*ctxt, 8u);
  const unsigned char wide[] = {0x00, 0x00, 0x80};
  EXPECT_EQ(fixed.doXor(wide, 24), 0);  // limited to 8 bits: needs no growth
  EXPECT_TRUE(fixed.isEmpty());
}

TEST_F(BitLogic, AndNotClearsTheOperandBits) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {0, 1, 2}));
  const unsigned char op[] = {0x40};
  // 0x40 limited to 2 bits names only bit 1, which is cleared from {0, 1, 2}.
  EXPECT_EQ(s.doAndNot(op, 2), 0);
  EXPECT_EQ(Positions(s), (Bits{0, 2}));
  ASN1TDynBitStr rec(8, op);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {1, 30}));
  // The record form gives the same result: bit 1 goes, and bit 30, past the operand's 8 bits,
  // stays.
  EXPECT_EQ(s.doAndNot(rec), 0);
  EXPECT_EQ(Positions(s), (Bits{0, 2, 30}));
  // AND NOT with itself is accepted, unlike AND and OR, and clears every bit.
  EXPECT_EQ(s.doAndNot(s), 0);
  EXPECT_TRUE(s.isEmpty());
}

TEST_F(BitLogic, ObjectAndRecordOperandsWorkLikeRawBytes) {
  BitStrProbe a(*ctxt, 0u), b(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(a, {0, 1, 20}));
  ASSERT_NO_FATAL_FAILURE(SetAll(b, {1, 3}));
  // b is {1} after the clear, so the AND leaves only bit 1 of a, dropping bit 20 past b's bytes,
  // and the OR adds nothing new.
  ASSERT_EQ(b.clear(3), 0);
  EXPECT_EQ(a.doAnd(b), 0);
  EXPECT_EQ(Positions(a), (Bits{1}));
  EXPECT_EQ(a.doOr(b), 0);
  EXPECT_EQ(Positions(a), (Bits{1}));
}

TEST_F(BitLogic, ShiftLeftMovesBitsTowardsZero) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {3, 4, 10}));
  // Each bit moves 3 towards zero: 3, 4 and 10 become 0, 1 and 7, all in one byte, so the stored
  // count is 8.
  EXPECT_EQ(s.shiftLeft(3), 0);
  EXPECT_EQ(Positions(s), (Bits{0, 1, 7}));
  EXPECT_EQ(s.used(), 1);
  EXPECT_EQ(s.storedCount(), 8u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {3, 4, 10}));
  // A shift past the highest set bit, 10, empties the string, and shifting an empty string still
  // succeeds.
  EXPECT_EQ(s.shiftLeft(11), 0);
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.shiftLeft(1), 0);
}

TEST_F(BitLogic, ShiftRightGrowsAGrowableString) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {0, 7}));
  // 0 and 7 become 3 and 10, so the value now spans two bytes.
  EXPECT_EQ(s.shiftRight(3), 0);
  EXPECT_EQ(Positions(s), (Bits{3, 10}));
  EXPECT_EQ(s.used(), 2);
  BitStrProbe t(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(t, {7}));
  EXPECT_EQ(t.shiftRight(8), 0);
  EXPECT_EQ(Positions(t), (Bits{15}));
  EXPECT_EQ(t.shiftRight(0x80000000u - 15), ASN1STAT_BIT_INDEX);  // bit 2^31 would be needed
  // The refused shift left the value untouched.
  EXPECT_EQ(Positions(t), (Bits{15}));
}

TEST_F(BitLogic, ShiftRightOfAFixedStringKeepsToTheBytesInUse) {
  const struct {
    unsigned maxBits;
    Bits before;
    unsigned n;
    Bits after;
  } cases[] = {
      {16, {0, 5}, 2, {2, 7}},     // bit 5 stays within the byte in use
      {16, {0, 5}, 6, {}},         // a shift of the length or more clears
      {16, {0, 15}, 1, {1}},       // bit 15 would pass the last byte in use
      {24, {8, 16}, 2, {10, 18}},  // a bit of the last byte moves within it
      {20, {0, 1, 2, 3, 4, 5, 6, 7}, 1, {1, 2, 3, 4, 5, 6, 7}},  // no bit below maxBits is lost
      {12, {0, 11}, 1, {1}},                                     // bit 12 would pass maxBits
      {12, {0, 8}, 3, {3, 11}},
  };
  for (const auto& c : cases) {
    BitStrProbe s(*ctxt, c.maxBits);
    ASSERT_NO_FATAL_FAILURE(SetAll(s, c.before));
    EXPECT_EQ(s.shiftRight(c.n), 0);
    EXPECT_EQ(Positions(s), c.after) << "maxBits " << c.maxBits << " shift " << c.n;
    // After every shift the stored count equals length(), the highest set bit plus one.
    EXPECT_EQ(s.storedCount(), s.length());
  }
}

TEST_F(BitLogic, GetCopiesARangeToTheStartOfTheBuffer) {
  BitStrProbe s(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(s, {2, 3, 9}));
  unsigned char buf[3] = {0xEE, 0xEE, 0xEE};
  EXPECT_EQ(s.get(2, 10, buf, 1), 0);
  EXPECT_EQ(buf[0], 0xC1);
  EXPECT_EQ(buf[1], 0xEE);
  EXPECT_EQ(s.get(2, 11, buf, 1), ASN1STAT_OUT_TOO_SMALL);
  EXPECT_EQ(recorded(), ASN1STAT_OUT_TOO_SMALL);
  EXPECT_EQ(s.get(5, 3, buf, 1), ASN1STAT_BAD_RANGE);

  BitStrProbe t(*ctxt, 0u);
  ASSERT_NO_FATAL_FAILURE(SetAll(t, {4, 17}));
  EXPECT_EQ(t.get(4, 16, buf, 2), 0);
  EXPECT_EQ(buf[0], 0x80);
  EXPECT_EQ(buf[1], 0x00);
  buf[0] = buf[1] = 0xEE;
  EXPECT_EQ(t.get(5, 5, buf, 2), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(t.get(100, 200, buf, 3), ASN1STAT_OUT_TOO_SMALL);
  EXPECT_EQ(t.get(1, 2, nullptr, 1), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(t.get(1, 2, buf, -1), ASN1STAT_OUT_TOO_SMALL);

  BitStrProbe fixed(*ctxt, 10u);
  EXPECT_EQ(fixed.get(0, 11, buf, 3), ASN1STAT_BIT_INDEX);
}

// Random operation sequences on growable and fixed strings, each result checked against the
// reference model; the word-at-a-time loops meet every alignment and length here.
TEST_F(BitLogic, RandomOperationsMatchTheReferenceModel) {
  // A fixed seed makes a failing round and step reproducible.
  std::mt19937 rng(20240607);
  for (unsigned round = 0; round < 60; ++round) {
    // Every third round is growable; the others are fixed at 1 to 300 bits.
    const unsigned nbits = round % 3 == 0 ? 0u : 1 + rng() % 300;
    BitStrProbe s(*ctxt, nbits);
    BitStringModel m(nbits);
    for (int step = 0; step < 200; ++step) {
      const unsigned op = rng() % 12;
      // Indices and lengths up to 339 can pass a fixed limit, so the index errors are compared as
      // well.
      const unsigned a = rng() % 340, b = rng() % 340;
      // The operand holds b bits rounded up to whole bytes, and is empty when b is 0.
      std::vector<uint8_t> operand((b + 7) / 8);
      for (auto& byte : operand) byte = static_cast<uint8_t>(rng());
      int got = 0, want = 0;
      switch (op) {
        case 0:
          got = s.set(a), want = m.set(a);
          break;
        case 1:
          got = s.clear(a), want = m.clear(a);
          break;
        case 2:
          got = s.invert(a), want = m.invert(a);
          break;
        case 3:
          got = s.set(a, b), want = m.setRange(a, b);
          break;
        case 4:
          got = s.clear(a, b), want = m.clearRange(a, b);
          break;
        case 5:
          got = s.invert(a, b), want = m.invertRange(a, b);
          break;
        case 6:
          got = s.doAnd(operand.data(), b), want = m.doAnd(operand, b);
          break;
        case 7:
          got = s.doOr(operand.data(), b), want = m.doOr(operand, b);
          break;
        case 8:
          got = s.doXor(operand.data(), b), want = m.doXor(operand, b);
          break;
        case 9:
          got = s.doAndNot(operand.data(), b), want = m.doAndNot(operand, b);
          break;
        case 10:
          got = s.shiftLeft(a % 90), want = m.shiftLeft(a % 90);
          break;
        case 11:
          got = s.shiftRight(a % 90), want = m.shiftRight(a % 90);
          break;
      }
      ASSERT_EQ(got, want) << "round " << round << " step " << step << " op " << op;
      ASSERT_EQ(s.used(), m.used) << "round " << round << " step " << step << " op " << op;
      ASSERT_EQ(s.storedCount(), m.count) << "round " << round << " step " << step;
      ASSERT_EQ(s.length(), m.length());
      ASSERT_EQ(s.cardinality(), m.cardinality());
      // Every bit of the used bytes is compared, including the bits past the stored count.
      for (unsigned i = 0; i < static_cast<unsigned>(m.used) * 8; ++i)
        ASSERT_EQ(s.get(i), m.get(i)) << "bit " << i << " round " << round << " step " << step;
      std::vector<uint8_t> want_buf;
      const int bufLen = static_cast<int>(rng() % 45);
      unsigned char got_buf[45];
      // to is never below from, so the range is never reversed; it can be up to 678 bits, which
      // needs 85 bytes against a buffer of at most 44, so the too-small result is met often.
      const unsigned from = rng() % 340, to = from + rng() % 340;
      ASSERT_EQ(s.get(from, to, got_buf, bufLen), m.extract(from, to, bufLen, &want_buf));
      // Only the bytes the model wrote are compared.
      for (size_t i = 0; i < want_buf.size(); ++i) ASSERT_EQ(got_buf[i], want_buf[i]);
    }
  }
}

}  // namespace
