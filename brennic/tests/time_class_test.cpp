// ASN1CTime: lazy reading, setters, calendar arithmetic, comparison, seconds, the binding to the
// caller's text, copies and the order of the virtual operations. Exercised through
// ASN1CGeneralizedTime.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/class_fixtures.h"
#include "support/time_fixture.h"

namespace {

using TimeBase = TimeTest;

TEST_F(TimeBase, TheTextIsReadOnFirstUseOnly) {
  const char* text = "20190714093015Z";
  GenTime t(*ctxt, text);
  EXPECT_FALSE(t.isParsed());
  EXPECT_EQ(t.getHour(), 9);
  EXPECT_TRUE(t.isParsed());
  text = "20200101000000Z";  // not read again
  EXPECT_EQ(t.getHour(), 9);
  EXPECT_EQ(t.getYear(), 2019);
}

TEST_F(TimeBase, GettersReturnAndRecordTheStatusOfAFailedReading) {
  const char* text = "20191314093015Z";
  GenTime t(*ctxt, text);
  EXPECT_EQ(t.getYear(), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(t.getDiff(), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(t.getUTC(), 225);  // the low 8 bits of -31
  EXPECT_FALSE(t.isParsed());

  const char* der = "20191314093015Z";
  GenTime d(*ctxt, der, 1);
  EXPECT_EQ(d.getUTC(), 1);  // with DER the flag is answered without reading
  EXPECT_FALSE(d.isParsed());
}

TEST_F(TimeBase, OutOfRangeSettersChangeNothing) {
  struct Case {
    const char* name;
    std::function<int(GenTime&)> call;
    int status;
  };
  const std::vector<Case> cases = {
      {"setMonth(13)", [](GenTime& t) { return t.setMonth(13); }, ASN1STAT_BAD_VALUE},
      {"setMonth(0)", [](GenTime& t) { return t.setMonth(0); }, ASN1STAT_BAD_VALUE},
      {"setDay(32)", [](GenTime& t) { return t.setDay(32); }, ASN1STAT_BAD_VALUE},
      {"setHour(24)", [](GenTime& t) { return t.setHour(24); }, ASN1STAT_BAD_VALUE},
      {"setHour(-1)", [](GenTime& t) { return t.setHour(-1); }, ASN1STAT_BAD_VALUE},
      {"setMinute(60)", [](GenTime& t) { return t.setMinute(60); }, ASN1STAT_BAD_VALUE},
      {"setSecond(60)", [](GenTime& t) { return t.setSecond(60); }, ASN1STAT_BAD_VALUE},
      {"setYear(-1)", [](GenTime& t) { return t.setYear(-1); }, ASN1STAT_BAD_VALUE},
      {"setYear(10000)", [](GenTime& t) { return t.setYear(10000); }, ASN1STAT_BAD_VALUE},
      {"setDiffHour(13)", [](GenTime& t) { return t.setDiffHour(13); }, ASN1STAT_BAD_VALUE},
      {"setDiffHour(-13)", [](GenTime& t) { return t.setDiffHour(-13); }, ASN1STAT_BAD_VALUE},
      {"setDiff(721)", [](GenTime& t) { return t.setDiff(721); }, ASN1STAT_BAD_VALUE},
      {"setDiff(13, 0)", [](GenTime& t) { return t.setDiff(13, 0); }, ASN1STAT_BAD_VALUE},
      {"setDiff(1, 60)", [](GenTime& t) { return t.setDiff(1, 60); }, ASN1STAT_BAD_VALUE},
      {"setDiffHour(12)", [](GenTime& t) { return t.setDiffHour(12); }, 0},
      {"setDiffHour(-12)", [](GenTime& t) { return t.setDiffHour(-12); }, 0},
      {"setDiff(-720)", [](GenTime& t) { return t.setDiff(-720); }, 0},
  };
  for (const Case& c : cases) {
    char buf[40] = "20190714093015+0100";
    char* text = buf;
    GenTime t(*ctxt, text, sizeof buf);
    ASSERT_EQ(t.getYear(), 2019);
    const std::string before = t.fields();
    resetRecorded();
    EXPECT_EQ(c.call(t), c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(recorded(), c.status) << c.name;
      EXPECT_EQ(t.fields(), before) << c.name;
      EXPECT_STREQ(buf, "20190714093015+0100") << c.name;
    }
  }
}

TEST_F(TimeBase, DateChecksUseTheStoredFields) {
  const struct {
    const char* text;
    int month;  // set first (0: keep the text's)
    int day;
    int status;
  } cases[] = {
      {"", 2, 29, 0},  // year unset: February may have 29 days
      {"", 2, 30, ASN1STAT_BAD_VALUE},
      {"2019020100Z", 0, 29, ASN1STAT_BAD_VALUE},
      {"2020020100Z", 0, 29, 0},
      {"2019013100Z", 0, 31, 0},
      {"2019043000Z", 0, 31, ASN1STAT_BAD_VALUE},
  };
  for (const auto& c : cases) {
    const char* text = c.text;
    GenTime t(*ctxt, text);
    ASSERT_GE(t.getMonth(), -3);
    if (c.month) {
      ASSERT_EQ(t.setMonth(c.month), 0);
    }
    EXPECT_EQ(t.setDay(c.day), c.status) << c.text << " day " << c.day;
  }
  // The check is made before the text is read: a fresh object compares with unset fields.
  const char* feb = "2019020100Z";
  GenTime fresh(*ctxt, feb);
  EXPECT_EQ(fresh.setDay(31), 0);
  EXPECT_EQ(fresh.getDay(), 31);
  // setYear and setMonth check the stored day against the new value.
  const char* leap = "2020022900Z";
  GenTime t(*ctxt, leap);
  ASSERT_EQ(t.getDay(), 29);
  EXPECT_EQ(t.setYear(2019), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(t.setYear(2024), 0);
  EXPECT_EQ(t.setMonth(4), 0);
  ASSERT_EQ(t.setDay(31 - 1), 0);
  EXPECT_EQ(t.setMonth(2), ASN1STAT_BAD_VALUE);
}

TEST_F(TimeBase, OffsetSettersStoreSignedHoursAndMinutes) {
  const struct {
    int hours, minutes;  // hours -100: the one-argument form with minutes
    int diffHour, diffMinute;
  } cases[] = {
      {-5, 30, -5, -30}, {0, -30, 0, 30}, {3, -15, 3, 15}, {-100, -90, -1, -30}, {-100, 330, 5, 30},
  };
  for (const auto& c : cases) {
    const char* text = "2019071409Z";
    GenTime t(*ctxt, text);
    ASSERT_EQ(c.hours == -100 ? t.setDiff(c.minutes) : t.setDiff(c.hours, c.minutes), 0);
    EXPECT_EQ(t.getDiffHour(), c.diffHour);
    EXPECT_EQ(t.getDiffMinute(), c.diffMinute);
    EXPECT_EQ(t.getDiff(), c.diffHour * 60 + c.diffMinute);
  }
  const char* text = "2019071409";
  GenTime t(*ctxt, text);
  ASSERT_EQ(t.setDiff(3, 30), 0);
  EXPECT_EQ(t.getDiff(), 210);
  EXPECT_EQ(t.setDiffHour(-2), 0);  // the minutes stay
  EXPECT_EQ(t.getDiffMinute(), 30);
}

TEST_F(TimeBase, DayNumbersCountFromTheFirstOfJanuaryOfYearOne) {
  const struct {
    const char* text;
    int days;
  } cases[] = {{"0001010100Z", 0},      {"0001010200Z", 1},      {"0002010100Z", 365},
               {"2000030100Z", 730179}, {"2000022900Z", 730178}, {"1970010100Z", 719162}};
  for (const auto& c : cases) {
    const char* text = c.text;
    GenTime t(*ctxt, text);
    EXPECT_EQ(t.getDaysNum(), c.days) << c.text;
  }
}

// addDays against a calendar that steps one day at a time, across several centuries.
TEST(TimeArithmetic, AddDaysAgreesWithADayByDayCalendar) {
  auto daysIn = [](int y, int m) {
    static const int d[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0) ? 29 : d[m];
  };
  int y = 1, m = 1, d = 1;
  for (int n = 0; n < 1000000; ++n) {
    short ny = y, nm = m, nd = d;
    GenTime::addDays(1, ny, nm, nd);
    if (++d > daysIn(y, m)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
    ASSERT_EQ(ny * 10000 + nm * 100 + nd, y * 10000 + m * 100 + d) << "day " << n;
    if (n % 997 == 0) {
      short fy = 1, fm = 1, fd = 1;
      GenTime::addDays(n + 1, fy, fm, fd);
      ASSERT_EQ(fy * 10000 + fm * 100 + fd, y * 10000 + m * 100 + d) << "day " << n;
    }
  }
}

TEST(TimeArithmetic, AddMillisecondsCarriesAcrossDaysBothWays) {
  const struct {
    int ms;
    short y, mo, d, h, mi, s;
    int f;
    const char* want;
  } cases[] = {
      {-1, 2020, 1, 1, 0, 0, 0, 0, "2019-12-31 23:59:59.9"},
      {100, 2019, 12, 31, 23, 59, 59, 9, "2020-1-1 0:0:0.0"},
      {86400000, 2019, 2, 28, 12, 0, 0, 0, "2019-3-1 12:0:0.0"},
      {-3 * 3600000, 2019, 7, 14, 1, 0, 0, 0, "2019-7-13 22:0:0.0"},
      {-86400000 * 3, 2000, 3, 1, 0, 0, 0, 0, "2000-2-27 0:0:0.0"},
      {0, 2019, 7, 14, 9, 30, 15, 25, "2019-7-14 9:30:17.5"},  // tenths beyond 9 carry
  };
  for (const auto& c : cases) {
    short y = c.y, mo = c.mo, d = c.d, h = c.h, mi = c.mi, s = c.s;
    int f = c.f;
    GenTime::addMilliseconds(c.ms, y, mo, d, h, mi, s, f);
    char got[64];
    std::snprintf(got, sizeof got, "%d-%d-%d %d:%d:%d.%d", y, mo, d, h, mi, s, f);
    EXPECT_STREQ(got, c.want) << c.ms;
  }
  short y = 2000, mo = 2, d = 28;
  GenTime::addDays(1, y, mo, d);
  EXPECT_EQ(d, 29);
}

TEST_F(TimeBase, ComparisonsUseDayNumbersThenMillisecondsOfTheDay) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"20190714093015Z", "20190714123015+0300", 0},
      {"20190714093015Z", "20190714093015.5Z", -1},
      {"20190715000000Z", "20190714235959Z", 1},
      {"20190714093015-0130", "20190714110015Z", 0},
      // The same instant across midnight: different day numbers, so not equal.
      {"20190714010000+0300", "20190713220000Z", 1},
  };
  for (const auto& c : cases) {
    const char* ta = c.a;
    const char* tb = c.b;
    GenTime a(*ctxt, ta), b(*ctxt, tb);
    const int r = a.equals(b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(a == b, c.sign == 0);
    EXPECT_EQ(a != b, c.sign != 0);
    EXPECT_EQ(a > b, c.sign > 0);
    EXPECT_EQ(a < b, c.sign < 0);
    EXPECT_EQ(a >= b, c.sign >= 0);
    EXPECT_EQ(a <= b, c.sign <= 0);
  }
  // An unread time with unset fields compares without reading outside the tables.
  const char* empty = "";
  GenTime e(*ctxt, empty), f(*ctxt, empty);
  EXPECT_TRUE(e == f);
}

TEST_F(TimeBase, GetTimeIsExactForZonedTextsInAnyZone) {
  ScopedTimeZone zone("NPT-5:45");
  const struct {
    const char* text;
    long long seconds;
  } cases[] = {
      {"20190714093015Z", 1563096615LL},
      {"20190714123015+0300", 1563096615LL},
      {"20190714040015-0530", 1563096615LL},
      {"20190714151515", 1563096615LL},  // local time of the zone above
      {"19700101000000Z", 0},
      // An explicit zero offset is a zone: UTC, not the machine's local time.
      {"20240101000000+0000", 1704067200LL},
      {"20240101000000-0000", 1704067200LL},
      {"20240101000000+00", 1704067200LL},
      {"2024010100-00", 1704067200LL},
  };
  for (const auto& c : cases) {
    const char* text = c.text;
    GenTime t(*ctxt, text);
    EXPECT_EQ(t.getTime(), c.seconds) << c.text;
  }
  const char* empty = "";
  GenTime e(*ctxt, empty);
  EXPECT_EQ(e.getTime(), ASN1STAT_BAD_VALUE);

  for (const char* text : {"240101000000+0000", "240101000000-0000", "2401010000+0000"}) {
    const char* u = text;
    UtcTime t(*ctxt, u);
    EXPECT_EQ(t.getTime(), 1704067200LL) << text;
  }
}

TEST_F(TimeBase, GetTimeAgreesWithTheTextTheWriterProduces) {
  ScopedTimeZone zone("EST5EDT");
  // DER writes "Z": the value built field by field over an empty text is UTC.
  const char* d = "";
  GenTime der(*ctxt, d, 1);
  ASSERT_EQ(der.setYear(2019), 0);
  ASSERT_EQ(der.setMonth(7), 0);
  ASSERT_EQ(der.setDay(14), 0);
  ASSERT_EQ(der.setHour(9), 0);
  ASSERT_EQ(der.setMinute(30), 0);
  ASSERT_EQ(der.setSecond(15), 0);
  EXPECT_STREQ(d, "20190714093015Z");
  EXPECT_EQ(der.getTime(), 1563096615LL);
  EXPECT_EQ(der.getUTC(), 1);

  // A local value switched to DER is written with "Z" and read back the same way.
  const char* l = "20190714093015";
  GenTime local(*ctxt, l);
  ASSERT_EQ(local.getYear(), 2019);
  local.setDER(1);
  ASSERT_EQ(local.setSecond(15), 0);
  EXPECT_STREQ(l, "20190714093015Z");
  EXPECT_EQ(local.getTime(), 1563096615LL);
  EXPECT_EQ(local.getUTC(), 1);
}

TEST_F(TimeBase, GetTimeRefusesAnUnsetMinute) {
  // A new UTCTime has hour and minute unset; setting the hour leaves the minute unset.
  const char* u = "";
  UtcTime t(*ctxt, u);
  ASSERT_EQ(t.setYear(2019), 0);
  ASSERT_EQ(t.setMonth(7), 0);
  ASSERT_EQ(t.setDay(14), 0);
  ASSERT_EQ(t.setHour(9), 0);
  resetRecorded();
  EXPECT_EQ(t.getTime(), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
  ASSERT_EQ(t.setMinute(30), 0);
  EXPECT_EQ(t.getTime(), 1563096600LL);
}

// getTime() answers a failure with a negative number that is also a time of late 1969; the
// status form keeps the two apart.
TEST_F(TimeBase, GetTimeWithAStatusTellsFailuresFromTimesBefore1970) {
  ScopedTimeZone zone("EST5EDT");
#ifdef _WIN32
  // The Windows runtime places no local time before 1970: a failure, which getTime() gives as -1.
  const int kLocal1969 = ASN1STAT_BAD_VALUE;
#else
  const int kLocal1969 = 0;
#endif
  const struct {
    const char* text;
    int status;
    long long seconds;  // written only on success
  } cases[] = {
      {"19691231235959Z", 0, -1},
      {"19691231235929Z", 0, ASN1STAT_BAD_VALUE},  // the same number as the failure
      {"19691231185929", kLocal1969, ASN1STAT_BAD_VALUE},  // local time of the zone above
      {"20190714093015Z", 0, 1563096615LL},
      {"20191314093015Z", ASN1STAT_BAD_VALUE, 0},
      {"", ASN1STAT_BAD_VALUE, 0},
  };
  for (const auto& c : cases) {
    const char* text = c.text;
    GenTime t(*ctxt, text);
    resetRecorded();
    long long seconds = 12345;
    EXPECT_EQ(t.getTimeValue(&seconds), c.status) << c.text;
    EXPECT_EQ(recorded(), c.status) << c.text;
    EXPECT_EQ(seconds, c.status == 0 ? c.seconds : 12345) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(t.getTime(), c.seconds) << c.text;  // the specified form is unchanged
    }
  }
  const char* text = "20190714093015Z";
  GenTime t(*ctxt, text);
  EXPECT_EQ(t.getTimeValue(nullptr), ASN1STAT_BAD_PARAM);
}

TEST_F(TimeBase, GetTimeOfALocalTextFollowsDaylightSaving) {
  ScopedTimeZone zone("EST5EDT");
  const char* summer = "20190714053015";
  const char* winter = "20190114043015";
  GenTime s(*ctxt, summer), w(*ctxt, winter);
  EXPECT_EQ(s.getTime(), 1563096615LL);
  EXPECT_EQ(w.getTime(), 1547458215LL);
}

TEST_F(TimeBase, GetTimeStringNeedsRoomForTheTerminatingZero) {
  const char* text = "20190714093015Z";
  GenTime t(*ctxt, text);
  char buf[32];
  EXPECT_EQ(t.getTimeStringLen(), 15);
  EXPECT_EQ(t.getTimeString(buf, 15), nullptr);
  EXPECT_EQ(t.getTimeString(buf, 16), buf);
  EXPECT_STREQ(buf, "20190714093015Z");
}

TEST_F(TimeBase, ShortOrReadOnlyBuffersAreReplacedByTheOwnBuffer) {
  char small[20] = "2019071409Z";
  char* s = small;
  GenTime t(*ctxt, s, sizeof small);
  ASSERT_EQ(t.setMinute(5), 0);
  EXPECT_EQ(s, t.own());
  EXPECT_STREQ(s, "201907140905Z");
  EXPECT_STREQ(small, "2019071409Z");

  char big[30] = "2019071409Z";
  char* b = big;
  GenTime u(*ctxt, b, sizeof big);
  ASSERT_EQ(u.setMinute(5), 0);
  EXPECT_EQ(b, big);
  EXPECT_STREQ(big, "201907140905Z");

  const char* ro = "2019071409Z";
  GenTime v(*ctxt, ro);
  ASSERT_EQ(v.setHour(10), 0);
  EXPECT_EQ(ro, v.own());
  EXPECT_STREQ(ro, "2019071410Z");

  char* none = nullptr;
  GenTime w(*ctxt, none, 64);
  ASSERT_EQ(w.parseString("2019071409Z"), 0);
  EXPECT_EQ(none, w.own());
}

TEST_F(TimeBase, TextsThatWouldNotFitTheBufferAreNotWritten) {
  char big[30] = "20190714093015+0530";
  char* b = big;
  GenTime t(*ctxt, b, sizeof big);
  ASSERT_EQ(t.getYear(), 2019);
  // 14 digits, ".", 10 fraction digits and "+0530": 30 characters and the zero need 31 bytes.
  EXPECT_EQ(t.setFraction(2000000000), 0);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
  EXPECT_STREQ(big, "20190714093015+0530");
  EXPECT_EQ(t.compile(), ASN1STAT_BAD_VALUE);
  ASSERT_EQ(t.setDiff(5, 0), 0);  // "+05" is shorter: it fits now
  EXPECT_STREQ(big, "20190714093015.2000000000+05");

  const char* ro = "20190714093015+0530";
  GenTime o(*ctxt, ro);
  ASSERT_EQ(o.setFraction(2000000000), 0);  // the own buffer holds 36 bytes
  EXPECT_STREQ(ro, "20190714093015.2000000000+0530");
}

TEST_F(TimeBase, CopiesTakeTheTextIntoTheirOwnBuffer) {
  char buf[40] = "20190714093015Z";
  char* text = buf;
  GenTime src(*ctxt, text, sizeof buf);
  ASSERT_EQ(src.getHour(), 9);
  GenTime copy(src);
  EXPECT_EQ(copy.bound(), copy.own());
  EXPECT_STREQ(copy.bound(), "20190714093015Z");
  EXPECT_TRUE(copy.isParsed());
  ASSERT_EQ(copy.setHour(11), 0);
  EXPECT_STREQ(buf, "20190714093015Z");
  EXPECT_STREQ(copy.bound(), "20190714113015Z");
  EXPECT_EQ(copy.getCtxtPtr(), src.getCtxtPtr());

  // A source text longer than the own buffer is written again from its value, never cut.
  const char* longText = "20190714093015.123456789012345678901234567890Z";
  GenTime lng(*ctxt, longText);
  GenTime again(lng);
  EXPECT_STREQ(again.bound(), "20190714093015.1Z");
  EXPECT_EQ(again.getTime(), lng.getTime());
}

TEST_F(TimeBase, AssignmentKeepsTheBindingAndWritesAValueThatDoesNotFitAgain) {
  const char* longText = "20190714093015.1234567890123456789Z";
  GenTime src(*ctxt, longText);
  ASSERT_EQ(src.getFraction(), 1);

  char buf[30] = "";
  char* text = buf;
  GenTime target(*ctxt, text, sizeof buf);
  target = src;
  EXPECT_EQ(text, buf);
  EXPECT_STREQ(buf, "20190714093015.1Z");
  EXPECT_EQ(target.getFraction(), 1);  // fields and the read state come with it

  const char* ro = "";
  ASN1Context* other = new ASN1Context;
  ASN1CtxtPtr otherHolder(other);
  GenTime elsewhere(*other, ro);
  elsewhere = src;
  EXPECT_EQ(ro, elsewhere.own());
  EXPECT_EQ(elsewhere.getCtxtPtr(), other->GetPtr());
  elsewhere = elsewhere;
  EXPECT_EQ(elsewhere.getFraction(), 1);
}

// Copies and assignments between buffers of every size mean the instant of their source: the
// same seconds, the same zone flag and equal by comparison, whether or not the source had read
// its text. A text that fits is taken as it is.
TEST_F(TimeBase, CopiesMeanTheSameInstantAsTheirSource) {
  ScopedTimeZone zone("EST5EDT");
  const char* sources[] = {
      "20190714093015.2000000000+0530",         // 30 characters: one more than 30 bytes hold
      "20190714093015.123456789012345678901Z",  // 37: more than the own buffer holds
      "20190714093015.1234567890123456789012345678901234-0130",
      "20190714093015Z",
      "2019071409+0530",
      "20190714093015",  // local time
  };
  for (const char* source : sources) {
    for (bool readFirst : {false, true}) {
      for (int size : {0, 20, 30, 31, 64}) {
        SCOPED_TRACE(std::string(source) + (readFirst ? " read" : " unread") + " size " +
                     std::to_string(size));
        const char* refText = source;
        const long long seconds = GenTime(*ctxt, refText).getTime();
        const char* srcText = source;
        GenTime src(*ctxt, srcText);
        if (readFirst) {
          ASSERT_EQ(src.getYear(), 2019);
        }
        resetRecorded();

        GenTime copy(src);
        EXPECT_EQ(copy.getTime(), seconds);
        EXPECT_EQ(copy.getUTC(), src.getUTC());
        EXPECT_EQ(copy.equals(src), 0);
        if (std::strlen(source) < 36) {
          EXPECT_STREQ(copy.bound(), source);
        }
        const char* copyText = copy.bound();
        EXPECT_EQ(GenTime(*ctxt, copyText).getTime(), seconds) << copyText;

        std::vector<char> buf(size > 0 ? size : 1);
        char* bound = size > 0 ? buf.data() : nullptr;
        const char* empty = "";
        std::unique_ptr<GenTime> target(size > 0 ? new GenTime(*ctxt, bound, size)
                                                 : new GenTime(*ctxt, empty));
        *target = src;
        EXPECT_EQ(target->getTime(), seconds);
        EXPECT_EQ(target->getUTC(), src.getUTC());
        EXPECT_EQ(target->equals(src), 0);
        if (static_cast<int>(std::strlen(source)) < size) {
          EXPECT_STREQ(target->bound(), source);
        }
        const char* targetText = target->bound();
        EXPECT_EQ(GenTime(*ctxt, targetText).getTime(), seconds) << targetText;
        EXPECT_EQ(recorded(), 0);
        EXPECT_EQ(src.getTime(), seconds);
      }
    }
  }
}

TEST_F(TimeBase, ACopyThatCannotBeWrittenFailsAndChangesNothing) {
  // The writer's own form of this value needs 31 bytes: a 30-byte target keeps what it had.
  const char* wide = "20190714093015+0530";
  GenTime src(*ctxt, wide);
  ASSERT_EQ(src.setFraction(2000000000), 0);
  ASSERT_STREQ(wide, "20190714093015.2000000000+0530");
  char buf[30] = "20200101000000Z";
  char* text = buf;
  GenTime target(*ctxt, text, sizeof buf);
  ASSERT_EQ(target.getYear(), 2020);
  const std::string before = target.fields();
  resetRecorded();
  target = src;
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
  EXPECT_STREQ(buf, "20200101000000Z");
  EXPECT_EQ(target.fields(), before);
  EXPECT_EQ(target.getUTC(), 1);

  // A long source text that cannot be read gives an empty copy and the reading's failure.
  const std::string junk(40, 'x');
  const char* junkText = junk.c_str();
  GenTime unreadable(*ctxt, junkText);
  resetRecorded();
  GenTime copy(unreadable);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
  EXPECT_STREQ(copy.bound(), "");
  EXPECT_EQ(copy.getYear(), -3);
}

TEST_F(TimeBase, ReadingTheTextRecordsNoFailureForAValidText) {
  const struct {
    const char* name;
    std::function<bool(GenTime&)> read;
  } readers[] = {
      {"getTimeStringLen", [](GenTime& t) { return t.getTimeStringLen() == 19; }},
      {"getTimeString",
       [](GenTime& t) {
         char out[32];
         return t.getTimeString(out, sizeof out) != nullptr &&
                std::strcmp(out, "20190714093015+0530") == 0;
       }},
      {"getTimeStringPtr", [](GenTime& t) { return t.text() == "20190714093015+0530"; }},
  };
  for (const auto& r : readers) {
    const char* text = "20190714093015+0530";
    GenTime t(*ctxt, text);
    resetRecorded();
    EXPECT_TRUE(r.read(t)) << r.name;
    EXPECT_EQ(recorded(), 0) << r.name;
    EXPECT_TRUE(t.isParsed()) << r.name;

    const char* empty = "";
    GenTime e(*ctxt, empty);
    EXPECT_EQ(e.getTimeStringLen(), 0);
    EXPECT_EQ(recorded(), 0) << r.name;
  }
  // A text that cannot be read is left as it is; the reading's failure is the one recorded.
  const char* bad = "20191314093015Z";
  GenTime b(*ctxt, bad);
  EXPECT_EQ(b.getTimeStringLen(), 15);
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
}

TEST_F(TimeBase, ClearUnsetsTheFieldsAndEmptiesTheText) {
  char buf[32] = "20190714093015Z";
  char* text = buf;
  GenTime t(*ctxt, text, sizeof buf, 1);
  ASSERT_EQ(t.getYear(), 2019);
  t.clear();
  EXPECT_TRUE(t.isParsed());
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(t.getYear(), -3);
  EXPECT_EQ(t.getMinute(), 0);
  EXPECT_EQ(t.getUTC(), 1);  // DER keeps its "Z"
  EXPECT_EQ(t.compile(), ASN1STAT_BAD_VALUE);
}

// Generated code calls the operations through the table: their positions must not move. The
// destructor takes two entries, so operation k of the list sits at entry k + 1.
template <typename F>
long Slot(F f) {
  return static_cast<long>(VirtualSlot(f)) - 1;
}

TEST(TimeLayout, VirtualOperationsKeepTheirSlots) {
  EXPECT_EQ(Slot(&ASN1CTime::getYear), 5);
  EXPECT_EQ(Slot(&ASN1CTime::getFraction), 11);
  EXPECT_EQ(Slot(&ASN1CTime::getTime), 16);
  EXPECT_EQ(Slot(&ASN1CTime::setUTC), 17);
  EXPECT_EQ(Slot(&ASN1CTime::setYear), 18);
  EXPECT_EQ(Slot(&ASN1CTime::setFraction), 24);
  EXPECT_EQ(Slot(&ASN1CTime::setTime), 25);
  EXPECT_EQ(Slot(&ASN1CTime::setDiffHour), 26);
  EXPECT_EQ(Slot(static_cast<int (ASN1CTime::*)(int)>(&ASN1CTime::setDiff)), 27);
  EXPECT_EQ(Slot(static_cast<int (ASN1CTime::*)(int, int)>(&ASN1CTime::setDiff)), 28);
  EXPECT_EQ(Slot(&ASN1CTime::parseString), 29);
  EXPECT_EQ(Slot(&ASN1CTime::clear), 30);
  EXPECT_EQ(Slot(&ASN1CTime::equals), 31);
  EXPECT_EQ(Slot(&ASN1CTime::operator==), 32);
  EXPECT_EQ(Slot(&ASN1CTime::operator<=), 37);
  EXPECT_EQ(Slot(&ASN1CGeneralizedTime::setTime), 25);
  EXPECT_EQ(Slot(&ASN1CUTCTime::setYear), 18);
  EXPECT_EQ(Slot(&ASN1CUTCTime::clear), 30);
}

}  // namespace
