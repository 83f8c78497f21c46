/* ASN1CGeneralizedTime: the GeneralizedTime grammar, writer and conversion from seconds. */
#include <brennic/asn1status.h>
#include <brennic/asn1timeclass.h>
#include <string.h>

#include "internal/calendar.h"
#include "internal/portability.h"
#include "types/time_text.h"

using brennic::timetext::isDigit;
using brennic::timetext::readTwo;
using brennic::timetext::readDigits;
using brennic::timetext::readOptionalTwo;
using brennic::timetext::Text;
using brennic::timetext::Writer;

namespace {

// February has 29 days when the year divides by 4 and is not a century, or is a century divisible
// by 400, so 2000 gets 29 and 1900 gets 28. Other months come from ASN1CTime::daysInMonth, indexed
// by the month number itself. parseString checks that the month is 1..12 before it calls this.
int daysOf(int month, int year) {
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return ASN1CTime::daysInMonth[month];
}

}  // namespace

// Each constructor passes its arguments unchanged to the matching ASN1CTime constructor.
ASN1CGeneralizedTime::ASN1CGeneralizedTime(ASN1MessageBufferIF& msgBuf, char*& buf, int bufSize,
                                           unsigned char useDER)
    : ASN1CTime(msgBuf, buf, bufSize, useDER) {}

ASN1CGeneralizedTime::ASN1CGeneralizedTime(ASN1MessageBufferIF& msgBuf, const char*& buf,
                                           unsigned char useDER)
    : ASN1CTime(msgBuf, buf, useDER) {}

ASN1CGeneralizedTime::ASN1CGeneralizedTime(ASN1Context& ctxt, char*& buf, int bufSize,
                                           unsigned char useDER)
    : ASN1CTime(ctxt, buf, bufSize, useDER) {}

ASN1CGeneralizedTime::ASN1CGeneralizedTime(ASN1Context& ctxt, const char*& buf,
                                           unsigned char useDER)
    : ASN1CTime(ctxt, buf, useDER) {}

ASN1CGeneralizedTime::ASN1CGeneralizedTime(char*& buf, int bufSize, unsigned char useDER)
    : ASN1CTime(buf, bufSize, useDER) {}

ASN1CGeneralizedTime::ASN1CGeneralizedTime(const char*& buf, unsigned char useDER)
    : ASN1CTime(buf, useDER) {}

ASN1CGeneralizedTime::ASN1CGeneralizedTime(const ASN1CGeneralizedTime& original)
    : ASN1CTime(original) {
  completeCopy(original);
}

ASN1CGeneralizedTime::~ASN1CGeneralizedTime() {}

const ASN1CGeneralizedTime& ASN1CGeneralizedTime::operator=(const ASN1CGeneralizedTime& tm) {
  ASN1CTime::operator=(tm);
  return *this;
}

int ASN1CGeneralizedTime::parseString(const char* string) {
  utcFlag = 0;
  // Year, month, day and hour start at -3. If the string is empty, they stay negative, and
  // compileString refuses to write an unset time.
  int y = -3, mo = -3, d = -3, h = -3, mi = 0, s = 0, frac = 0, dh = 0, dm = 0;
  if (string != 0 && string[0] != '\0') {
    const Text t(string);
    // The fixed part is positional: the year in characters 0-3, the month in 4-5, the day in 6-7
    // and the hour in 8-9.
    if (!readDigits(t, 0, 4, &y) || !readTwo(t, 4, &mo) || !readTwo(t, 6, &d))
      return recordStatus(ASN1STAT_BAD_VALUE);
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > daysOf(mo, y))
      return recordStatus(ASN1STAT_BAD_VALUE);
    if (!readTwo(t, 8, &h)) return recordStatus(ASN1STAT_BAD_VALUE);
    size_t p = 10;
    // A negative result means malformed text and a positive one means the field was found. Seconds
    // are only looked for once minutes are present.
    const int minuteFound = readOptionalTwo(t, 10, &mi);
    if (minuteFound < 0) return recordStatus(ASN1STAT_BAD_VALUE);
    bool haveSecond = false;
    if (minuteFound > 0) {
      p = 12;
      const int secondFound = readOptionalTwo(t, 12, &s);
      if (secondFound < 0) return recordStatus(ASN1STAT_BAD_VALUE);
      haveSecond = secondFound > 0;
      if (haveSecond) p = 14;
    }
    // The ranges are checked only after the optional fields are read, so an hour of 24 or a second
    // of 60 is rejected.
    if (h > 23 || mi > 59 || s > 59) return recordStatus(ASN1STAT_BAD_VALUE);

    char c = t.at(p);
    if (c == ',' && derRules) return recordStatus(ASN1STAT_BAD_VALUE);
    if (c == '.' || c == ',') {
      /* The whole run of digits is the fraction; tenths are kept. */
      if (!haveSecond || !isDigit(t.at(p + 1))) return recordStatus(ASN1STAT_BAD_VALUE);
      frac = t.at(p + 1) - '0';
      p += 2;
      while (isDigit(t.at(p))) ++p;
      c = t.at(p);
    }

    if (c == 'Z') {
      utcFlag = 1;
      // 'Z' must be the final character of the string.
      if (p + 1 != t.len) return recordStatus(ASN1STAT_BAD_VALUE);
    } else {
      // Under DER the value must end in 'Z', so a numeric offset or local time is rejected.
      if (derRules) return recordStatus(ASN1STAT_BAD_VALUE);
      if (c == '+' || c == '-') {
        if (!readTwo(t, p + 1, &dh) || dh > 12) return recordStatus(ASN1STAT_BAD_VALUE);
        if (readOptionalTwo(t, p + 3, &dm) < 0 || dm > 59) return recordStatus(ASN1STAT_BAD_VALUE);
        // Both parts carry the sign, so compileString can pick '-' when either part is negative.
        if (c == '-') {
          dh = -dh;
          dm = -dm;
        }
        /* An offset of zero is a zone: the time is UTC, not the reader's local time. */
        if (dh == 0 && dm == 0) utcFlag = 1;
      }
      /* Anything else ends the value as local time. */
    }
  } else if (derRules) {
    utcFlag = 1; /* whatever is set later is written with "Z" */
  }
  year = static_cast<short>(y);
  month = static_cast<short>(mo);
  day = static_cast<short>(d);
  hour = static_cast<short>(h);
  minute = static_cast<short>(mi);
  second = static_cast<short>(s);
  fraction = frac;
  diffHour = static_cast<short>(dh);
  diffMinute = static_cast<short>(dm);
  parsed = 1;
  // When parseString is given the object's own stored text, it leaves that text as it is. Other
  // input is rewritten in the canonical form.
  if (string != *timeStringRef) compileString();
  return 0;
}

int ASN1CGeneralizedTime::compileString() {
  if (year < 0 || month <= 0 || day <= 0 || hour < 0) return recordStatus(ASN1STAT_BAD_VALUE);
  short y = year, mo = month, d = day, h = hour, mi = minute, s = second;
  int frac = fraction;
  const bool zulu = derRules || utcFlag;
  // A UTC or DER value is written in Zulu time, so the offset is removed from a copy of the
  // fields. For example, +0230 gives -(150)*60000 ms, which moves the fields back 2h30 and may
  // change the day or year.
  if (zulu && (diffHour != 0 || diffMinute != 0))
    addMilliseconds(-(diffHour * 60 + diffMinute) * 60000, y, mo, d, h, mi, s, frac);
  // The year is written as exactly four digits, so a shift out of 0..9999 fails.
  if (y < 0 || y > 9999) return recordStatus(ASN1STAT_BAD_VALUE);

  Writer w;
  w.number(y, 4);
  w.number(mo, 2);
  w.number(d, 2);
  w.number(h, 2);
  // Minutes are written when DER applies or when any smaller unit is nonzero. Seconds follow the
  // same rule, so an hour-only value stays short.
  if (derRules || mi > 0 || s > 0 || frac > 0) w.number(mi, 2);
  if (derRules || s > 0 || frac > 0) {
    w.number(s, 2);
    if (frac > 0) {
      w.put('.');
      w.number(frac, 1);
    }
  }
  if (zulu) {
    w.put('Z');
  } else if (diffHour != 0 || diffMinute != 0) {
    w.put(diffHour < 0 || diffMinute < 0 ? '-' : '+');
    w.number(diffHour < 0 ? -diffHour : diffHour, 2);
    // The offset's minutes are left out when they are zero.
    if (diffMinute != 0) w.number(diffMinute < 0 ? -diffMinute : diffMinute, 2);
  }
  return storeText(w.text(), w.length());
}

int ASN1CGeneralizedTime::setTime(long long time, unsigned char diffTime) {
  struct tm local;
  if (brnLocalTime64(time, &local) != 0) return recordStatus(ASN1STAT_BAD_VALUE);
  const long long y = local.tm_year + 1900LL;
  if (y < 0 || y > 9999) return recordStatus(ASN1STAT_BAD_VALUE);
  if (diffTime || derRules) {
    /* The offset of the local fields from UTC at this instant. */
    const long long d =
        brennic::calendar::secondsFromUtcFields(y, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                                local.tm_min, local.tm_sec) -
        time;
    diffHour = static_cast<short>(d / 3600);
    diffMinute = static_cast<short>((d % 3600) / 60);
    if (d == 0) utcFlag = 1;
  } else {
    diffHour = diffMinute = 0;
    utcFlag = 0;
  }
  fraction = 0;
  parsed = 1;
  year = static_cast<short>(y);
  month = static_cast<short>(local.tm_mon + 1);
  day = static_cast<short>(local.tm_mday);
  hour = static_cast<short>(local.tm_hour);
  minute = static_cast<short>(local.tm_min);
  // A leap second of 60 is clamped to 59, which is the highest second that parseString accepts.
  second = static_cast<short>(local.tm_sec > 59 ? 59 : local.tm_sec);
  compileString();
  return 0;
}

int ASN1CGeneralizedTime::getCentury() {
  readIfNeeded();
  const int y = getYear();
  // A negative getYear result is an error status, and it is returned as it is.
  if (y < 0) return recordStatus(y);
  return year / 100;
}

int ASN1CGeneralizedTime::setCentury(int century) {
  if (century < 0 || century > 99) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  /* An unset year has no last two digits: it becomes the century's first year. */
  year = static_cast<short>(century * 100 + (year < 0 ? 0 : year % 100));
  // The last two digits of the year are kept, so century 20 applied to the year 1987 gives 2087.
  compileString();
  return 0;
}
