// UTF-8 and the 16- and 32-bit character strings.
#include <brennic/asn1charstr.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"
#include "support/reference_parsers.h"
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

TEST(UTF8ToWCS, DecodesTheSixByteFormInSixteenBits) {
  const DecodeCase cases[] = {
      {"A", 1, {0x41}},
      {"\xC3\xA9", 1, {0xE9}},
      {"\xE2\x82\xAC", 1, {0x20AC}},
      {"\xF0\x9F\x98\x80", 1, {0xF600}},  // low 16 bits of 1F600
      {"\xC0\x80", 1, {0x0000}},          // overlong forms are not refused
      {"\xFD\xBF\xBF\xBF\xBF\xBF", 1, {0xFFFF}},
      {"x\xE2\x82", 2, {0x78, 0x82}},  // cut off by the end: the bits read so far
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
  }
}

TEST(UTF8ToWCS, StopsWhenTheArrayIsFull) {
  Units units;
  EXPECT_EQ(ToWCS("a\xC3\xA9z", 2, &units), -1);
  EXPECT_EQ(units, (Units{0x61, 0xE9}));
  EXPECT_EQ(ToWCS("abc", 3, &units), 3);
  // The full array is found before the bad byte that follows.
  EXPECT_EQ(ToWCS("ab\xFF", 2, &units), -1);
  EXPECT_EQ(ToWCS("a", 0, &units), -1);
}

// Long texts of ASCII runs, 2-, 3- and 4-byte characters and errors at every position; every
// array size around the run boundaries. The result must be the reference's, unit for unit.
TEST(UTF8ToWCS, MatchesTheReferenceAcrossRunsAndArraySizes) {
  const char* pieces[] = {"abcdefghijklmnopqrstu",
                          "\xD0\x9F\xD1\x80\xD0\xB8",
                          "\xE2\x82\xAC",
                          "\xF0\x9F\x98\x80",
                          "0123456789",
                          "\xC3",
                          "\x80",
                          "\xFB\xBF\xBF\xBF\xBF"};
  uint32_t seed = 7;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int n = 1 + round % 12;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      size_t k = (seed >> 16) % (round % 4 == 0 ? 8 : 5);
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
TEST(UTF8ToWCS, MixedScriptsMatchTheReferenceAndWriteNothingMore) {
  const char* pieces[] = {"a", "Zq ", "\xD0\x96", "\xE2\x82\xAC", "\xE6\x9D\xB1",
                          "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xDF\xBF",
                          // faults and the forms only the character path takes
                          "\x80", "\xC3", "\xE2\x82", "\xF8\x88\x80\x80\x80", "\xFE"};
  uint32_t seed = 11;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t kinds = round % 3 == 0 ? 13 : 8;  // two rounds in three are free of faults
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

TEST(WCSToUTF8, MixedUnitsMatchTheReferenceAndWriteNothingMore) {
  const ASN1WCHAR kinds[] = {0x41,  0x20,   0x7F,   0x416,  0x20AC, 0x80,  0x7FF,
                             0x800, 0x6771, 0xD83D, 0xDE00, 0xFFFF, 0x0000};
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

TEST(WCSToUTF8, EncodesEachUnitOnItsOwn) {
  const ASN1WCHAR text[] = {0x41, 0xE9, 0x20AC};
  uint8_t buf[9];
  EXPECT_EQ(rtWCSToUTF8(nullptr, text, 3, buf, 6), 6);
  EXPECT_EQ(std::memcmp(buf, "\x41\xC3\xA9\xE2\x82\xAC", 6), 0);
  EXPECT_EQ(rtWCSToUTF8(nullptr, text, 3, buf, 5), -1);
  EXPECT_EQ(rtWCSToUTF8(nullptr, text, 1, buf, 0), -1);
  const ASN1WCHAR pair[] = {0xD83D, 0xDE00, 0x0000, 0x07FF};
  EXPECT_EQ(rtWCSToUTF8(nullptr, pair, 4, buf, 9), 9);
  EXPECT_EQ(std::memcmp(buf, "\xED\xA0\xBD\xED\xB8\x80\x00\xDF\xBF", 9), 0);

  // Round trip of every 16-bit unit through both directions (the 0 unit excepted, which ends
  // the UTF-8 text).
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
}

TEST(WCSToUTF8, FullArrayInsideAnAsciiRun) {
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
TEST(WCSToUTF8, FullArrayInsideMixedText) {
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

// The portable block writer for units below 0x800 (the one used where the byte shuffle is
// missing) writes what the reference writes, on every mix of one- and two-byte units.
TEST(WCSToUTF8, PortableShortUnitBlock) {
  for (unsigned mix = 0; mix < 256; ++mix) {
    ASN1WCHAR units[8];
    for (int k = 0; k < 8; ++k) {
      units[k] = static_cast<ASN1WCHAR>(mix & (1u << k) ? 0x80 + 97 * (mix + k) % 0x780
                                                        : (mix * 7 + k) % 0x80);
    }
    uint8_t expected[16], got[19];
    int n = reference::WCSToUTF8(units, 8, expected, sizeof expected);
    size_t written = 0;
    ASSERT_TRUE(brennic::detail::mixedUnits8(units, got, &written));
    ASSERT_EQ(written, static_cast<size_t>(n));
    EXPECT_EQ(std::memcmp(got, expected, written), 0) << mix;
  }
  const ASN1WCHAR wide[8] = {0x41, 0x800, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41};
  uint8_t out[19];
  size_t written = 0;
  EXPECT_FALSE(brennic::detail::mixedUnits8(wide, out, &written));
}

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

TEST(UTF8Len, CountsLeadBytes) {
  EXPECT_EQ(rtUTF8Len("\xC3\xA9"
                      "A"),
            2);
  EXPECT_EQ(rtUTF8Len("\xFF"), -26);
  EXPECT_EQ(rtUTF8Len("ab\xE2"), 3);         // a cut-off sequence still counts
  EXPECT_EQ(rtUTF8Len("\xE2\x41\x41z"), 2);  // skipped bytes are not checked
  EXPECT_EQ(rtUTF8Len(""), 0);
  EXPECT_EQ(reference::UTF8Len("ab\xE2"), 3);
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

TEST(UCSToWCS, DropsUnitsAboveSixteenBits) {
  uint32_t units[] = {0x41, 0x1F600, 0x42};
  Asn132BitCharString s = {3, units};
  ASN1WCHAR out[10];
  std::fill(out, out + 10, 0xEEEE);
  EXPECT_EQ(rtUCSToWCSString(&s, out, 10), out);
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[1], 0x42);
  EXPECT_EQ(out[2], 0);
  std::fill(out, out + 10, 0xEEEE);
  rtUCSToWCSString(&s, out, 2);  // full: no terminator
  EXPECT_EQ(out[1], 0x42);
  EXPECT_EQ(out[2], 0xEEEE);
  rtUCSToWCSString(&s, out, 0);  // a size of 0 writes nothing
  EXPECT_EQ(out[0], 0x41);
  std::fill(out, out + 10, 0xEEEE);
  rtUCSToWCSString(&s, out, 1);
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[1], 0xEEEE);
}

}  // namespace
