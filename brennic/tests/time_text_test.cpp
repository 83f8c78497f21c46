// UTCTime and GeneralizedTime text: the two parsers and the writer.
#include <brennic/asn1time.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"
#include "support/reference_parsers.h"

namespace {

// A record's fields as one comparable text: "Y-M-D h:m:s frac dh:dm utc".
std::string Show(const ASN1TimeFields& f) {
  // 96 bytes leaves room for the widest fields. %+d always writes a sign, so a zero offset shows
  // as "+0:+0". An empty fraction leaves " . " in the output.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d:%d .%s %+d:%+d %s", f.year, f.month, f.day, f.hour,
                f.minute, f.second, f.fraction, f.diffHour, f.diffMinute, f.utcFlag ? "Z" : "-");
  return buf;
}

// The record is zeroed except for a year of 1111. A parse that fails without touching the record
// can then be told apart from one that wrote zeros.
ASN1TimeFields Blank() {
  ASN1TimeFields f;
  std::memset(&f, 0, sizeof f);
  f.year = 1111;
  return f;
}

struct ParseCase {
  const char* text;
  // The expected Show() text, or null when the parse must fail.
  const char* fields;  // Show() of the result, or null for -31
};

class TimeText : public ContextTest {};

// Each text is run through both the library parser and the reference parser. The two must agree on
// status and on every field, and that includes failed parses.
TEST_F(TimeText, GeneralizedTime) {
  const ParseCase cases[] = {
      {"20190714093015Z", "2019-7-14 9:30:15 . +0:+0 Z"},
      {"2019071409Z", "2019-7-14 9:0:0 . +0:+0 Z"},
      {"201907140930Z", "2019-7-14 9:30:0 . +0:+0 Z"},
      {"20190714093015,25+0300", "2019-7-14 9:30:15 .25 +3:+0 -"},
      {"20190714093015.05Z", "2019-7-14 9:30:15 .05 +0:+0 Z"},
      {"20190714093015-0530", "2019-7-14 9:30:15 . -5:-30 -"},
      {"20190714093015+05", "2019-7-14 9:30:15 . +5:+0 -"},
      {"20190714093015-0030", "2019-7-14 9:30:15 . +0:-30 -"},
      {"20190714093015", "2019-7-14 9:30:15 . +0:+0 -"},
      {"20190714093015.123456789012345678901234Z",  // 20 digits kept, the rest read over
       "2019-7-14 9:30:15 .12345678901234567890 +0:+0 Z"},
      {"20160229000000Z", "2016-2-29 0:0:0 . +0:+0 Z"},
      {"20000229000000Z", "2000-2-29 0:0:0 . +0:+0 Z"},
      {"00000101000000Z", "0-1-1 0:0:0 . +0:+0 Z"},
      // An explicit zero offset is UTC, written back with "Z".
      {"20190714093015+0000", "2019-7-14 9:30:15 . +0:+0 Z"},
      {"20190714093015-0000", "2019-7-14 9:30:15 . +0:+0 Z"},
      {"2019071409+00", "2019-7-14 9:0:0 . +0:+0 Z"},
      {"20190714093015.5-00", "2019-7-14 9:30:15 .5 +0:+0 Z"},
      // Every field is exactly its digits: no white space, sign or short field.
      {"201907140", nullptr},
      {" 2019+7+1409", nullptr},
      {" 2019+7-1409", nullptr},
      {"2026 1230090055Z", nullptr},
      {"+0261230090055Z", nullptr},
      {"202612 3090055Z", nullptr},
      {"2026123-090055Z", nullptr},
      {"20261230 90055Z", nullptr},
      {"202612300 0055Z", nullptr},
      {"20261230090 55Z", nullptr},
      {"2026123009005Z", nullptr},
      {"20261230090055+5", nullptr},
      {"20261230090055+053", nullptr},
      {"20261230090055+-530", nullptr},
      {"20261230090055+ 530", nullptr},
      {"2019 7 1 12", nullptr},
      // Nothing may follow the zone, or the last field of a local time.
      {"20190714093015+1200xyz", nullptr},
      {"2019071409 whatever", nullptr},
      {"2026123009 055Z", nullptr},
      {"20190714093015.5 Z", nullptr},
      // Only 64 characters are looked at: a longer text is refused, whatever follows.
      {"20060228000000.222222222222222222222222222222222222222222222222222222222Z", nullptr},
      {"201907140930.5Z", nullptr},      // a fraction needs the seconds
      {"20190714093015.Z", nullptr},     // no digit after the point
      {"20190714093015.5+99", nullptr},  // fraction digits read, then a bad offset
      {"20190714093015+13", nullptr},
      {"20190714093015+0560", nullptr},
      {"20190714093015Zx", nullptr},
      {"20190714093015+", nullptr},
      {"20150229000000Z", nullptr},
      {"19000229000000Z", nullptr},
      {"20191314000000Z", nullptr},
      {"20190732000000Z", nullptr},
      {"20190714240000Z", nullptr},
      {"20190714006000Z", nullptr},
      {"20190714000060Z", nullptr},
      {"-0010714000000Z", nullptr},
      {"20190714", nullptr},
      {"1 2 3", nullptr},  // the date scan succeeds on a short text; position 8 is past its end
      {"", nullptr},
  };
  for (const ParseCase& c : cases) {
    ASN1TimeFields got = Blank(), ref = Blank();
    // The fraction starts as "99" so the test can check that a failed parse leaves it as well.
    std::strcpy(got.fraction, "99");
    std::strcpy(ref.fraction, "99");
    int status = rtParseGeneralizedTime(&ctxt, c.text, &got);
    int refStatus = reference::ParseGeneralizedTime(c.text, &ref);
    if (c.fields == nullptr) {
      // A failed parse leaves every field as it was, the fraction included.
      EXPECT_EQ(status, ASN1STAT_BAD_VALUE) << c.text;
      // Show(Blank()) contains " . " because Blank's fraction is empty. Replacing that with " .99
      // " gives the untouched record with its preset fraction.
      EXPECT_EQ(Show(got), Show(Blank()).replace(Show(Blank()).find(" . "), 3, " .99 ")) << c.text;
    } else {
      EXPECT_EQ(status, 0) << c.text;
      EXPECT_EQ(Show(got), c.fields) << c.text;
    }
    // The reference must return the same status and leave the same record, whether the parse
    // failed or succeeded.
    EXPECT_EQ(refStatus, status) << c.text;
    EXPECT_EQ(Show(ref), Show(got)) << c.text;
  }
  // The first failure stays recorded.
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_BAD_VALUE);
}

// The same comparison for UTCTime. A zone is always required, no fraction is allowed, an offset
// needs four digits, and a zero offset sets the UTC flag.
TEST_F(TimeText, UTCTime) {
  const ParseCase cases[] = {
      {"190714093015Z", "2019-7-14 9:30:15 . +0:+0 Z"},
      {"490101000000Z", "2049-1-1 0:0:0 . +0:+0 Z"},
      {"500101000000Z", "1950-1-1 0:0:0 . +0:+0 Z"},
      {"1907140930Z", "2019-7-14 9:30:0 . +0:+0 Z"},
      {"190714093015-0530", "2019-7-14 9:30:15 . -5:-30 -"},
      {"1907140930+1200rest", nullptr},  // nothing may follow the zone
      {"000229000000Z", "2000-2-29 0:0:0 . +0:+0 Z"},
      {"160229000000Z", "2016-2-29 0:0:0 . +0:+0 Z"},
      {"190714093015+0000", "2019-7-14 9:30:15 . +0:+0 Z"},
      {"1907140930-0000", "2019-7-14 9:30:0 . +0:+0 Z"},
      {" 1+7 1093015Z", nullptr},
      {"2612 3090055Z", nullptr},
      {"+61213090055Z", nullptr},
      {"26-213090055Z", nullptr},
      {"261230 90055Z", nullptr},
      {"2612300 055Z", nullptr},
      {"26123009 55Z", nullptr},
      {"2612300905Z5", nullptr},
      {"261230090055+ 530", nullptr},
      {"261230090055+05 3", nullptr},
      {"261230090055+5300", nullptr},
      {"190714093015", nullptr},  // a zone is required
      {"190714093015+03", nullptr},
      {"190714093015.5Z", nullptr},
      {"150229000000Z", nullptr},
      {"190714093015Z ", nullptr},
      {"190714093015+1300", nullptr},
      {"190714093015+0060", nullptr},
      {"1907140930", nullptr},
      {"19071409Z", nullptr},
      {"-10714093015Z", nullptr},
      {"1 2 3", nullptr},
  };
  for (const ParseCase& c : cases) {
    ASN1TimeFields got = Blank(), ref = Blank();
    std::strcpy(got.fraction, "99");
    std::strcpy(ref.fraction, "99");
    int status = rtParseUTCTime(&ctxt, c.text, &got);
    int refStatus = reference::ParseUTCTime(c.text, &ref);
    if (c.fields == nullptr) {
      EXPECT_EQ(status, ASN1STAT_BAD_VALUE) << c.text;
      EXPECT_EQ(Show(got), Show(Blank()).replace(Show(Blank()).find(" . "), 3, " .99 ")) << c.text;
    } else {
      EXPECT_EQ(status, 0) << c.text;
      EXPECT_EQ(Show(got), c.fields) << c.text;
    }
    EXPECT_EQ(refStatus, status) << c.text;
    EXPECT_EQ(Show(ref), Show(got)) << c.text;
  }
  // Null arguments give BAD_PARAM, which is distinct from the BAD_VALUE returned for bad text.
  EXPECT_EQ(rtParseUTCTime(&ctxt, nullptr, nullptr), ASN1STAT_BAD_PARAM);
}

// Builds a record with every field narrowed to the struct's types. The fraction is copied with
// strcpy, so it has to fit the array.
ASN1TimeFields Fields(int y, int mo, int d, int h, int mi, int s, const char* fraction = "",
                      int dh = 0, int dm = 0, int utc = 0) {
  ASN1TimeFields f;
  std::memset(&f, 0, sizeof f);
  f.year = static_cast<int16_t>(y);
  f.month = static_cast<int16_t>(mo);
  f.day = static_cast<int16_t>(d);
  f.hour = static_cast<int16_t>(h);
  f.minute = static_cast<int16_t>(mi);
  f.second = static_cast<int16_t>(s);
  std::strcpy(f.fraction, fraction);
  f.diffHour = static_cast<int16_t>(dh);
  f.diffMinute = static_cast<int16_t>(dm);
  f.utcFlag = static_cast<uint8_t>(utc);
  return f;
}

// The writer always keeps the seconds and pads the year to four digits: year 5 gives "0005". When
// the UTC flag is set it writes "Z" and drops the offset. An offset of 0 hours and -30 minutes is
// written as "-0030".
TEST_F(TimeText, MakeGeneralizedTime) {
  const struct {
    ASN1TimeFields fields;
    const char* text;  // null for -31
  } cases[] = {
      {Fields(5, 1, 2, 3, 4, 5), "00050102030405"},
      {Fields(2019, 7, 14, 9, 30, 15, "05", 0, 0, 1), "20190714093015.05Z"},
      {Fields(2019, 7, 14, 9, 30, 15, "", 0, -30), "20190714093015-0030"},
      {Fields(2019, 7, 14, 9, 30, 15, "", 5, 30), "20190714093015+0530"},
      {Fields(2019, 7, 14, 9, 30, 15, "", -12, 0, 1), "20190714093015Z"},  // Z wins
      {Fields(9999, 12, 31, 23, 59, 59, "12345678901234567890", -12, -59),
       "99991231235959.12345678901234567890-1259"},
      {Fields(2000, 2, 29, 0, 0, 0), "20000229000000"},
      {Fields(1900, 2, 29, 0, 0, 0), nullptr},
      {Fields(2015, 2, 29, 0, 0, 0), nullptr},
      {Fields(10000, 1, 1, 0, 0, 0), nullptr},
      {Fields(2019, 4, 31, 0, 0, 0), nullptr},
      {Fields(2019, 0, 1, 0, 0, 0), nullptr},
      {Fields(2019, 1, 1, 24, 0, 0), nullptr},
      {Fields(2019, 1, 1, 0, 0, 60), nullptr},
      {Fields(2019, 1, 1, 0, 0, 0, "", 13, 0), nullptr},
      {Fields(2019, 1, 1, 0, 0, 0, "", 0, -60), nullptr},
      {Fields(2019, 1, 1, 0, 0, 0, "1a"), nullptr},
  };
  for (const auto& c : cases) {
    // The buffer is preset so the test can check that a refusal writes no byte of it.
    char buf[64] = "untouched";
    char* out = buf;
    int status = rtMakeGeneralizedTime(&ctxt, &c.fields, &out, sizeof buf);
    std::string ref;
    // The reference writer must give the same status and, on success, the same text.
    int refStatus = reference::MakeGeneralizedTime(c.fields, &ref);
    EXPECT_EQ(status, refStatus) << Show(c.fields);
    if (c.text == nullptr) {
      EXPECT_EQ(status, ASN1STAT_BAD_VALUE) << Show(c.fields);
      EXPECT_STREQ(buf, "untouched");
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_STREQ(buf, c.text);
      EXPECT_EQ(ref, c.text);
      // What the writer makes, the parser reads back.
      ASN1TimeFields back = Blank();
      // Round trip: each text the writer produces must parse back without error.
      EXPECT_EQ(rtParseGeneralizedTime(&ctxt, buf, &back), 0) << buf;
    }
  }
}

// The fraction array is filled with '7' and has no terminator. The writer must refuse it rather
// than read past the array.
TEST_F(TimeText, MakeGeneralizedTimeRefusesAnUnterminatedFraction) {
  ASN1TimeFields f = Fields(2019, 7, 14, 9, 30, 15);
  std::memset(f.fraction, '7', sizeof f.fraction);  // 21 digits, no terminator inside
  char buf[64] = "untouched";
  char* out = buf;
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, &out, sizeof buf), ASN1STAT_BAD_VALUE);
  EXPECT_STREQ(buf, "untouched");
  // Terminating at index 20 leaves 20 digits. That gives 14 + 1 + 20 = 35 characters, which fits
  // in 64.
  f.fraction[20] = '\0';
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, &out, sizeof buf), 0);
  EXPECT_STREQ(buf, "20190714093015.77777777777777777777");
}

TEST_F(TimeText, MakeGeneralizedTimeDelivery) {
  ASN1TimeFields f = Fields(2019, 7, 14, 9, 30, 15);
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  char* out = buf;
  // "20190714093015" has 14 characters and needs a 15th byte for the terminator. A size of 14 is
  // refused before anything is written, and 15 succeeds.
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, &out, 14), ASN1STAT_OUT_TOO_SMALL);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_OUT_TOO_SMALL);
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, &out, 15), 0);
  EXPECT_STREQ(buf, "20190714093015");

  char* heap = nullptr;
  // A null output pointer with a size of 0 makes the writer allocate the text from the context's
  // value heap.
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, &heap, 0), 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_STREQ(heap, "20190714093015");
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, heap));

  // A null pointer-to-pointer is refused. So is a null buffer with a non-zero size.
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, nullptr, 0), ASN1STAT_BAD_PARAM);
  char* none = nullptr;
  EXPECT_EQ(rtMakeGeneralizedTime(&ctxt, &f, &none, 20), ASN1STAT_BAD_PARAM);
}

TEST_F(TimeText, MakeGeneralizedTimeReportsAFailedAllocation) {
  ASN1TimeFields f = Fields(2019, 7, 14, 9, 30, 15);
  // The output pointer starts non-null with a size of 0, which still makes the writer allocate.
  // The test checks that a failed allocation leaves the pointer as it was.
  char* out = reinterpret_cast<char*>(&f);
  FailMallocAfter(0, 1);
  int status = rtMakeGeneralizedTime(&ctxt, &f, &out, 0);
  StopFailingMalloc();
  EXPECT_EQ(status, ASN1STAT_NO_MEMORY);
  EXPECT_EQ(out, reinterpret_cast<char*>(&f));
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NO_MEMORY);
}

}  // namespace
