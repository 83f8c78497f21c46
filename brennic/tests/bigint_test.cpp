// Big integers: reading texts, the two's-complement form, writing texts, comparison, memory.
#include <brennic/asn1bigint.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"
#include "support/reference_parsers.h"

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// Sign and magnitude as "-80 00", "+7f" or "0".
std::string Show(const ASN1BigNumber& n) {
  if (n.signum == 0) return n.byteCount == 0 ? "0" : "0?";
  return (n.signum < 0 ? "-" : "+") + Hex(n.bytes, static_cast<size_t>(n.byteCount));
}

std::string Show(const reference::BigInt& n) {
  if (n.signum == 0) return "0";
  return (n.signum < 0 ? "-" : "+") + Hex(n.bytes.data(), n.bytes.size());
}

class BigInt : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    rtBigIntInit(&n);
  }
  void TearDown() override {
    rtBigIntFree(&ctxt, &n);
    ContextTest::TearDown();
  }
  // Parses with the library and the reference; they must agree.
  int Set(const std::string& text, int radix) {
    int status = rtBigIntSetStr(&ctxt, &n, text.c_str(), radix);
    reference::BigInt ref;
    int refStatus = reference::BigIntSetStr(text.c_str(), radix, &ref);
    EXPECT_EQ(status, refStatus) << text;
    if (status == 0 && refStatus == 0) {
      EXPECT_EQ(Show(n), Show(ref)) << text;
    }
    return status;
  }
  std::string Text(int radix, int size = 4096) {
    std::vector<char> buf(static_cast<size_t>(size) + 1);
    int status = rtBigIntToString(&ctxt, &n, radix, buf.data(), size);
    return status == 0 ? std::string(buf.data()) : "status " + std::to_string(status);
  }
  std::string Data() {
    uint8_t buf[600];
    int len = rtBigIntGetData(&ctxt, &n, buf, sizeof buf);
    EXPECT_EQ(len, rtBigIntGetDataLen(&n));
    return len < 0 ? "status " + std::to_string(len) : Hex(buf, static_cast<size_t>(len));
  }
  ASN1BigNumber n;
};

TEST_F(BigInt, ReadsEveryRadixAndPrefix) {
  const struct {
    const char* text;
    int radix;
    int status;
    const char* value;
  } cases[] = {
      {"0x7f", 0, 0, "+7f"},
      {"0xff", 0, 0, "-01"},
      {"0x0ff", 0, 0, "+ff"},
      {"0x80", 0, 0, "-80"},
      {"0x8000", 0, 0, "-8000"},
      {"0xFfFe", 0, 0, "-02"},
      {"0b101", 0, 0, "+05"},
      {"0b1111111100000001", 0, 0, "-ff"},
      {"0o17", 0, 0, "+0f"},
      {"  255", 0, 0, "+ff"},
      {"0", 0, 0, "0"},
      {"-0", 0, 0, "0"},
      {"000", 0, 0, "0"},
      {"0x00", 0, 0, "0"},
      {"-00000000000000000000000000000001", 10, 0, "-01"},
      {"18446744073709551616", 10, 0, "+010000000000000000"},
      {"-340282366920938463463374607431768211455", 10, 0, "-ffffffffffffffffffffffffffffffff"},
      {"+5", 10, 0, "+05"},   // one group: the plus sign and the digit
      {"1 5", 10, 0, "+69"},  // 105: the group " 5" converts as 5
      {"1-0", 10, 0, "+64"},  // 100: "-0" converts as 0
      {"-+0", 10, 0, "0"},
      {"377", 8, 0, "+ff"},
      {"1 7", 8, 0, "+47"},       // octal 107
      {"+15", 10, -18, nullptr},  // the first group is the lone "+"
      {"0X10", 0, -18, nullptr},  // no upper-case prefix, and not decimal
      {"", 0, -18, nullptr},
      {"   ", 0, -18, nullptr},
      {"-", 10, -18, nullptr},
      {"0x", 0, -18, nullptr},
      {"12a", 10, -18, nullptr},
      {"12 ", 10, -18, nullptr},
      {"1-5", 10, -18, nullptr},  // "-5" is negative
      {"8", 8, -18, nullptr},
      {"-ff", 16, -18, nullptr},
      {"102", 2, -18, nullptr},
      {"12", 7, -30, nullptr},
      {"12", 1, -30, nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Set(c.text, c.radix), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(Show(n), c.value) << c.text;
    }
  }
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_BAD_NUMBER);  // the first failure stays
  EXPECT_EQ(rtBigIntSetStr(&ctxt, &n, nullptr, 10), ASN1STAT_BAD_PARAM);
}

TEST_F(BigInt, FailedParseKeepsThePreviousValue) {
  ASSERT_EQ(Set("12345", 10), 0);
  EXPECT_EQ(Set("12x45", 10), ASN1STAT_BAD_NUMBER);
  EXPECT_EQ(Show(n), "+3039");
}

TEST_F(BigInt, TwosComplementForm) {
  const struct {
    const char* text;
    const char* data;
  } cases[] = {
      {"0", "00"},          {"255", "00ff"},
      {"-1", "ff"},         {"-128", "80"},
      {"-129", "ff7f"},     {"127", "7f"},
      {"128", "0080"},      {"-32768", "8000"},
      {"-32769", "ff7fff"}, {"-8388609", "ff7fffff"},  // magnitude 80 00 01 needs four bytes
      {"-256", "ff00"},     {"65536", "010000"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Set(c.text, 10), 0);
    EXPECT_EQ(Data(), c.data) << c.text;
    reference::BigInt ref;
    reference::BigIntSetStr(c.text, 10, &ref);
    std::vector<uint8_t> refData = reference::BigIntGetData(ref);
    EXPECT_EQ(Hex(refData.data(), refData.size()), c.data);
  }
  ASSERT_EQ(Set("-129", 10), 0);
  uint8_t small[1];
  EXPECT_EQ(rtBigIntGetData(&ctxt, &n, small, 1), ASN1STAT_OUT_TOO_SMALL);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_OUT_TOO_SMALL);
}

TEST_F(BigInt, WritesEveryRadix) {
  const struct {
    const char* text;
    const char* hex;
    const char* dec;
    const char* oct;
    const char* bin;
  } cases[] = {
      {"0", "00", "0", "00", "00000000"},
      {"255", "00ff", "255", "0377", "0000000011111111"},
      {"-1", "ff", "-1", "0377", "11111111"},
      {"-129", "ff7f", "-129", "177577", "1111111101111111"},
      {"7", "07", "7", "07", "00000111"},
      {"64", "40", "64", "0100", "01000000"},
      {"-128", "80", "-128", "0200", "10000000"},
      {"10000000000000000000", "008ac7230489e80000", "10000000000000000000",
       "1053071060221172000000", nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Set(c.text, 10), 0);
    EXPECT_EQ(Text(16), c.hex) << c.text;
    EXPECT_EQ(Text(10), c.dec) << c.text;
    EXPECT_EQ(Text(8), c.oct) << c.text;
    if (c.bin != nullptr) {
      EXPECT_EQ(Text(2), c.bin) << c.text;
    }
  }
  EXPECT_EQ(Text(3), "status -30");
  EXPECT_EQ(Text(0), "status -30");
}

TEST_F(BigInt, ArraySizeBoundaries) {
  ASSERT_EQ(Set("-12345", 10), 0);
  EXPECT_EQ(Text(10, 6), "status -17");  // as long as the text: no room for the terminator
  EXPECT_EQ(Text(10, 7), "-12345");
  EXPECT_EQ(Text(16, 4), "status -17");
  EXPECT_EQ(Text(16, 5), "cfc7");
  EXPECT_EQ(Text(8, 6), "status -17");
  EXPECT_EQ(Text(8, 7), "147707");
  EXPECT_EQ(Text(10, 0), "status -17");
  ASSERT_EQ(Set("0", 10), 0);
  EXPECT_EQ(Text(10, 1), "status -17");
  EXPECT_EQ(Text(10, 2), "0");
  EXPECT_EQ(Text(8, 2), "status -17");
  EXPECT_EQ(Text(8, 3), "00");
  // Radix 2 and 16 record the failure, radix 8 and 10 only return it.
  rtErrReset(&ctxt.errInfo);
  EXPECT_EQ(Text(10, 1), "status -17");
  EXPECT_EQ(ctxt.errInfo.status, 0);
  EXPECT_EQ(Text(16, 2), "status -17");
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_OUT_TOO_SMALL);
}

TEST_F(BigInt, DigitEstimate) {
  ASSERT_EQ(Set("0x7fffffff", 0), 0);
  EXPECT_EQ(rtBigIntDigitsNum(&n, 10), 12);
  EXPECT_EQ(rtBigIntDigitsNum(&n, 16), 10);
  EXPECT_EQ(rtBigIntDigitsNum(&n, 2), 40);
  EXPECT_EQ(rtBigIntDigitsNum(&n, 8), 13);
  for (int radix : {0, 1, 18, 36, -10}) EXPECT_EQ(rtBigIntDigitsNum(&n, radix), 0) << radix;
}

// The sizes that asn1bigint.h and docs/brennic.md give for rtBigIntToString's text (terminator
// included): enough for every value, exact in radix 2 and 16.
int DocumentedTextSize(const ASN1BigNumber& v, int radix) {
  const int len = rtBigIntGetDataLen(&v);
  switch (radix) {
    case 16:
      return 2 * len + 1;
    case 2:
      return 8 * len + 1;
    case 8:
      return 2 * ((4 * len + 2) / 3) + 1;
    default:
      return v.byteCount * 241 / 100 + 3;
  }
}

TEST_F(BigInt, DocumentedTextSizesAreEnough) {
  std::vector<std::string> values = {"0",        "1",        "-1",         "0x7f",
                                     "0x080",    "0x0ff",    "0x80",       "-129",
                                     "-8388608", "-8388609", "0x7fffffff", "-2147483649"};
  uint32_t seed = 7;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // Lengths around the word and limb sizes, both signs, all ones and random; then all ones where
  // the digit estimate of radix 10 falls below the digit count.
  for (size_t bytes : {1u, 2u, 3u, 4u, 5u, 8u, 13u, 31u, 32u, 33u, 64u}) {
    std::string ones(2 * bytes, 'f'), random;
    for (size_t i = 0; i < 2 * bytes; ++i) random += "0123456789abcdef"[next() % 16];
    for (const std::string& digits : {ones, random}) {
      values.push_back("0x0" + digits);  // positive, top bit possibly set
      values.push_back("0x" + digits);   // a two's-complement pattern, often negative
    }
  }
  for (size_t bytes : {5851u, 5852u}) values.push_back("0x0" + std::string(2 * bytes, 'f'));
  for (const std::string& value : values) {
    ASSERT_EQ(rtBigIntSetStr(&ctxt, &n, value.c_str(), 0), 0) << value;
    for (int radix : {2, 8, 10, 16}) {
      const int size = DocumentedTextSize(n, radix);
      std::vector<char> text(static_cast<size_t>(size));
      ASSERT_EQ(rtBigIntToString(&ctxt, &n, radix, text.data(), size), 0)
          << value << " radix " << radix << " size " << size;
      const int needed = static_cast<int>(strlen(text.data())) + 1;
      if (radix == 2 || radix == 16) {
        EXPECT_EQ(needed, size) << value << " radix " << radix;
      }
      EXPECT_LE(needed, 8 * rtBigIntGetDataLen(&n) + 1) << value << " radix " << radix;
    }
  }
}

TEST_F(BigInt, DigitEstimateIsNotABufferSize) {
  // -8388609 is 0xff7fffff in four bytes: eleven octal digits and a twelfth for the even count,
  // while the estimate from its three magnitude bytes is ten.
  ASSERT_EQ(rtBigIntSetStr(&ctxt, &n, "-8388609", 10), 0);
  EXPECT_EQ(Text(8), "037737777777");
  EXPECT_EQ(rtBigIntDigitsNum(&n, 8), 10);
  // From 5852 bytes on, the radix 10 estimate is below the number of digits.
  std::string max = "0x0" + std::string(2 * 5852, 'f');
  ASSERT_EQ(rtBigIntSetStr(&ctxt, &n, max.c_str(), 0), 0);
  EXPECT_EQ(Text(10, 20000).size(), 14094u);
  EXPECT_EQ(rtBigIntDigitsNum(&n, 10), 14093);
}

TEST_F(BigInt, CompareByValue) {
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, "0x10", "16"), 0);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, "-5", "3"), -1);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, "100", "99"), 1);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, "-100", "-99"), -1);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, "0", "-0"), 0);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, "0xff", "-1"), 0);
  // Longer than the 256-byte local buffers: heap memory, given back afterwards.
  std::string big(1000, '9'), bigger = "1" + std::string(1000, '0');
  size_t blocks = HeapBlocks(ctxt.valueHeap);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, big.c_str(), bigger.c_str()), -1);
  EXPECT_EQ(rtBigIntStrCompare(&ctxt, ("-" + big).c_str(), ("-" + bigger).c_str()), 1);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks);
}

TEST_F(BigInt, LentBufferIsReplacedNotFreed) {
  uint8_t lent[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  n.bytes = lent;
  n.capacity = 4;
  ASSERT_EQ(Set("0x1234", 0), 0);
  EXPECT_EQ(n.bytes, lent);
  EXPECT_EQ(n.ownsBuffer, 0);
  ASSERT_EQ(Set("0x0123456789", 0), 0);  // needs 5 bytes
  EXPECT_NE(n.bytes, lent);
  EXPECT_EQ(n.ownsBuffer, 1);
  EXPECT_EQ(n.capacity, 5);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, n.bytes));
  // Grows by reallocation: the block may move or grow in place, but no second block is left.
  size_t blocks = HeapBlocks(ctxt.valueHeap);
  ASSERT_EQ(Set(std::string(100, '7'), 10), 0);
  EXPECT_EQ(n.capacity, (100 * 3402 / 1024 + 8) / 8);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, n.bytes));
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks);
  rtBigIntFree(&ctxt, &n);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks - 1);
  EXPECT_EQ(n.bytes, nullptr) << "no stale pointer for a later set or a second free";
  EXPECT_EQ(n.capacity, 0);
  EXPECT_EQ(n.signum, 0);
  rtBigIntFree(&ctxt, &n);
  ASSERT_EQ(Set("-129", 10), 0);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks);
  rtBigIntFree(&ctxt, &n);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks - 1);
}

TEST_F(BigInt, FailedGrowthReportsNoMemory) {
  ASSERT_EQ(Set("0x1234", 0), 0);
  uint8_t* before = n.bytes;
  std::string text(5000, '3');
  FailMallocAfter(0, -1);
  int status = rtBigIntSetStr(&ctxt, &n, text.c_str(), 10);
  StopFailingMalloc();
  EXPECT_EQ(status, ASN1STAT_NO_MEMORY);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NO_MEMORY);
  EXPECT_EQ(n.bytes, before);
  EXPECT_EQ(Show(n), "+1234");
}

// With a lent buffer too small for the new value, whichever allocation fails (the record's new
// buffer or the scratch memory of a long decimal text or of "+5" groups) leaves the record as it
// was, buffer and value.
TEST_F(BigInt, AFailedAllocationLeavesALentBufferAndItsValue) {
  REQUIRE_FAILING_MALLOC();
  const std::string longDecimal(5000, '7');
  std::string grouped;
  for (int i = 0; i < 2500; ++i) grouped += "+5";
  for (const std::string& text : {longDecimal, grouped, std::string(4000, '7')}) {
    for (int radix : {10, 8}) {
      bool succeeded = false;
      for (int skip = 0; !succeeded && skip < 8; ++skip) {
        uint8_t lent[2] = {0x12, 0x34};
        ASN1BigNumber v;
        rtBigIntInit(&v);
        v.bytes = lent;
        v.capacity = sizeof lent;
        v.byteCount = 2;
        v.signum = 1;
        int status;
        {
          MallocFailure failure(skip);
          status = rtBigIntSetStr(&ctxt, &v, text.c_str(), radix);
        }
        if (status == 0) {
          succeeded = true;
        } else {
          EXPECT_EQ(status, ASN1STAT_NO_MEMORY) << radix << " skip " << skip;
          EXPECT_EQ(v.bytes, lent) << radix << " skip " << skip;
          EXPECT_EQ(v.capacity, 2);
          EXPECT_EQ(v.ownsBuffer, 0);
          EXPECT_EQ(Show(v), "+1234") << radix << " skip " << skip;
        }
        rtBigIntFree(&ctxt, &v);
      }
      EXPECT_TRUE(succeeded) << radix;
    }
  }
}

// Every length from 1 to 700 digits, and a few long ones, in all radices: the fast conversions
// give the reference's magnitude, and every writer gives the reference's text.
TEST_F(BigInt, MatchesTheReferenceOnManyLengths) {
  uint32_t seed = 99;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  std::vector<size_t> lengths;
  for (size_t len = 1; len <= 700; ++len) lengths.push_back(len);
  for (size_t len : {1000u, 1519u, 1520u, 3000u, 6000u}) lengths.push_back(len);
  for (size_t len : lengths) {
    std::string digits;
    for (size_t i = 0; i < len; ++i) digits += static_cast<char>('0' + next() % 10);
    if (len % 3 == 0) digits[0] = '9';
    std::string text = (len % 2 ? "-" : "") + digits;
    ASSERT_EQ(Set(text, 10), 0) << text;
    reference::BigInt ref;
    reference::BigIntSetStr(text.c_str(), 10, &ref);
    for (int radix : {10, 16, 8, 2}) {
      if (len > 1600 && radix != 10) continue;  // the reference writer is slow
      std::string expected;
      if (reference::BigIntToString(ref, radix, &expected) != 0) expected = "0";
      if (radix == 8 && expected == "0") expected = "00";
      ASSERT_EQ(Text(radix, 25000), expected) << text << " radix " << radix;
    }
  }
  // Octal texts with groups that strtol reads after a blank or a sign.
  for (int round = 0; round < 200; ++round) {
    std::string text;
    size_t len = 1 + next() % 60;
    for (size_t i = 0; i < len; ++i) {
      unsigned r = next() % 20;
      text += r == 0 ? ' ' : r == 1 ? '+' : static_cast<char>('0' + r % 8);
    }
    Set(text, 8);
    Set(text, 10);
  }
}

}  // namespace
