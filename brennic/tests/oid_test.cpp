// Object identifiers: dotted text in both directions, comparison, copies and the capacity rule.
#include <brennic/asn1oid.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/reference_parsers.h"

namespace {

// The result holds exactly arcs[0..count), so tests compare what a function stored and ignore the
// rest of the record.
std::vector<uint32_t> Arcs(const ASN1OBJID& oid) {
  return std::vector<uint32_t>(oid.arcs, oid.arcs + oid.count);
}

// The whole record is first filled with 0xAB, so arcs past count hold junk; functions that must
// ignore them are then tested against non-zero data. The size of arcs must not exceed
// ASN1OBJID_MAXARCS.
ASN1OBJID Make(std::vector<uint32_t> arcs) {
  ASN1OBJID oid;
  std::memset(&oid, 0xAB, sizeof oid);
  oid.count = static_cast<uint32_t>(arcs.size());
  for (size_t i = 0; i < arcs.size(); ++i) oid.arcs[i] = arcs[i];
  return oid;
}

// result is the expected return value (1 accepted, 0 refused); arcs is what the record must hold
// even after a refusal.
struct ParseCase {
  const char* text;
  uint8_t result;
  std::vector<uint32_t> arcs;
};

// Digits and single dots only; an arc that does not fit 32 bits is refused, never clamped.
TEST(StrToOid, TakesDigitsAndDotsOnly) {
  // On refusal the record keeps every arc completed before the bad point: "1.2.4294967296" keeps
  // {1, 2} because the third arc overflows 32 bits, and "1..2" keeps {1}.
  const ParseCase cases[] = {
      {"1.2.840.113549", 1, {1, 2, 840, 113549}},
      {"0.4294967295", 1, {0, 4294967295u}},
      {"2.25.0329800735698586629295641978511506172918", 0, {2, 25}},  // a UUID arc
      {"1.2.4294967296", 0, {1, 2}},
      {"99999999999.1", 0, {}},
      {"1.02", 1, {1, 2}},  // leading zeros are still digits
      {"1..2", 0, {1}},
      {"1.2.", 0, {1, 2}},
      {".5", 0, {}},
      {"", 0, {}},
      {".", 0, {}},
      {"1.2a", 0, {1, 2}},  // the arc before the bad character is kept
      {"1.x.3", 0, {1}},
      {"1 .2", 0, {1}},
      {" 1.2", 0, {}},
      {" -1.+2", 0, {}},
      {"1.+2", 0, {1}},
      {"1.-1", 0, {1}},
      {"1.\t2", 0, {1}},
      {"0x10", 0, {0}},
      {"1.2 ", 0, {1, 2}},
  };
  for (const ParseCase& c : cases) {
    ASN1OBJID oid;
    EXPECT_EQ(rtStrToOid(c.text, &oid), c.result) << c.text;
    EXPECT_EQ(Arcs(oid), c.arcs) << c.text;
    ASN1OBJID ref;
    // The reference parser must give the same return value and the same stored arcs for every
    // case.
    EXPECT_EQ(reference::StrToOid(c.text, &ref), c.result) << c.text;
    EXPECT_EQ(Arcs(ref), c.arcs) << c.text;
  }
}

TEST(StrToOid, StopsAtTheCapacityWithoutWritingBeyondIt) {
  std::string text = "1";
  // The text holds "1" followed by ".1" through ".127": 128 arcs in all, which fills the record
  // exactly.
  for (int i = 1; i < ASN1OBJID_MAXARCS; ++i) text += "." + std::to_string(i);
  ASN1OBJID oid;
  EXPECT_EQ(rtStrToOid(text.c_str(), &oid), 1);
  EXPECT_EQ(oid.count, 128u);
  EXPECT_EQ(oid.arcs[127], 127u);

  // One arc more: refused, the record full and nothing after it touched.
  struct {
    ASN1OBJID oid;
    uint32_t guard;
  } padded;
  padded.guard = 0x5A5A5A5A;
  text += ".128";
  EXPECT_EQ(rtStrToOid(text.c_str(), &padded.oid), 0);
  EXPECT_EQ(padded.oid.count, 128u);
  EXPECT_EQ(padded.guard, 0x5A5A5A5Au);
  // A null text or a null record is refused with 0.
  EXPECT_EQ(rtStrToOid("1.2", nullptr), 0);
  EXPECT_EQ(rtStrToOid(nullptr, &oid), 0);
}

TEST(OidToStr, WritesWholeArcsOnly) {
  ASN1OBJID oid = Make({1, 2, 840, 113549});
  // "1.2.840.113549" is 14 characters, so 15 bytes are needed with the terminator.
  EXPECT_EQ(rtOidToStrLen(&oid), 14u);
  char buf[32];
  EXPECT_EQ(rtOidToStr(&oid, buf, 15), 1);
  EXPECT_STREQ(buf, "1.2.840.113549");
  std::memset(buf, 'x', sizeof buf);
  // With 14 bytes the whole text plus terminator does not fit; only whole arcs are written, so
  // "1.2.840" stays and the partial "113549" is dropped, and the call returns 0.
  EXPECT_EQ(rtOidToStr(&oid, buf, 14), 0);
  EXPECT_STREQ(buf, "1.2.840");
  EXPECT_EQ(rtOidToStr(&oid, buf, 1), 0);
  EXPECT_STREQ(buf, "");

  ASN1OBJID wide = Make({0, 4294967295u, 10, 9});
  EXPECT_EQ(rtOidToStr(&wide, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "0.4294967295.10.9");
  EXPECT_EQ(rtOidToStrLen(&wide), std::strlen(buf));

  ASN1OBJID empty = Make({});
  buf[0] = 'x';
  // An empty OID writes just the terminator and succeeds with a one-byte buffer; "0.0" is 3
  // characters.
  EXPECT_EQ(rtOidToStr(&empty, buf, 1), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(rtOidToStrLen(&empty), 0u);
  ASN1OBJID zeros = Make({0, 0});
  EXPECT_EQ(rtOidToStrLen(&zeros), 3u);

  // No room even for the terminator: nothing is written.
  buf[0] = 'x';
  // With a size of 0 the buffer is not touched at all.
  EXPECT_EQ(rtOidToStr(&oid, buf, 0), 0);
  EXPECT_EQ(buf[0], 'x');
}

TEST(OidToStr, CountAboveTheCapacityReadsOnlyTheStoredArcs) {
  ASN1OBJID oid = Make({});
  for (uint32_t i = 0; i < ASN1OBJID_MAXARCS; ++i) oid.arcs[i] = 7;
  // count says 1000, but only 128 arcs are stored; the length covers those 128 single-digit arcs
  // and 127 dots: 2 × 128 − 1 = 255.
  oid.count = 1000;
  size_t len = rtOidToStrLen(&oid);
  EXPECT_EQ(len, 2u * 128 - 1);
  std::vector<char> buf(len + 1);
  // All 128 stored arcs fit in the buffer, yet the result is 0 because count claims more arcs than
  // were written.
  EXPECT_EQ(rtOidToStr(&oid, buf.data(), buf.size()), 0);  // the value is not all there
  EXPECT_EQ(std::strlen(buf.data()), len);
}

TEST(OidToStr, RoundTripsThroughTheParser) {
  // A fixed linear congruential generator makes the run repeatable; every third round uses full
  // 32-bit arcs, and the others use arcs below 1000, with 1 to 20 arcs each.
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::vector<uint32_t> arcs(1 + round % 20);
    for (uint32_t& a : arcs) {
      seed = seed * 1103515245u + 12345u;
      a = round % 3 == 0 ? seed : seed % 1000;
    }
    ASN1OBJID oid = Make(arcs);
    std::vector<char> buf(rtOidToStrLen(&oid) + 1);
    ASSERT_EQ(rtOidToStr(&oid, buf.data(), buf.size()), 1);
    ASN1OBJID back;
    ASSERT_EQ(rtStrToOid(buf.data(), &back), 1) << buf.data();
    EXPECT_EQ(Arcs(back), arcs);
  }
}

TEST(CmpOID, EqualOnlyWithTheSameCountAndArcs) {
  ASN1OBJID a = Make({1, 2, 3}), b = Make({1, 2}), c = Make({1, 2, 3});
  char text[8] = "keep";
  // Equal values return 1 and leave the text buffer as it was; a difference in count alone returns
  // 0 and empties the buffer.
  EXPECT_EQ(rtCmpOIDValue(nullptr, &a, &c, text, sizeof text), 1);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(rtCmpOID(nullptr, &a, &b, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  ASN1OBJID d = Make({1, 2, 4});
  EXPECT_EQ(rtCmpOIDValue("x", &a, &d, nullptr, 0), 0);  // no buffer: nothing written
  // The trailing integer is not consulted: any buffer is emptied when the values differ.
  for (int size : {0, -1, 1}) {
    char old[8] = "old";
    EXPECT_EQ(rtCmpOIDValue(nullptr, &a, &d, old, size), 0) << size;
    EXPECT_STREQ(old, "") << size;
  }
  ASN1OBJID e1 = Make({}), e2 = Make({});
  // With count 0 on both sides, a different arcs[0] does not matter.
  e2.arcs[0] = 99;  // arcs beyond the count mean nothing
  EXPECT_EQ(rtCmpOIDValue(nullptr, &e1, &e2, text, sizeof text), 1);
  EXPECT_EQ(a == c, 1);
  EXPECT_EQ(a == b, 0);

  ASN1OBJID big1 = Make({}), big2 = Make({});
  for (int i = 0; i < ASN1OBJID_MAXARCS; ++i) big1.arcs[i] = big2.arcs[i] = i;
  // Both counts lie above the capacity, and the two records compare equal when their 128 stored
  // arcs match.
  big1.count = big2.count = 500;
  EXPECT_EQ(rtCmpOIDValue(nullptr, &big1, &big2, text, sizeof text), 1);
}

TEST(SetOID, CopiesTheCountAsItStandsAndAtMostTheCapacity) {
  ASN1OBJID src = Make({5, 6, 7}), dst = Make({});
  rtSetOID(&dst, &src);
  EXPECT_EQ(Arcs(dst), (std::vector<uint32_t>{5, 6, 7}));
  struct {
    ASN1OBJID oid;
    uint32_t guard;
  } padded;
  padded.guard = 0x5A5A5A5A;
  // The count 300 is copied as it stands, but no more arcs are copied than the record holds; the
  // guard proves nothing is written past it.
  src.count = 300;
  rtSetOID(&padded.oid, &src);
  EXPECT_EQ(padded.oid.count, 300u);
  EXPECT_EQ(padded.guard, 0x5A5A5A5Au);
}

TEST(ObjIdClass, ConstructorsCopyAtMostTheCapacity) {
  const unsigned int arcs[3] = {1, 3, 6};
  ASN1TObjId a(3, arcs);
  EXPECT_EQ(Arcs(a), (std::vector<uint32_t>{1, 3, 6}));
  ASN1TObjId b(a);
  EXPECT_EQ(b == a, 1);
  ASN1TObjId c;
  EXPECT_EQ(c.count, 0u);
  c = static_cast<const ASN1OBJID&>(a);
  EXPECT_EQ(c == a, 1);

  std::vector<unsigned int> many(200, 9);
  // Constructors cut the arcs at 128, whether they come from a long array or from a record with a
  // damaged count; a null array gives an empty OID even with a count of 2.
  ASN1TObjId d(200, many.data());
  EXPECT_EQ(d.count, 128u);
  ASN1OBJID damaged = Make({});
  damaged.count = 4000;
  ASN1TObjId e(damaged);
  EXPECT_EQ(e.count, 128u);
  ASN1TObjId f(2, nullptr);
  EXPECT_EQ(f.count, 0u);

  // The 64-bit class keeps arcs outside the 32-bit range, including negative ones, through copying
  // and assignment.
  const long long arcs64[2] = {1, -5000000000LL};
  ASN1TObjId64 g(2, arcs64);
  ASN1TObjId64 h(g);
  EXPECT_EQ(h.count, 2u);
  EXPECT_EQ(h.arcs[1], -5000000000LL);
  ASN1TObjId64 k;
  EXPECT_EQ(k.count, 0u);
  k = h;
  EXPECT_EQ(k.arcs[0], 1);
}

}  // namespace
