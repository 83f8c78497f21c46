// ASN1CGeneralizedTime and ASN1CUTCTime: grammars, writers, the UTCTime overrides, the century,
// and setTime in fixed time zones.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <string>

#include "support/time_fixture.h"

namespace {

// One row of the parse tables. The loop checks the fields only when status is 0; a failing row
// stops after its status checks, so its defaults are never read.
struct ParseCase {
  const char* text;
  // Passed to the constructor as its third argument. With 1, the comma, a non-zero offset and a
  // text that ends at the hour are refused; the same texts pass with 0.
  unsigned char der;
  int status;
  const char* fields = "";  // as TimeProbe::fields() prints them
  // Only the first fraction digit is kept: ".987" gives 9 and is written back as ".9", and ".250"
  // gives 2.
  int fraction = 0;
  // Expected from getUTC(): 1 after "Z", and also after a zero offset such as "+0000" or "-00",
  // which are then written back as "Z".
  unsigned char utc = 0;
  // How the writer renders the parsed fields. It need not match the input: ",5" comes back as
  // ".5", and "20200229000000Z" comes back as "2020022900Z" because zero minutes and seconds are
  // left out.
  const char* written = "";  // the text the writer gives back for these fields
};

using TimeFormats = TimeTest;

TEST_F(TimeFormats, GeneralizedTimeTexts) {
  const ParseCase cases[] = {
      {"20190714093015Z", 0, 0, "2019-7-14 9:30:15 +0:0", 0, 1, "20190714093015Z"},
      {"2019071409", 0, 0, "2019-7-14 9:0:0 +0:0", 0, 0, "2019071409"},
      {"201907140930", 0, 0, "2019-7-14 9:30:0 +0:0", 0, 0, "201907140930"},
      {"20190714093015.5Z", 0, 0, "2019-7-14 9:30:15 +0:0", 5, 1, "20190714093015.5Z"},
      {"20190714093015,5Z", 0, 0, "2019-7-14 9:30:15 +0:0", 5, 1, "20190714093015.5Z"},
      {"20190714093015.5Z", 1, 0, "2019-7-14 9:30:15 +0:0", 5, 1, "20190714093015.5Z"},
      // Several fraction digits: all are read, the tenths are kept, the zone follows them.
      {"20190714093015.123Z", 0, 0, "2019-7-14 9:30:15 +0:0", 1, 1, "20190714093015.1Z"},
      {"20190714093015.987Z", 1, 0, "2019-7-14 9:30:15 +0:0", 9, 1, "20190714093015.9Z"},
      {"20190714093015.250+0530", 0, 0, "2019-7-14 9:30:15 +5:30", 2, 0, "20190714093015.2+0530"},
      {"20190714093015-0530", 0, 0, "2019-7-14 9:30:15 -5:-30", 0, 0, "20190714093015-0530"},
      {"20190714093015+05", 0, 0, "2019-7-14 9:30:15 +5:0", 0, 0, "20190714093015+05"},
      {"20190714093015+0030", 0, 0, "2019-7-14 9:30:15 +0:30", 0, 0, "20190714093015+0030"},
      {"2019071409-12", 0, 0, "2019-7-14 9:0:0 -12:0", 0, 0, "2019071409-12"},
      // A zero offset is UTC.
      {"20190714093015+0000", 0, 0, "2019-7-14 9:30:15 +0:0", 0, 1, "20190714093015Z"},
      {"2019071409-00", 0, 0, "2019-7-14 9:0:0 +0:0", 0, 1, "2019071409Z"},
      {"20200229000000Z", 0, 0, "2020-2-29 0:0:0 +0:0", 0, 1, "2020022900Z"},
      {"20190714093015X", 0, 0, "2019-7-14 9:30:15 +0:0", 0, 0, "20190714093015"},
      {"20190714093015,5Z", 1, ASN1STAT_BAD_VALUE},
      {"20190714093015+0300", 1, ASN1STAT_BAD_VALUE},
      {"2019071409", 1, ASN1STAT_BAD_VALUE},
      {"20190714093015+13", 0, ASN1STAT_BAD_VALUE},
      {"20190714093015+0560", 0, ASN1STAT_BAD_VALUE},
      {"20190714093015Zx", 0, ASN1STAT_BAD_VALUE},
      {"201907140930.5Z", 0, ASN1STAT_BAD_VALUE},  // a fraction needs the seconds
      {"20190714093015.Z", 0, ASN1STAT_BAD_VALUE},
      {"20190714093015.-5Z", 0, ASN1STAT_BAD_VALUE},
      {"20190230000000Z", 0, ASN1STAT_BAD_VALUE},
      {"20191301000000Z", 0, ASN1STAT_BAD_VALUE},
      {"20190714243015Z", 0, ASN1STAT_BAD_VALUE},
      {"20190714096015Z", 0, ASN1STAT_BAD_VALUE},
      {"20190714093060Z", 0, ASN1STAT_BAD_VALUE},
      {"20190714", 0, ASN1STAT_BAD_VALUE},  // the hour is required
      {"2019", 0, ASN1STAT_BAD_VALUE},
      {"hello", 0, ASN1STAT_BAD_VALUE},  // not empty, not a date
      {"-0190714093015Z", 0, ASN1STAT_BAD_VALUE},
      // Every field is exactly its digits: no white space, sign or short field.
      {"2019071409306", 0, ASN1STAT_BAD_VALUE},
      {"2026 1230090055Z", 0, ASN1STAT_BAD_VALUE},
      {"+0261230090055Z", 0, ASN1STAT_BAD_VALUE},
      {"20261 230090055Z", 0, ASN1STAT_BAD_VALUE},
      {"202612+3090055Z", 0, ASN1STAT_BAD_VALUE},
      {"202612300 0055Z", 0, ASN1STAT_BAD_VALUE},
      {"20261230090055+5", 0, ASN1STAT_BAD_VALUE},
      {"20261230090055+053", 0, ASN1STAT_BAD_VALUE},
  };
  for (const ParseCase& c : cases) {
    const char* text = c.text;
    // The constructor already parses the row's text and may record a status of its own. The reset
    // on the next line makes recorded() reflect only the explicit parseString call.
    GenTime t(*ctxt, text, c.der);
    resetRecorded();
    EXPECT_EQ(t.parseString(c.text), c.status) << c.text;
    if (c.status != 0) {
      // A failure is both returned and recorded with the same status, and the object no longer
      // counts as parsed.
      EXPECT_EQ(recorded(), c.status) << c.text;
      EXPECT_FALSE(t.isParsed()) << c.text;
      continue;
    }
    EXPECT_EQ(t.fields(), c.fields) << c.text;
    EXPECT_EQ(t.getFraction(), c.fraction) << c.text;
    EXPECT_EQ(t.getUTC(), c.utc) << c.text;
    // text() runs the writer on the parsed fields. That is how ",5" and "+0000" are shown to be
    // rewritten rather than copied.
    EXPECT_EQ(t.text(), c.written) << c.text;
  }
}

TEST_F(TimeFormats, EmptyGeneralizedTimeUnsetsTheFieldsAndCannotBeWritten) {
  const char* text = "";
  GenTime t(*ctxt, text);
  // With an empty text the year and hour read -3 but the minute reads 0, so each getter is checked
  // on its own.
  EXPECT_EQ(t.getYear(), -3);
  EXPECT_EQ(t.getHour(), -3);
  EXPECT_EQ(t.getMinute(), 0);
  // With no fields set, the writer refuses the value.
  EXPECT_EQ(t.compile(), ASN1STAT_BAD_VALUE);
  // A null text is accepted without error and changes nothing: the month still reads -3
  // afterwards.
  EXPECT_EQ(t.parseString(nullptr), 0);
  EXPECT_EQ(t.getMonth(), -3);
}

TEST_F(TimeFormats, ParsersChangeTheUtcFlagBeforeTheyFail) {
  const char* g = "20190714093015Z";
  GenTime gt(*ctxt, g);
  ASSERT_EQ(gt.getYear(), 2019);
  // "+99" is an offset the parser refuses. The test checks what it had already done to the UTC
  // flag before refusing.
  EXPECT_EQ(gt.parseString("2019071409+99"), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(gt.utc(), 0);  // cleared on entry
  EXPECT_EQ(gt.parseString("20190714093015Zx"), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(gt.utc(), 1);                            // set on meeting "Z"
  EXPECT_EQ(gt.fields(), "2019-7-14 9:30:15 +0:0");  // the other fields stay

  const char* u = "190714093015Z";
  // The same check for UTCTime, where the flag is cleared only when the offset sign is reached
  // rather than on entry.
  UtcTime ut(*ctxt, u);
  ASSERT_EQ(ut.getYear(), 2019);
  EXPECT_EQ(ut.parseString("190714093015+05"), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(ut.utc(), 0);  // cleared on meeting the sign
  EXPECT_EQ(ut.parseString("190714093015Zx"), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(ut.utc(), 1);
  EXPECT_EQ(ut.fields(), "2019-7-14 9:30:15 +0:0");
}

TEST_F(TimeFormats, GeneralizedTimeWriterForms) {
  const char* local = "2019071409";
  // The object writes back through the pointer it was built on, so each setter below changes what
  // `local` points to.
  GenTime t(*ctxt, local);
  ASSERT_EQ(t.getHour(), 9);
  EXPECT_EQ(t.text(), "2019071409");
  // Setting a non-zero minute makes the writer add the minute field: "2019071409" becomes
  // "201907140905".
  ASSERT_EQ(t.setMinute(5), 0);
  EXPECT_STREQ(local, "201907140905");
  ASSERT_EQ(t.setMinute(0), 0);
  // A fraction needs the seconds, so the writer fills minutes and seconds with zeros:
  // "20190714090000.5".
  ASSERT_EQ(t.setFraction(5), 0);
  EXPECT_STREQ(local, "20190714090000.5");
  // The fraction is cleared again so the zone rows below start from the hour-only form.
  ASSERT_EQ(t.setFraction(0), 0);

  const struct {
    int hours, minutes;
    const char* text;
  } zones[] = {{5, 0, "2019071409+05"},
               {5, 30, "2019071409+0530"},
               {0, 30, "2019071409+0030"},
               {-5, -30, "2019071409-0530"},
               {0, 0, "2019071409"}};
  // A whole-hour offset is written as "+05", and one with minutes as "+0530". The hours and
  // minutes share the same sign. A zero offset with no "Z" writes no zone at all.
  for (const auto& z : zones) {
    ASSERT_EQ(t.setDiff(z.hours, z.minutes), 0);
    EXPECT_STREQ(local, z.text);
  }

  // With "Z" wanted the UTC time is written and the fields keep the local time and offset.
  ASSERT_EQ(t.setDiff(3, 0), 0);
  // The local 09:00 at +3:00 is 06:00 UTC, so "06Z" is written while the fields still hold 9 and
  // +3.
  ASSERT_EQ(t.setUTC(1), 0);
  EXPECT_STREQ(local, "2019071406Z");
  EXPECT_EQ(t.fields(), "2019-7-14 9:0:0 +3:0");
}

TEST_F(TimeFormats, DerGeneralizedTimeIsWrittenInUtcWithAllComponents) {
  char buf[32] = "20190714123015+0300";
  char* text = buf;
  GenTime t(*ctxt, text, sizeof buf);
  ASSERT_EQ(t.getYear(), 2019);
  t.setDER(1);
  EXPECT_STREQ(buf, "20190714123015+0300");  // setDER does not rewrite
  // Any setter makes the text be written again. Under DER, 12:30:15 at +3:00 becomes 09:30:15 in
  // UTC, with the seconds written even where they could be dropped.
  ASSERT_EQ(t.setSecond(15), 0);
  EXPECT_STREQ(buf, "20190714093015Z");
  EXPECT_EQ(t.fields(), "2019-7-14 12:30:15 +3:0");

  // Subtracting the offset can cross the start of the year. 01:00 on January 1 at +3:00 is 22:00
  // on December 31 of the previous year.
  const char* midnight = "20190101010000+0300";
  GenTime m(*ctxt, midnight);
  ASSERT_EQ(m.getYear(), 2019);
  m.setDER(1);
  EXPECT_EQ(m.text(), "20181231220000Z");
  // Moving the local hour to 0 moves the UTC time to 21:00 on the previous day.
  ASSERT_EQ(m.setHour(0), 0);
  EXPECT_EQ(m.text(), "20181231210000Z");
}

TEST_F(TimeFormats, CenturyOfAGeneralizedTime) {
  const char* text = "19990714093015Z";
  GenTime t(*ctxt, text);
  EXPECT_EQ(t.getCentury(), 19);
  // Changing the century keeps the last two digits of the year: 1999 with century 20 gives 2099,
  // and the text is rewritten.
  EXPECT_EQ(t.setCentury(20), 0);
  EXPECT_EQ(t.getYear(), 2099);
  EXPECT_EQ(t.text(), "20990714093015Z");
  // Centuries of 100 and -1 are refused, and the year stays 2099.
  EXPECT_EQ(t.setCentury(100), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(t.setCentury(-1), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(t.getYear(), 2099);

  const char* bad = "2019";
  GenTime b(*ctxt, bad);
  // "2019" does not parse, so getCentury returns the error status instead of a century.
  EXPECT_EQ(b.getCentury(), ASN1STAT_BAD_VALUE);
}

// A two-digit UTCTime year of 50 to 99 maps to 19xx, and 00 to 49 maps to 20xx. For example, 69
// gives 1969, 50 gives 1950 and 49 gives 2049. The writer always adds seconds, so "1907140930Z"
// comes back as "190714093000Z".
TEST_F(TimeFormats, UtcTimeTexts) {
  const ParseCase cases[] = {
      {"190714093015Z", 0, 0, "2019-7-14 9:30:15 +0:0", 0, 1, "190714093015Z"},
      {"690714093015Z", 0, 0, "1969-7-14 9:30:15 +0:0", 0, 1, "690714093015Z"},
      {"500101000000Z", 0, 0, "1950-1-1 0:0:0 +0:0", 0, 1, "500101000000Z"},
      {"491231235959Z", 0, 0, "2049-12-31 23:59:59 +0:0", 0, 1, "491231235959Z"},
      {"1907140930Z", 0, 0, "2019-7-14 9:30:0 +0:0", 0, 1, "190714093000Z"},
      {"190714093015+0530", 0, 0, "2019-7-14 9:30:15 +5:30", 0, 0, "190714093015+0530"},
      {"1907140930-0500", 0, 0, "2019-7-14 9:30:0 -5:0", 0, 0, "190714093000-0500"},
      {"190714093015+0000", 0, 0, "2019-7-14 9:30:15 +0:0", 0, 1, "190714093015Z"},
      {"190714093015-0000", 0, 0, "2019-7-14 9:30:15 +0:0", 0, 1, "190714093015Z"},
      {"000229000000Z", 0, 0, "2000-2-29 0:0:0 +0:0", 0, 1, "000229000000Z"},
      {"190714093015", 0, ASN1STAT_BAD_VALUE},     // a zone is required
      {"190714093015.5Z", 0, ASN1STAT_BAD_VALUE},  // no fraction
      {"190714093015+05", 0, ASN1STAT_BAD_VALUE},  // offset minutes are required
      {"190714093015+1300", 0, ASN1STAT_BAD_VALUE},
      {"190714093015+0560", 0, ASN1STAT_BAD_VALUE},
      {"190714093015+0530", 1, ASN1STAT_BAD_VALUE},  // DER wants "Z"
      {"190714093015Zx", 0, ASN1STAT_BAD_VALUE},
      {"190229000000Z", 0, ASN1STAT_BAD_VALUE},
      {"1907140Z", 0, ASN1STAT_BAD_VALUE},  // the minute is required
      {"19Z", 0, ASN1STAT_BAD_VALUE},
      {"2612 3090055Z", 0, ASN1STAT_BAD_VALUE},
      {"+61213090055Z", 0, ASN1STAT_BAD_VALUE},
      {" 61213090055Z", 0, ASN1STAT_BAD_VALUE},
      {"2612300 055Z", 0, ASN1STAT_BAD_VALUE},
      {"26123009055Z", 0, ASN1STAT_BAD_VALUE},
      {"261230090055+05 3", 0, ASN1STAT_BAD_VALUE},
  };
  for (const ParseCase& c : cases) {
    const char* text = c.text;
    // Unlike the GeneralizedTime loop, this loop does not check isParsed() after a failure.
    UtcTime t(*ctxt, text, c.der);
    resetRecorded();
    EXPECT_EQ(t.parseString(c.text), c.status) << c.text;
    if (c.status != 0) {
      EXPECT_EQ(recorded(), c.status) << c.text;
      continue;
    }
    EXPECT_EQ(t.fields(), c.fields) << c.text;
    EXPECT_EQ(t.getUTC(), c.utc) << c.text;
    EXPECT_EQ(t.text(), c.written) << c.text;
  }
}

TEST_F(TimeFormats, UtcTimeOverrides) {
  const char* text = "190714093015Z";
  UtcTime t(*ctxt, text);
  EXPECT_EQ(t.setUTC(0), 0);  // without an offset it keeps its "Z"
  EXPECT_EQ(t.getUTC(), 1);
  EXPECT_STREQ(text, "190714093015Z");

  const struct {
    int arg, year, status;
  } years[] = {
      {19, 2019, 0}, {75, 1975, 0}, {2019, 2019, 0}, {0, 2000, 0}, {-1, 2000, ASN1STAT_BAD_VALUE}};
  // A two-digit year goes through the same 50/49 rule: 75 gives 1975. A four-digit year is kept as
  // it is. 0 gives 2000. -1 is refused and leaves 2000 in place.
  for (const auto& y : years) {
    EXPECT_EQ(t.setYear(y.arg), y.status) << y.arg;
    EXPECT_EQ(t.getYear(), y.year) << y.arg;
  }
  // The last year set was 2000, which a UTCTime writes as "00".
  EXPECT_STREQ(text, "000714093015Z");

  resetRecorded();
  // Called through the base class, setFraction is refused for a UTCTime and the refusal is
  // recorded, so the fraction still reads 0.
  ASN1CTime& base = t;
  EXPECT_EQ(base.setFraction(5), ASN1STAT_NOT_SUPPORTED);
  EXPECT_EQ(recorded(), ASN1STAT_NOT_SUPPORTED);
  EXPECT_EQ(base.getFraction(), 0);

  // With "Z" wanted, the local 09:30 at +2:00 is written as 07:30 UTC. Clearing the flag writes
  // the local time, always with a four-digit offset.
  ASSERT_EQ(t.setDiff(2, 0), 0);
  EXPECT_STREQ(text, "000714073015Z");  // "Z" wanted: written in UTC
  EXPECT_EQ(t.setUTC(0), 0);
  EXPECT_STREQ(text, "000714093015+0200");
}

TEST_F(TimeFormats, UtcTimeWithoutAZoneIsNotWritable) {
  const char* fresh = "";
  UtcTime n(*ctxt, fresh);
  // An empty UTCTime reports the UTC flag set, while its hour and minute read -3.
  EXPECT_EQ(n.getUTC(), 1);
  EXPECT_EQ(n.getHour(), -3);
  EXPECT_EQ(n.getMinute(), -3);
  EXPECT_EQ(n.compile(), ASN1STAT_BAD_VALUE);  // hour and minute unset

  char buf[32] = "190714093015+0530";
  char* text = buf;
  UtcTime t(*ctxt, text, sizeof buf);
  ASSERT_EQ(t.getUTC(), 0);
  resetRecorded();
  // The setter returns 0 even though the rewrite failed, so the failure is visible only through
  // recorded().
  EXPECT_EQ(t.setDiff(0, 0), 0);  // no offset and no "Z" left
  EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
  EXPECT_STREQ(buf, "190714093015");  // date and time written, then refused

  // A zero offset in the text is a zone: it is kept (as "Z") when the text is written again.
  char zero[32] = "190714093015+0000";
  char* z = zero;
  UtcTime zt(*ctxt, z, sizeof zero);
  resetRecorded();
  EXPECT_EQ(zt.setSecond(16), 0);
  EXPECT_EQ(recorded(), 0);
  EXPECT_STREQ(zero, "190714093016Z");

  // clear() empties the caller's buffer and sets the UTC flag and the unset hour back.
  t.clear();
  EXPECT_EQ(t.getUTC(), 1);
  EXPECT_EQ(t.getHour(), -3);
  EXPECT_STREQ(buf, "");
}

// The instant is 09:30:15 UTC. NPT-5:45 adds 5:45 to give 15:15:15, and EST5EDT in July is at
// -4:00, giving 05:30:15. GeneralizedTime writes a whole-hour offset as "-04", while UTCTime
// always writes "-0400". Each object must give back the same instant from getTime().
TEST_F(TimeFormats, SetTimeStoresTheMachinesOffset) {
  const long long instant = 1563096615LL;  // 2019-07-14T09:30:15Z
  const struct {
    const char* zone;
    const char* fields;
    const char* generalized;
    const char* utc;
  } zones[] = {
      {"NPT-5:45", "2019-7-14 15:15:15 +5:45", "20190714151515+0545", "190714151515+0545"},
#ifndef _WIN32  // a zone database name: the Windows C runtime has none
      {"Asia/Kathmandu", "2019-7-14 15:15:15 +5:45", "20190714151515+0545", "190714151515+0545"},
#endif
      {"IST-5:30", "2019-7-14 15:0:15 +5:30", "20190714150015+0530", "190714150015+0530"},
      {"EST5EDT", "2019-7-14 5:30:15 -4:0", "20190714053015-04", "190714053015-0400"},
      // An offset of zero is written as "Z", never as a time without a zone.
      {"UTC", "2019-7-14 9:30:15 +0:0", "20190714093015Z", "190714093015Z"},
      {"GMT0", "2019-7-14 9:30:15 +0:0", "20190714093015Z", "190714093015Z"},
  };
  for (const auto& z : zones) {
    // The zone is set only for this iteration, so each row converts under its own zone.
    ScopedTimeZone zone(z.zone);
    const char* g = "";
    GenTime gt(*ctxt, g);
    EXPECT_EQ(gt.setTime(instant, 1), 0) << z.zone;
    EXPECT_EQ(gt.fields(), z.fields) << z.zone;
    EXPECT_STREQ(g, z.generalized) << z.zone;
    EXPECT_EQ(gt.getTime(), instant) << z.zone;

    const char* u = "";
    UtcTime ut(*ctxt, u);
    EXPECT_EQ(ut.setTime(instant, 1), 0) << z.zone;
    EXPECT_STREQ(u, z.utc) << z.zone;
    EXPECT_EQ(ut.getTime(), instant) << z.zone;
  }
}

TEST_F(TimeFormats, SetTimeWithoutOffsetWritesLocalOrUtcTime) {
  ScopedTimeZone zone("NPT-5:45");
  const long long instant = 1563096615LL;
  const char* g = "";
  GenTime gt(*ctxt, g);
  // With the offset flag 0, GeneralizedTime writes 15:15:15 local with no zone and clears the UTC
  // flag. getTime() still returns the same instant.
  ASSERT_EQ(gt.setTime(instant, 0), 0);
  EXPECT_STREQ(g, "20190714151515");  // local time, no zone
  EXPECT_EQ(gt.getUTC(), 0);
  EXPECT_EQ(gt.getTime(), instant);

  const char* d = "";
  GenTime der(*ctxt, d, 1);
  // Under DER the offset is stored anyway: 345 minutes is 5 × 60 + 45, and the text is written in
  // UTC.
  ASSERT_EQ(der.setTime(instant, 0), 0);  // DER wants the offset anyway
  EXPECT_STREQ(d, "20190714093015Z");
  EXPECT_EQ(der.getDiff(), 345);

  // A UTCTime always says "Z" without an offset, so it holds the UTC fields.
  const char* u = "";
  UtcTime ut(*ctxt, u);
  ASSERT_EQ(ut.setTime(instant, 0), 0);
  EXPECT_STREQ(u, "190714093015Z");
  EXPECT_EQ(ut.getTime(), instant);

  const char* ud = "";
  UtcTime utDer(*ctxt, ud, 1);
  // A DER UTCTime with the offset flag writes "Z" in UTC but keeps the local fields and +5:45.
  ASSERT_EQ(utDer.setTime(instant, 1), 0);
  EXPECT_STREQ(ud, "190714093015Z");
  EXPECT_EQ(utDer.fields(), "2019-7-14 15:15:15 +5:45");
}

TEST_F(TimeFormats, SetTimeRefusesCountsOutsideTheCalendar) {
  // Plus and minus 2^62 and a count past the end of year 9999 are all refused. The test checks
  // that the error is recorded and that neither the fields nor the text change.
  for (long long seconds : {1LL << 62, -(1LL << 62), 253402387200LL /* 10000-01-02 */}) {
    char buf[32] = "20190714093015Z";
    char* text = buf;
    GenTime t(*ctxt, text, sizeof buf);
    ASSERT_EQ(t.getYear(), 2019);
    resetRecorded();
    EXPECT_EQ(t.setTime(seconds, 1), ASN1STAT_BAD_VALUE) << seconds;
    EXPECT_EQ(recorded(), ASN1STAT_BAD_VALUE);
    EXPECT_EQ(t.fields(), "2019-7-14 9:30:15 +0:0");
    EXPECT_STREQ(buf, "20190714093015Z");

    const char* u = "190714093015Z";
    UtcTime ut(*ctxt, u);
    ASSERT_EQ(ut.getYear(), 2019);
    EXPECT_EQ(ut.setTime(seconds, 0), ASN1STAT_BAD_VALUE) << seconds;
    EXPECT_STREQ(u, "190714093015Z");
  }
}

}  // namespace
