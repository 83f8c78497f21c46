// UTF-8 and the 16- and 32-bit character strings.
#include <brennic/asn1charstr.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"
#include "support/reference_parsers.h"
#include "support/utf8_levels.h"
#include "types/utf8_runs.h"

namespace {

typedef std::vector<uint16_t> Units;

// Runs rtUTF8ToWCS with an array of `size` units; returns the result and the units it wrote.
int ToWCS(const std::string& utf8, size_t size, Units* units) {
  std::vector<ASN1WCHAR> buf(size + 1, 0xEEEE);
  int r = rtUTF8ToWCS(nullptr, utf8.c_str(), buf.data(), size);
  EXPECT_EQ(buf[size], 0xEEEE) << "wrote past the array";
  units->clear();
  for (size_t i = 0; i < size && buf[i] != 0xEEEE; ++i) units->push_back(buf[i]);
  return r;
}

struct DecodeCase {
  const char* utf8;
  int result;
  Units units;
};

// The conversion tests run at every kernel level of the library (support/utf8_levels.h); a level
// the processor lacks is skipped.
class UTF8Level : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!level_.reached()) GTEST_SKIP() << "the processor lacks " << Utf8LevelName(GetParam());
  }

 private:
  Utf8LevelScope level_{GetParam()};
};

std::string LevelName(const ::testing::TestParamInfo<int>& info) {
  return Utf8LevelName(info.param);
}

class UTF8ToWCS : public UTF8Level {};
class WCSToUTF8 : public UTF8Level {};
INSTANTIATE_TEST_SUITE_P(Level, UTF8ToWCS, ::testing::Range(0, kUtf8LevelCount), LevelName);
INSTANTIATE_TEST_SUITE_P(Level, WCSToUTF8, ::testing::Range(0, kUtf8LevelCount), LevelName);

// The same text in the middle of a longer one, so that the block kernels meet it: ASCII before
// (pad bytes), and after it enough ASCII for a block to end beyond it.
std::string InBlocks(const std::string& text, size_t pad) {
  return std::string(pad, 'p') + text + std::string(40, 's');
}

TEST_P(UTF8ToWCS, DecodesUTF8IntoUTF16) {
  const DecodeCase cases[] = {
      {"A", 1, {0x41}},
      {"\xC3\xA9", 1, {0xE9}},
      {"\xC2\x80", 1, {0x80}},
      {"\xE0\xA0\x80", 1, {0x800}},
      {"\xE2\x82\xAC", 1, {0x20AC}},
      {"\xEF\xBF\xBF", 1, {0xFFFF}},
      // Above U+FFFF: the surrogate pair.
      {"\xF0\x9F\x98\x80", 2, {0xD83D, 0xDE00}},
      {"\xF0\x90\x80\x80", 2, {0xD800, 0xDC00}},
      {"\xF4\x8F\xBF\xBF", 2, {0xDBFF, 0xDFFF}},
      {"a\xF0\x9F\x8E\x89z", 4, {0x61, 0xD83C, 0xDF89, 0x7A}},
      // The three-byte form of a lone surrogate is that unit (so every 16-bit text comes back).
      {"\xED\xA0\xBD", 1, {0xD83D}},
      {"\xED\xBF\xBF", 1, {0xDFFF}},
      // Not UTF-8: overlong forms, values above U+10FFFF, the five- and six-byte forms, a text
      // that ends inside a character, bad lead and continuation bytes.
      {"\xC0\x80", -26, {}},
      {"\xC0\xAF", -26, {}},
      {"\xC1\xBF", -26, {}},
      {"\xE0\x80\xAF", -26, {}},
      {"\xE0\x9F\xBF", -26, {}},
      {"\xF0\x80\x80\xAF", -26, {}},
      {"\xF0\x8F\xBF\xBF", -26, {}},
      {"\xF4\x90\x80\x80", -26, {}},
      {"\xF7\xBF\xBF\xBF", -26, {}},
      {"\xF8\x88\x80\x80\x80", -26, {}},
      {"\xFD\xBF\xBF\xBF\xBF\xBF", -26, {}},
      {"x\xE2\x82", -26, {0x78}},
      {"x\xF0\x9F\x98", -26, {0x78}},
      {"\x80", -26, {}},
      {"ab\xC3\x41", -26, {0x61, 0x62}},  // the units before the bad character stay
      {"\xFE", -26, {}},
      {"\xFF", -26, {}},
      {"", 0, {}},
      // A lead byte followed by another one where a block of 16 bytes ends.
      {"abcdefghijklmn\xD1\xD0\x96",
       -26,
       {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E}},
  };
  for (const DecodeCase& c : cases) {
    Units units;
    EXPECT_EQ(ToWCS(c.utf8, 16, &units), c.result) << c.utf8;
    EXPECT_EQ(units, c.units) << c.utf8;
    EXPECT_EQ(reference::UTF8ToWCS(c.utf8, nullptr, 0), c.result < 0 ? c.result : 0);
    // With no array the text is only checked.
    EXPECT_EQ(rtUTF8ToWCS(nullptr, c.utf8, nullptr, 0), c.result < 0 ? c.result : 0) << c.utf8;
    // At every offset inside longer text, where the block kernels see it: the same units
    // between the padding, or the same refusal.
    for (size_t pad = 0; pad < 20; ++pad) {
      const std::string text = InBlocks(c.utf8, pad);
      Units expected(pad, 'p');
      expected.insert(expected.end(), c.units.begin(), c.units.end());
      if (c.result >= 0) expected.insert(expected.end(), 40, 's');
      EXPECT_EQ(ToWCS(text, 80, &units), c.result < 0 ? c.result : static_cast<int>(expected.size()))
          << c.utf8 << " after " << pad;
      EXPECT_EQ(units, expected) << c.utf8 << " after " << pad;
      EXPECT_EQ(rtUTF8ToWCS(nullptr, text.c_str(), nullptr, 0), c.result < 0 ? c.result : 0);
    }
  }
}

TEST_P(UTF8ToWCS, StopsWhenTheArrayIsFull) {
  Units units;
  EXPECT_EQ(ToWCS("a\xC3\xA9z", 2, &units), -1);
  EXPECT_EQ(units, (Units{0x61, 0xE9}));
  EXPECT_EQ(ToWCS("abc", 3, &units), 3);
  // The full array is found before the bad byte that follows.
  EXPECT_EQ(ToWCS("ab\xFF", 2, &units), -1);
  EXPECT_EQ(ToWCS("a", 0, &units), -1);
  // A surrogate pair is written whole or not at all.
  EXPECT_EQ(ToWCS("a\xF0\x9F\x98\x80", 2, &units), -1);
  EXPECT_EQ(units, (Units{0x61}));
  EXPECT_EQ(ToWCS("a\xF0\x9F\x98\x80", 3, &units), 3);
  EXPECT_EQ(ToWCS("\xF0\x9F\x98\x80", 1, &units), -1);
  EXPECT_EQ(units, Units{});
  // With one unit of room a bad character is still found as bad.
  EXPECT_EQ(ToWCS("a\xF0\x80\x80\xAF", 2, &units), -26);
}

// Long texts of ASCII runs, 2-, 3- and 4-byte characters and errors at every position; every
// array size around the run boundaries. The result must be the reference's, unit for unit.
TEST_P(UTF8ToWCS, MatchesTheReferenceAcrossRunsAndArraySizes) {
  const char* pieces[] = {"abcdefghijklmnopqrstu",
                          "\xD0\x9F\xD1\x80\xD0\xB8",
                          "\xE2\x82\xAC",
                          "\xF0\x9F\x98\x80",
                          "0123456789",
                          "\xC3",
                          "\x80",
                          "\xFB\xBF\xBF\xBF\xBF",
                          "\xC0\xAF",
                          "\xF4\x90\x80\x80"};
  uint32_t seed = 7;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int n = 1 + round % 12;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      size_t k = (seed >> 16) % (round % 4 == 0 ? 10 : 5);
      text += pieces[k];
    }
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31},
                        text.size() / 2, text.size()}) {
      std::vector<ASN1WCHAR> ref(size + 1), got(size + 1);
      int r = reference::UTF8ToWCS(text.c_str(), ref.data(), size);
      int g = rtUTF8ToWCS(nullptr, text.c_str(), got.data(), size);
      ASSERT_EQ(g, r) << text << " size " << size;
      size_t written = r >= 0 ? static_cast<size_t>(r) : 0;
      if (r == -1) written = size;
      for (size_t i = 0; i < written; ++i) ASSERT_EQ(got[i], ref[i]) << text;
    }
  }
}

// Text whose characters change length every one or two characters, the way names and addresses
// look, with faults mixed in: both conversions must match the reference for every array size,
// and leave every unit or byte of the array past what they report untouched, also when they
// fail.
TEST_P(UTF8ToWCS, MixedScriptsMatchTheReferenceAndWriteNothingMore) {
  const char* pieces[] = {"a", "Zq ", "\xD0\x96", "\xE2\x82\xAC", "\xE6\x9D\xB1",
                          "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xDF\xBF",
                          "\xED\xA0\xBD", "\xF0\x90\x80\x80", "\xC2\x80", "\xE0\xA0\x80",
                          // faults and the forms only the character path takes
                          "\x80", "\xC3", "\xE2\x82", "\xF8\x88\x80\x80\x80", "\xFE", "\xC0\xAF",
                          "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                          "\xF5\x80\x80\x80"};
  const size_t kValid = 12, kAll = sizeof pieces / sizeof pieces[0];
  uint32_t seed = 11;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t kinds = round % 3 == 0 ? kAll : kValid;  // two rounds in three are free of faults
    const int n = 10 + round % 40;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % kinds];
    }
    for (size_t size = 0; size <= text.size() + 1; ++size) {
      std::vector<ASN1WCHAR> ref(size + 8, 0xEEEE), got(size + 8, 0xEEEE);
      int r = reference::UTF8ToWCS(text.c_str(), ref.data(), size);
      ASSERT_EQ(rtUTF8ToWCS(nullptr, text.c_str(), got.data(), size), r)
          << "round " << round << " size " << size;
      ASSERT_TRUE(got == ref) << "round " << round << " size " << size;
    }
    EXPECT_EQ(rtUTF8ToWCS(nullptr, text.c_str(), nullptr, 0),
              reference::UTF8ToWCS(text.c_str(), nullptr, 0));
  }
}

TEST_P(WCSToUTF8, MixedUnitsMatchTheReferenceAndWriteNothingMore) {
  // Surrogates of both halves, so that pairs, lone ones and pairs split by a block end all meet.
  const ASN1WCHAR kinds[] = {0x41,  0x20,   0x7F,   0x416,  0x20AC, 0x80,   0x7FF,  0x800,
                             0x6771, 0xD83D, 0xDE00, 0xFFFF, 0x0000, 0xDBFF, 0xDC00, 0xD800};
  uint32_t seed = 5;
  for (int round = 0; round < 400; ++round) {
    std::vector<ASN1WCHAR> text;
    const int n = 1 + round % 60;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Every other round mostly ASCII, so that blocks of every length meet.
      text.push_back(kinds[(seed >> 16) % (round % 2 ? 5 : sizeof kinds / sizeof kinds[0])]);
    }
    for (size_t size = 0; size <= 3 * text.size() + 1; ++size) {
      std::vector<uint8_t> ref(size + 32, 0xEE), got(size + 32, 0xEE);
      int r = reference::WCSToUTF8(text.data(), text.size(), ref.data(), size);
      ASSERT_EQ(rtWCSToUTF8(nullptr, text.data(), text.size(), got.data(), size), r)
          << "round " << round << " size " << size;
      ASSERT_TRUE(got == ref) << "round " << round << " size " << size;
    }
  }
}

struct EncodeCase {
  Units units;
  int result;
  const char* bytes;  // the bytes written when result >= 0
};

TEST_P(WCSToUTF8, EncodesUTF16AsUTF8) {
  const EncodeCase cases[] = {
      {{0x41, 0xE9, 0x20AC}, 6, "\x41\xC3\xA9\xE2\x82\xAC"},
      {{0x0000, 0x07FF}, 3, "\x00\xDF\xBF"},
      // A surrogate pair is its character's four bytes.
      {{0xD83D, 0xDE00}, 4, "\xF0\x9F\x98\x80"},
      {{0xD800, 0xDC00}, 4, "\xF0\x90\x80\x80"},
      {{0xDBFF, 0xDFFF}, 4, "\xF4\x8F\xBF\xBF"},
      {{0x61, 0xD83C, 0xDF89, 0x7A}, 6, "a\xF0\x9F\x8E\x89z"},
      // Any other surrogate goes through as its three-byte form.
      {{0xD83D}, 3, "\xED\xA0\xBD"},
      {{0xDE00, 0xD83D}, 6, "\xED\xB8\x80\xED\xA0\xBD"},
      {{0xD83D, 0xD83D, 0xDE00}, 7, "\xED\xA0\xBD\xF0\x9F\x98\x80"},
      {{0xD83D, 0x41}, 4, "\xED\xA0\xBD\x41"},
  };
  for (const EncodeCase& c : cases) {
    const size_t n = static_cast<size_t>(c.result);
    // Alone, and between ASCII and units of every length, so that the block kernels meet it at
    // every position.
    for (size_t pad = 0; pad < 20; ++pad) {
      Units text;
      std::string expected;
      // Odd paddings mix one-, two- and three-byte units; even ones are ASCII.
      const ASN1WCHAR filler[] = {'p', 0x416, 0x6771};
      const char* const fillerBytes[] = {"p", "\xD0\x96", "\xE6\x9D\xB1"};
      for (size_t k = 0; k < pad; ++k) {
        const size_t f = pad % 2 == 0 ? 0 : k % 3;
        text.push_back(filler[f]);
        expected += fillerBytes[f];
      }
      text.insert(text.end(), c.units.begin(), c.units.end());
      expected.append(c.bytes, n);
      text.insert(text.end(), 24, 's');
      expected.append(24, 's');
      std::vector<uint8_t> buf(expected.size() + 8, 0xEE);
      ASSERT_EQ(rtWCSToUTF8(nullptr, reinterpret_cast<const ASN1WCHAR*>(text.data()), text.size(),
                            buf.data(), expected.size()),
                static_cast<int>(expected.size()))
          << pad;
      EXPECT_EQ(std::memcmp(buf.data(), expected.data(), expected.size()), 0) << pad;
      EXPECT_EQ(buf[expected.size()], 0xEE);
    }
  }
}

TEST_P(WCSToUTF8, StopsWhenTheArrayIsFull) {
  const ASN1WCHAR text[] = {0x41, 0xE9, 0x20AC};
  uint8_t buf[9] = {};
  EXPECT_EQ(rtWCSToUTF8(nullptr, text, 3, buf, 5), -1);
  EXPECT_EQ(rtWCSToUTF8(nullptr, text, 1, buf, 0), -1);
  // A pair needs its four bytes: with three, nothing of it is written.
  const ASN1WCHAR pair[] = {0x61, 0xD83D, 0xDE00};
  std::fill(buf, buf + 9, 0xEE);
  EXPECT_EQ(rtWCSToUTF8(nullptr, pair, 3, buf, 4), -1);
  EXPECT_EQ(std::memcmp(buf, "a\xEE\xEE\xEE\xEE", 5), 0);
  EXPECT_EQ(rtWCSToUTF8(nullptr, pair, 3, buf, 5), 5);
}

TEST_P(WCSToUTF8, EveryUnitAndPairComesBack) {

  // Round trip of every 16-bit unit through both directions (the 0 unit excepted, which ends
  // the UTF-8 text): lone surrogates as they are, and the one pair DBFF DC00 among them.
  std::vector<ASN1WCHAR> all;
  for (uint32_t u = 1; u <= 0xFFFF; ++u) all.push_back(static_cast<ASN1WCHAR>(u));
  std::vector<uint8_t> utf8(3 * all.size() + 1);
  int n = rtWCSToUTF8(nullptr, all.data(), all.size(), utf8.data(), utf8.size());
  ASSERT_GT(n, 0);
  utf8[static_cast<size_t>(n)] = 0;
  std::vector<ASN1WCHAR> back(all.size());
  ASSERT_EQ(rtUTF8ToWCS(nullptr, reinterpret_cast<char*>(utf8.data()), back.data(), back.size()),
            static_cast<int>(all.size()));
  EXPECT_TRUE(back == all);

  // Every 16-bit text comes back, surrogates in any order included; a character above U+FFFF
  // comes back as one four-byte form.
  uint32_t seed = 3;
  for (int round = 0; round < 300; ++round) {
    std::vector<ASN1WCHAR> text;
    for (int k = 0; k < 1 + round % 50; ++k) {
      seed = seed * 1103515245u + 12345u;
      const ASN1WCHAR kinds[] = {0x41, 0x416, 0x6771, 0xD83D, 0xDE00, 0xDBFF, 0xDFFF};
      text.push_back((seed >> 16) % 3 == 0 ? static_cast<ASN1WCHAR>(1 + (seed >> 8) % 0xFFFF)
                                          : kinds[(seed >> 16) % 7]);
    }
    std::vector<uint8_t> bytes(3 * text.size() + 1);
    n = rtWCSToUTF8(nullptr, text.data(), text.size(), bytes.data(), bytes.size() - 1);
    ASSERT_GT(n, 0);
    bytes[static_cast<size_t>(n)] = 0;
    EXPECT_EQ(rtUTF8Len(reinterpret_cast<char*>(bytes.data())) >= 0, true);
    std::vector<ASN1WCHAR> again(text.size());
    ASSERT_EQ(rtUTF8ToWCS(nullptr, reinterpret_cast<char*>(bytes.data()), again.data(), again.size()),
              static_cast<int>(text.size()))
        << round;
    EXPECT_TRUE(again == text) << round;
  }
}

TEST_P(WCSToUTF8, FullArrayInsideAnAsciiRun) {
  std::vector<ASN1WCHAR> text(40, 'q');
  text[20] = 0x44F;
  std::vector<uint8_t> buf(64, 0xEE);
  for (size_t size = 0; size < 42; ++size) {
    std::fill(buf.begin(), buf.end(), 0xEE);
    int r = rtWCSToUTF8(nullptr, text.data(), text.size(), buf.data(), size);
    EXPECT_EQ(r, size >= 41 ? 41 : -1) << size;
    EXPECT_EQ(buf[size], 0xEE) << size;
  }
}

// Mixed one-, two- and three-byte units with every array size: a full array gives -1 with the
// complete units that fit written and every later byte of the array untouched.
TEST_P(WCSToUTF8, FullArrayInsideMixedText) {
  std::vector<ASN1WCHAR> text;
  const ASN1WCHAR pattern[] = {0x41F, 0x440, 0x438, 0x20,   0x432, 0x435, 0x442, 0x2C, 0x20,
                               0x43C, 0x438, 0x440, 0x20AC, 0x21,  0x7FF, 0x80,  0x7F};
  for (int r = 0; r < 5; ++r) text.insert(text.end(), std::begin(pattern), std::end(pattern));
  std::vector<uint8_t> full(3 * text.size());
  int total = rtWCSToUTF8(nullptr, text.data(), text.size(), full.data(), full.size());
  ASSERT_GT(total, 0);
  for (size_t size = 0; size <= static_cast<size_t>(total); ++size) {
    std::vector<uint8_t> buf(full.size(), 0xEE);
    int r = rtWCSToUTF8(nullptr, text.data(), text.size(), buf.data(), size);
    // The bytes of the units that fit whole.
    size_t fit = 0;
    for (size_t i = 0, used = 0; i < text.size(); ++i) {
      used += text[i] < 0x80 ? 1 : text[i] < 0x800 ? 2 : 3;
      if (used > size) break;
      fit = used;
    }
    EXPECT_EQ(r, size == static_cast<size_t>(total) ? total : -1) << size;
    EXPECT_EQ(std::memcmp(buf.data(), full.data(), fit), 0) << size;
    for (size_t k = fit; k < buf.size(); ++k) ASSERT_EQ(buf[k], 0xEE) << size << " at " << k;
  }
}

#ifdef BRENNIC_UTF8_SSE2
// The block writer for units below 0x800 (the one used where the byte shuffle is
// missing) writes what the reference writes, on every mix of one- and two-byte units.
TEST(WCSToUTF8Kernels, PortableShortUnitBlock) {
  for (unsigned mix = 0; mix < 256; ++mix) {
    ASN1WCHAR units[8];
    for (int k = 0; k < 8; ++k) {
      units[k] = static_cast<ASN1WCHAR>(mix & (1u << k) ? 0x80 + 97 * (mix + k) % 0x780
                                                        : (mix * 7 + k) % 0x80);
    }
    uint8_t expected[16], got[19];
    int n = reference::WCSToUTF8(units, 8, expected, sizeof expected);
    size_t written = 0;
    ASSERT_TRUE(brennic::detail::sse2::mixedUnits8(units, got, &written));
    ASSERT_EQ(written, static_cast<size_t>(n));
    EXPECT_EQ(std::memcmp(got, expected, written), 0) << mix;
  }
  const ASN1WCHAR wide[8] = {0x41, 0x800, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41};
  uint8_t out[19];
  size_t written = 0;
  EXPECT_FALSE(brennic::detail::sse2::mixedUnits8(wide, out, &written));
}
#endif

TEST(UTF8Char, SizesEncodingAndDecoding) {
  const struct {
    uint32_t value;
    int size;
  } sizes[] = {{0x7F, 1},      {0x80, 2},      {0x7FF, 2},      {0x800, 3},
               {0xFFFF, 3},    {0x10000, 4},   {0x1FFFFF, 4},   {0x200000, 5},
               {0x3FFFFFF, 5}, {0x4000000, 6}, {0x7FFFFFFF, 6}, {0x80000000u, 6}};
  for (const auto& s : sizes) {
    EXPECT_EQ(rtUTF8CharSize(s.value), s.size) << std::hex << s.value;
    if (s.value >= 0x80000000u) continue;
    uint8_t buf[8] = {};
    int32_t n = rtUTF8EncodeChar(s.value, buf, 8);
    ASSERT_EQ(n, s.size);
    EXPECT_EQ(rtUTF8EncodeChar(s.value, buf, s.size - 1), -1);
    int32_t count = n;
    EXPECT_EQ(rtUTF8DecodeChar(nullptr, buf, &count), static_cast<int32_t>(s.value));
    EXPECT_EQ(count, n);
  }
  uint8_t buf[6] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  EXPECT_EQ(rtUTF8EncodeChar(0x20AC, buf, 2), -1);
  EXPECT_EQ(rtUTF8EncodeChar(0x20AC, buf, 3), 3);
  EXPECT_EQ(std::memcmp(buf, "\xE2\x82\xAC\x11", 4), 0);
  // Nothing is written for a size of 0 or a value without a UTF-8 form.
  EXPECT_EQ(rtUTF8EncodeChar('A', buf, 0), -1);
  EXPECT_EQ(rtUTF8EncodeChar(0x80000000u, buf, 6), -26);
  EXPECT_EQ(rtUTF8EncodeChar(0xFFFFFFFFu, buf, 6), -26);
  EXPECT_EQ(buf[0], 0xE2);
}

TEST(UTF8Char, DecodeNeedsTheWholeSequenceWithinTheCount) {
  const uint8_t euro[] = {0xE2, 0x82, 0xAC};
  int32_t count = 3;
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, euro, &count), 0x20AC);
  EXPECT_EQ(count, 3);
  count = 2;
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, euro, &count), -26);
  count = 0;  // nothing available: the first byte is not read
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, euro, &count), -26);
  const uint8_t bad[] = {0xE2, 0x41, 0xAC};
  count = 3;
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, bad, &count), -26);
  count = 5;
  const uint8_t lead[] = {0xBF};
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, lead, &count), -26);
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, nullptr, &count), -26);
  EXPECT_EQ(rtUTF8DecodeChar(nullptr, euro, nullptr), -26);
}

// The single-character decoder and the character count take the forms of up to six bytes
// (31-bit values) and refuse what is not one of them: overlong forms among the rest.
struct CharCase {
  const char* bytes;
  int32_t value;  // or -26
  int32_t length;
};

TEST(UTF8Char, DecodeRefusesOverlongForms) {
  const CharCase cases[] = {
      {"\x2F", 0x2F, 1},
      {"\xC2\x80", 0x80, 2},
      {"\xED\xA0\xBD", 0xD83D, 3},  // a surrogate's form is taken like any other
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x90\x80\x80", 0x110000, 4},
      {"\xF8\x88\x80\x80\x80", 0x200000, 5},
      {"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
      {"\xC0\xAF", -26, 0},  // not "/"
      {"\xC0\x80", -26, 0},
      {"\xC1\xBF", -26, 0},
      {"\xE0\x80\xAF", -26, 0},
      {"\xE0\x9F\xBF", -26, 0},
      {"\xF0\x80\x80\xAF", -26, 0},
      {"\xF0\x8F\xBF\xBF", -26, 0},
      {"\xF8\x87\xBF\xBF\xBF", -26, 0},
      {"\xFC\x83\xBF\xBF\xBF\xBF", -26, 0},
  };
  for (const CharCase& c : cases) {
    const int32_t size = static_cast<int32_t>(std::strlen(c.bytes));
    int32_t count = size;
    EXPECT_EQ(rtUTF8DecodeChar(nullptr, reinterpret_cast<const uint8_t*>(c.bytes), &count),
              c.value)
        << c.bytes;
    EXPECT_EQ(count, c.value < 0 ? size : c.length) << c.bytes;
    count = size;
    EXPECT_EQ(reference::UTF8DecodeChar(reinterpret_cast<const uint8_t*>(c.bytes), &count),
              c.value);
    const std::string text = std::string("a") + c.bytes + "b";
    EXPECT_EQ(rtUTF8Len(text.c_str()), c.value < 0 ? -26 : 3) << c.bytes;
  }
}

TEST(UTF8Len, CountsWellFormedCharacters) {
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"\xC3\xA9"
       "A",
       2},
      {"a\xF0\x9F\x98\x80z", 3},
      {"", 0},
      {"\xFF", -26},
      {"\x80", -26},
      {"ab\xE2", -26},         // the text ends inside a character
      {"\xE2\x41\x41z", -26},  // a continuation byte missing
      {"\xC0\xAF", -26},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtUTF8Len(c.text), c.result) << c.text;
    EXPECT_EQ(reference::UTF8Len(c.text), c.result) << c.text;
  }
  EXPECT_EQ(rtUTF8Len(nullptr), 0);
  EXPECT_EQ(rtUTF8LenBytes(nullptr), 0u);
  EXPECT_EQ(rtUTF8LenBytes("\xC3\xA9"), 2u);
}

class CharStrings : public ContextTest {};

TEST_F(CharStrings, StrdupCopiesIntoTheValueHeap) {
  char* copy = rtUTF8Strdup(&ctxt, "\xD0\x9F\xD1\x80");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "\xD0\x9F\xD1\x80");
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, copy));
  char* empty = rtUTF8Strdup(&ctxt, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
}

TEST_F(CharStrings, BuildUnderAnAlphabet) {
  Asn132BitCharString s;
  rtCToUCSString(&ctxt, "aBc", &s, nullptr);
  ASSERT_EQ(s.charCount, 3u);
  EXPECT_EQ(s.data[1], 0x42u);

  Asn1PermittedChars upper = {0, nullptr, 0x41, 0x5A};
  EXPECT_EQ(rtCToUCSString(&ctxt, "aBc", &s, &upper), &s);
  ASSERT_EQ(s.charCount, 1u);
  EXPECT_EQ(s.data[0], 0x42u);

  const uint32_t list[] = {0x44F, 0xE9};
  Asn1PermittedChars some = {2, list, 0, 0xFFFF};
  const ASN1WCHAR wide[] = {0x44F, 0x41, 0xE9, 0xFFFF, 0};
  rtWCSToUCSString(&ctxt, wide, &s, &some);
  ASSERT_EQ(s.charCount, 2u);
  EXPECT_EQ(s.data[0], 0x44Fu);
  EXPECT_EQ(s.data[1], 0xE9u);
  rtWCSToUCSString(&ctxt, wide, &s, nullptr);
  ASSERT_EQ(s.charCount, 4u);
  EXPECT_EQ(s.data[3], 0xFFFFu);  // units are unsigned

  rtCToUCSString(&ctxt, "\xE9", &s, nullptr);  // so are bytes
  ASSERT_EQ(s.charCount, 1u);
  EXPECT_EQ(s.data[0], 0xE9u);
}

TEST_F(CharStrings, FailedAllocationLeavesAnEmptyString) {
  Asn132BitCharString s = {5, reinterpret_cast<uint32_t*>(&s)};
  FailMallocAfter(0, 1);
  rtCToUCSString(&ctxt, "abc", &s, nullptr);
  StopFailingMalloc();
  EXPECT_EQ(s.charCount, 0u);
  EXPECT_EQ(s.data, nullptr);
  FailMallocAfter(0, 1);
  EXPECT_EQ(rtUTF8Strdup(&ctxt, "abc"), nullptr);
  StopFailingMalloc();
}

// rtUCSToWCSString into an array of `size` units (filled with EEEE first): the units up to the
// first EEEE.
Units UCSToWCS(std::vector<uint32_t> chars, uint32_t size) {
  Asn132BitCharString s = {static_cast<uint32_t>(chars.size()), chars.data()};
  std::vector<ASN1WCHAR> out(size + 1, 0xEEEE);
  EXPECT_EQ(rtUCSToWCSString(&s, out.data(), size), out.data());
  EXPECT_EQ(out[size], 0xEEEE) << "wrote past the array";
  Units units;
  for (size_t i = 0; i < size && out[i] != 0xEEEE; ++i) units.push_back(out[i]);
  return units;
}

TEST(UCSToWCS, WritesUTF16) {
  const struct {
    std::vector<uint32_t> chars;
    uint32_t size;
    Units units;
  } cases[] = {
      // Characters above U+FFFF become surrogate pairs.
      {{0x41, 0x1F600, 0x42}, 10, {0x41, 0xD83D, 0xDE00, 0x42, 0}},
      {{0x10000, 0x10FFFF}, 10, {0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0}},
      // Full: no terminator; a pair is written whole or not at all.
      {{0x41, 0x1F600, 0x42}, 4, {0x41, 0xD83D, 0xDE00, 0x42}},
      {{0x41, 0x1F600, 0x42}, 3, {0x41, 0xD83D, 0xDE00}},
      {{0x41, 0x1F600, 0x42}, 2, {0x41}},
      {{0x41, 0x42}, 2, {0x41, 0x42}},
      {{0x41}, 1, {0x41}},
      {{0x41}, 0, {}},  // a size of 0 writes nothing
      // Surrogate values go through as they are; values above U+10FFFF, which UTF-16 cannot
      // hold, become U+FFFD.
      {{0xD83D, 0x41, 0xDE00}, 10, {0xD83D, 0x41, 0xDE00, 0}},
      {{0x110000, 0x7FFFFFFF, 0x41}, 10, {0xFFFD, 0xFFFD, 0x41, 0}},
      {{}, 10, {0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UCSToWCS(c.chars, c.size), c.units) << c.chars.size() << " chars, size " << c.size;
  }
}

TEST_F(CharStrings, WideTextMakesCharactersOfPairs) {
  Asn132BitCharString s;
  const ASN1WCHAR text[] = {0x41, 0xD83D, 0xDE00, 0xDE00, 0xD83D, 0x42, 0xD83D, 0};
  rtWCSToUCSString(&ctxt, text, &s, nullptr);
  ASSERT_EQ(s.charCount, 6u);
  const uint32_t expected[] = {0x41, 0x1F600, 0xDE00, 0xD83D, 0x42, 0xD83D};
  EXPECT_TRUE(std::equal(expected, expected + 6, s.data));
  // The alphabet judges the character, not its halves.
  Asn1PermittedChars emoji = {0, nullptr, 0x1F000, 0x1FFFF};
  rtWCSToUCSString(&ctxt, text, &s, &emoji);
  ASSERT_EQ(s.charCount, 1u);
  EXPECT_EQ(s.data[0], 0x1F600u);

  // Any 16-bit text comes back unchanged from the 32-bit string.
  uint32_t seed = 9;
  for (int round = 0; round < 200; ++round) {
    std::vector<ASN1WCHAR> wide;
    for (int k = 0; k < 1 + round % 20; ++k) {
      seed = seed * 1103515245u + 12345u;
      const ASN1WCHAR kinds[] = {0x41, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xFFFF};
      wide.push_back(kinds[(seed >> 16) % 6]);
    }
    wide.push_back(0);
    rtWCSToUCSString(&ctxt, wide.data(), &s, nullptr);
    std::vector<ASN1WCHAR> back(wide.size(), 0xEEEE);
    rtUCSToWCSString(&s, back.data(), static_cast<uint32_t>(back.size()));
    EXPECT_TRUE(back == wide) << round;
  }
}

}  // namespace
