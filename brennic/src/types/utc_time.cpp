/* ASN1CUTCTime: the UTCTime grammar, writer and conversion from seconds, and the overrides that
 * keep the two-digit year, the missing fraction and the obligatory zone. */
#include <brennic/asn1status.h>
#include <brennic/asn1timeclass.h>
#include <string.h>

#include "internal/calendar.h"
#include "internal/portability.h"
#include "types/time_text.h"

using brennic::timetext::readTwo;
using brennic::timetext::readOptionalTwo;
using brennic::timetext::Text;
using brennic::timetext::Writer;

namespace {

// Marks a component that has not been set; being negative, it fails the checks at the start of
// compileString.
const short kUnset = -3;

// February has 29 days in Gregorian leap years (2000 has 29, 1900 has 28); every other month, and
// February in other years, comes from ASN1CTime::daysInMonth.
int daysOf(int month, int year) {
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return ASN1CTime::daysInMonth[month];
}

/* Two-digit years: 50..99 are the 1900s, 0..49 the 2000s. */
int widenYear(int y) {
  // Years of 100 and above pass unchanged (2024 stays 2024); 73 becomes 1973 and 7 becomes 2007.
  if (y >= 100) return y;
  return y >= 50 ? 1900 + y : 2000 + y;
}

}  // namespace

ASN1CUTCTime::ASN1CUTCTime(ASN1MessageBufferIF& msgBuf, char*& buf, int bufSize,
                           unsigned char useDER)
    : ASN1CTime(msgBuf, buf, bufSize, useDER) {
  // Each constructor starts with hour and minute unset and utcFlag set, so compileString rejects
  // the value until a time of day is given.
  clearTimeOfDay();
}

ASN1CUTCTime::ASN1CUTCTime(ASN1MessageBufferIF& msgBuf, const char*& buf, unsigned char useDER)
    : ASN1CTime(msgBuf, buf, useDER) {
  clearTimeOfDay();
}

ASN1CUTCTime::ASN1CUTCTime(ASN1Context& ctxt, char*& buf, int bufSize, unsigned char useDER)
    : ASN1CTime(ctxt, buf, bufSize, useDER) {
  clearTimeOfDay();
}

ASN1CUTCTime::ASN1CUTCTime(ASN1Context& ctxt, const char*& buf, unsigned char useDER)
    : ASN1CTime(ctxt, buf, useDER) {
  clearTimeOfDay();
}

ASN1CUTCTime::ASN1CUTCTime(char*& buf, int bufSize, unsigned char useDER)
    : ASN1CTime(buf, bufSize, useDER) {
  clearTimeOfDay();
}

ASN1CUTCTime::ASN1CUTCTime(const char*& buf, unsigned char useDER) : ASN1CTime(buf, useDER) {
  clearTimeOfDay();
}

ASN1CUTCTime::ASN1CUTCTime(const ASN1CUTCTime& original) : ASN1CTime(original) {
  completeCopy(original);
}

ASN1CUTCTime::~ASN1CUTCTime() {}

const ASN1CUTCTime& ASN1CUTCTime::operator=(const ASN1CUTCTime& tm) {
  ASN1CTime::operator=(tm);
  return *this;
}

// utcFlag is set to 1 here because a UTCTime needs a zone and "Z" is the default.
void ASN1CUTCTime::clearTimeOfDay() {
  hour = minute = kUnset;
  utcFlag = 1;
}

int ASN1CUTCTime::getFraction() { return 0; }

// The fraction stays 0 and the call records ASN1STAT_NOT_SUPPORTED.
int ASN1CUTCTime::setFraction(int) {
  fraction = 0;
  return recordStatus(ASN1STAT_NOT_SUPPORTED);
}

int ASN1CUTCTime::setUTC(unsigned char utc) {
  // Clearing the flag while no offset is set is ignored and returns 0, because a UTCTime without a
  // zone is not a value.
  if (utc || diffHour + diffMinute != 0) return ASN1CTime::setUTC(utc);
  return 0;
}

// Negative years are rejected before widening, so only 0..99 are mapped to 1950..2049.
int ASN1CUTCTime::setYear(int year_) {
  if (year_ < 0) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  return ASN1CTime::setYear(widenYear(year_));
}

void ASN1CUTCTime::clear() {
  ASN1CTime::clear();
  clearTimeOfDay();
}

// Reads YYMMDDhhmm[ss] followed by "Z", "+hhmm" or "-hhmm". For example, "9912312359Z" gives
// 1999-12-31 23:59:00 with the "Z" at position 10. A null or empty string stores every component
// as unset.
int ASN1CUTCTime::parseString(const char* string) {
  fraction = 0;
  int y = kUnset, mo = kUnset, d = kUnset, h = kUnset, mi = kUnset, s = 0, dh = 0, dm = 0;
  if (string != 0 && string[0] != '\0') {
    const Text t(string);
    if (!readTwo(t, 0, &y) || !readTwo(t, 2, &mo) || !readTwo(t, 4, &d))
      return recordStatus(ASN1STAT_BAD_VALUE);
    if (y < 0) return recordStatus(ASN1STAT_BAD_VALUE);
    y = widenYear(y);
    if (mo < 1 || mo > 12 || d < 1 || d > daysOf(mo, y)) return recordStatus(ASN1STAT_BAD_VALUE);
    if (!readTwo(t, 6, &h) || !readTwo(t, 8, &mi)) return recordStatus(ASN1STAT_BAD_VALUE);
    // A single digit at position 10 gives -1, so a text like "99123123595Z" is rejected instead of
    // being read as having no seconds.
    const int secondFound = readOptionalTwo(t, 10, &s);
    if (secondFound < 0) return recordStatus(ASN1STAT_BAD_VALUE);
    const bool haveSecond = secondFound > 0;
    if (h > 23 || mi > 59 || s > 59) return recordStatus(ASN1STAT_BAD_VALUE);

    // The zone starts at position 12 when seconds are present and at position 10 otherwise.
    const size_t p = haveSecond ? 12 : 10;
    const char c = t.at(p);
    if (c == 'Z') {
      utcFlag = 1;
      // Nothing may follow the "Z".
      if (p + 1 != t.len) return recordStatus(ASN1STAT_BAD_VALUE);
    } else {
      // Under DER only "Z" is accepted, so any offset form is rejected.
      if (derRules) return recordStatus(ASN1STAT_BAD_VALUE);
      utcFlag = 0;
      /* No local form and no fraction: a zone offset is required. */
      if (c != '+' && c != '-') return recordStatus(ASN1STAT_BAD_VALUE);
      if (!readTwo(t, p + 1, &dh) || !readTwo(t, p + 3, &dm))
        return recordStatus(ASN1STAT_BAD_VALUE);
      // The offset hour may be at most 12. With "-0530", both parts take the sign, giving dh -5
      // and dm -30.
      if (dh > 12 || dm > 59) return recordStatus(ASN1STAT_BAD_VALUE);
      if (c == '-') {
        dh = -dh;
        dm = -dm;
      }
      /* "+0000" and "-0000" name UTC as "Z" does. */
      if (dh == 0 && dm == 0) utcFlag = 1;
    }
  }
  // The fields are written only after the whole text has been checked, so a rejected text leaves
  // the earlier fields as they were.
  year = static_cast<short>(y);
  month = static_cast<short>(mo);
  day = static_cast<short>(d);
  hour = static_cast<short>(h);
  minute = static_cast<short>(mi);
  second = static_cast<short>(s);
  diffHour = static_cast<short>(dh);
  diffMinute = static_cast<short>(dm);
  parsed = 1;
  // The text is rebuilt from the fields only when the caller's string is not the one already held
  // in *timeStringRef.
  if (string != *timeStringRef) compileString();
  return 0;
}

// Under DER, or with utcFlag set, a nonzero offset is folded into the time. For example, 10:00 at
// +0200 is shifted by -7200000 ms to 08:00 and written with "Z". A year pushed below 0 by the
// shift is rejected.
int ASN1CUTCTime::compileString() {
  if (year < 0 || day <= 0 || month <= 0 || hour < 0 || minute < 0)
    return recordStatus(ASN1STAT_BAD_VALUE);
  short y = year, mo = month, d = day, h = hour, mi = minute, s = second;
  int frac = 0;
  const bool zulu = derRules || utcFlag;
  if (zulu && (diffHour != 0 || diffMinute != 0))
    addMilliseconds(-(diffHour * 60 + diffMinute) * 60000, y, mo, d, h, mi, s, frac);
  if (y < 0) return recordStatus(ASN1STAT_BAD_VALUE);

  Writer w;
  // Only the last two digits of the year are written: 1999 gives "99" and 2007 gives "07".
  w.number(y % 100, 2);
  w.number(mo, 2);
  w.number(d, 2);
  w.number(h, 2);
  w.number(mi, 2);
  w.number(s, 2);
  if (zulu) {
    w.put('Z');
    return storeText(w.text(), w.length());
  }
  if (diffHour == 0 && diffMinute == 0) {
    /* The date and time are written, but a UTCTime without a zone is not a value. */
    storeText(w.text(), w.length());
    return recordStatus(ASN1STAT_BAD_VALUE);
  }
  // The sign comes from whichever part is negative, and each magnitude is written as two digits:
  // -5 and -30 give "-0530".
  w.put(diffHour < 0 || diffMinute < 0 ? '-' : '+');
  w.number(diffHour < 0 ? -diffHour : diffHour, 2);
  w.number(diffMinute < 0 ? -diffMinute : diffMinute, 2);
  return storeText(w.text(), w.length());
}

// diffTime selects local fields; otherwise UTC fields are used.
int ASN1CUTCTime::setTime(long long time, unsigned char diffTime) {
  struct tm fields;
  long long offset = 0;
  if (diffTime) {
    if (brnLocalTime64(time, &fields) != 0) return recordStatus(ASN1STAT_BAD_VALUE);
  } else {
    /* Without an offset the text says "Z", so the fields must be those of UTC. */
    if (brnGmTime64(time, &fields) != 0) return recordStatus(ASN1STAT_BAD_VALUE);
  }
  const long long y = fields.tm_year + 1900LL;
  // Only years 0..9999 are accepted.
  if (y < 0 || y > 9999) return recordStatus(ASN1STAT_BAD_VALUE);
  if (diffTime) {
    // The offset is the local fields read as UTC minus time. For -19800 s, truncating division
    // gives diffHour -5 and diffMinute -30.
    offset = brennic::calendar::secondsFromUtcFields(y, fields.tm_mon + 1, fields.tm_mday,
                                                     fields.tm_hour, fields.tm_min, fields.tm_sec) -
             time;
    /* A zero offset is UTC: it is written as "Z" (a UTCTime without a zone is no value). */
    utcFlag = derRules || offset == 0 ? 1 : 0;
  } else {
    utcFlag = 1;
  }
  diffHour = static_cast<short>(offset / 3600);
  diffMinute = static_cast<short>((offset % 3600) / 60);
  fraction = 0;
  parsed = 1;
  year = static_cast<short>(y);
  month = static_cast<short>(fields.tm_mon + 1);
  day = static_cast<short>(fields.tm_mday);
  hour = static_cast<short>(fields.tm_hour);
  minute = static_cast<short>(fields.tm_min);
  // A leap second of 60 is stored as 59.
  second = static_cast<short>(fields.tm_sec > 59 ? 59 : fields.tm_sec);
  compileString();
  return 0;
}
