// UTCTime and GeneralizedTime text. Every field is exactly its digits at its fixed position: no
// white space, sign or short field is read as a number.
#include <brennic/asn1time.h>
#include <string.h>

#include "types/decimal_text.h"
#include "types/scan_text.h"
#include "types/value_status.h"

namespace {

using brennic::detail::isDigit;
using brennic::detail::recordStatus;

// Every fixed position a parser looks at lies below this bound, so the text's length is only
// needed up to it.
const size_t kLookAhead = 64;

const unsigned char kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  return month == 2 && isLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

// The text seen through its fixed positions: a position at or past the terminator reads as 0,
// so components that the text does not have are simply absent.
class FixedText {
 public:
  explicit FixedText(const char* text) : text_(text), length_(strnlen(text, kLookAhead)) {}
  unsigned char at(size_t i) const {
    return i < length_ ? static_cast<unsigned char>(text_[i]) : 0;
  }
  bool endsAt(size_t i) const { return i == length_; }
  // The text runs on past the positions looked at: no valid time is that long.
  bool tooLong() const { return length_ == kLookAhead; }
  // Exactly n digits starting at i.
  bool digits(size_t i, size_t n, int* value) const {
    int v = 0;
    for (size_t k = 0; k < n; ++k) {
      unsigned char c = at(i + k);
      if (!isDigit(c)) return false;
      v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
  }
  bool twoDigits(size_t i, int* value) const { return digits(i, 2, value); }
  // An optional two-digit field at i: absent (0) when no digit is there, present (1) with two
  // digits, malformed (-1) with one.
  int optionalTwoDigits(size_t i, int* value) const {
    if (!isDigit(at(i))) return 0;
    return twoDigits(i, value) ? 1 : -1;
  }

 private:
  const char* text_;
  size_t length_;
};

// The date at the start of the text: year (yearDigits), month and day, each exactly its digits.
bool readDate(const FixedText& t, size_t yearDigits, int* year, int* month, int* day) {
  return t.digits(0, yearDigits, year) && t.twoDigits(yearDigits, month) &&
         t.twoDigits(yearDigits + 2, day);
}

struct Offset {
  int hours = 0;
  int minutes = 0;
};

void storeTime(ASN1TimeFields* out, int year, int month, int day, int hour, int minute, int second,
               const Offset& offset, bool negative, bool utc) {
  out->year = static_cast<int16_t>(year);
  out->month = static_cast<int16_t>(month);
  out->day = static_cast<int16_t>(day);
  out->hour = static_cast<int16_t>(hour);
  out->minute = static_cast<int16_t>(minute);
  out->second = static_cast<int16_t>(second);
  out->diffHour = static_cast<int16_t>(negative ? -offset.hours : offset.hours);
  out->diffMinute = static_cast<int16_t>(negative ? -offset.minutes : offset.minutes);
  out->utcFlag = utc ? 1 : 0;
}

}  // namespace

extern "C" {

int rtParseGeneralizedTime(ASN1CTXT* pctxt, const char* text, ASN1TimeFields* pFields) {
  if (text == nullptr || pFields == nullptr) return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  const int bad = ASN1STAT_BAD_VALUE;
  FixedText t(text);
  if (t.tooLong()) return recordStatus(pctxt, bad);
  int year, month, day;
  if (!readDate(t, 4, &year, &month, &day)) return recordStatus(pctxt, bad);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return recordStatus(pctxt, bad);
  }
  int hour, minute = 0, second = 0;
  if (!t.twoDigits(8, &hour)) return recordStatus(pctxt, bad);
  size_t p = 10;
  int components = 1;
  int found = t.optionalTwoDigits(10, &minute);
  if (found < 0) return recordStatus(pctxt, bad);
  if (found > 0) {
    p = 12;
    components = 2;
    found = t.optionalTwoDigits(12, &second);
    if (found < 0) return recordStatus(pctxt, bad);
    if (found > 0) {
      p = 14;
      components = 3;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return recordStatus(pctxt, bad);

  // The fraction is gathered apart and stored with the other fields, so that a text that fails
  // later leaves the record as it was.
  char fraction[ASN1TIME_MAXFRACTION + 1];
  size_t digits = 0;
  const bool hasFraction = t.at(p) == '.' || t.at(p) == ',';
  if (hasFraction) {
    if (components < 3) return recordStatus(pctxt, bad);
    ++p;
    while (digits < ASN1TIME_MAXFRACTION && isDigit(t.at(p))) {
      fraction[digits++] = static_cast<char>(t.at(p++));
    }
    if (digits == 0) return recordStatus(pctxt, bad);
    // Digits beyond those kept are read over, so that the zone after them still counts.
    while (isDigit(t.at(p))) ++p;
  }
  fraction[digits] = '\0';

  Offset offset;
  bool negative = false;
  bool utc = false;
  unsigned char zone = t.at(p);
  if (zone == 'Z') {
    if (!t.endsAt(p + 1)) return recordStatus(pctxt, bad);
    utc = true;
  } else if (zone == '+' || zone == '-') {
    negative = zone == '-';
    if (!t.twoDigits(p + 1, &offset.hours) || offset.hours > 12) return recordStatus(pctxt, bad);
    const int minutes = t.optionalTwoDigits(p + 3, &offset.minutes);
    if (minutes < 0 || offset.minutes > 59 || !t.endsAt(p + (minutes > 0 ? 5 : 3))) {
      return recordStatus(pctxt, bad);
    }
    // An explicit zero offset names UTC as "Z" does.
    utc = offset.hours == 0 && offset.minutes == 0;
  } else if (!t.endsAt(p)) {
    return recordStatus(pctxt, bad);  // a local time ends where its last field does
  }
  memcpy(pFields->fraction, fraction, digits + 1);
  storeTime(pFields, year, month, day, hour, minute, second, offset, negative, utc);
  return 0;
}

int rtParseUTCTime(ASN1CTXT* pctxt, const char* text, ASN1TimeFields* pFields) {
  if (text == nullptr || pFields == nullptr) return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  const int bad = ASN1STAT_BAD_VALUE;
  FixedText t(text);
  int year, month, day;
  if (!readDate(t, 2, &year, &month, &day)) return recordStatus(pctxt, bad);
  year += year < 50 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return recordStatus(pctxt, bad);
  }
  int hour, minute, second = 0;
  if (!t.twoDigits(6, &hour) || !t.twoDigits(8, &minute)) return recordStatus(pctxt, bad);
  size_t p = 10;
  const int found = t.optionalTwoDigits(10, &second);
  if (found < 0) return recordStatus(pctxt, bad);
  if (found > 0) p = 12;
  if (hour > 23 || minute > 59 || second > 59) return recordStatus(pctxt, bad);

  Offset offset;
  bool negative = false;
  bool utc = false;
  unsigned char zone = t.at(p);
  if (zone == 'Z') {
    if (!t.endsAt(p + 1)) return recordStatus(pctxt, bad);
    utc = true;
  } else if (zone == '+' || zone == '-') {
    negative = zone == '-';
    if (!t.twoDigits(p + 1, &offset.hours) || !t.twoDigits(p + 3, &offset.minutes) ||
        offset.hours > 12 || offset.minutes > 59 || !t.endsAt(p + 5)) {
      return recordStatus(pctxt, bad);
    }
    // An explicit zero offset names UTC as "Z" does.
    utc = offset.hours == 0 && offset.minutes == 0;
  } else {
    return recordStatus(pctxt, bad);
  }
  pFields->fraction[0] = '\0';
  storeTime(pFields, year, month, day, hour, minute, second, offset, negative, utc);
  return 0;
}

int rtMakeGeneralizedTime(ASN1CTXT* pctxt, const ASN1TimeFields* pFields, char** ppOut,
                          size_t outSize) {
  using brennic::detail::writeDecimal;
  using brennic::detail::writeTwoDigits;
  if (pFields == nullptr || ppOut == nullptr || (outSize != 0 && *ppOut == nullptr)) {
    return recordStatus(pctxt, ASN1STAT_BAD_PARAM);
  }
  const ASN1TimeFields& f = *pFields;
  const int bad = ASN1STAT_BAD_VALUE;
  if (f.year < 0 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 ||
      f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59 ||
      f.diffHour < -12 || f.diffHour > 12 || f.diffMinute < -59 || f.diffMinute > 59 ||
      f.day > daysInMonth(f.year, f.month)) {
    return recordStatus(pctxt, bad);
  }
  // The fraction must be digits, terminated inside the record, so the text stays within its
  // 40 characters.
  size_t fractionLength = 0;
  while (fractionLength <= ASN1TIME_MAXFRACTION && f.fraction[fractionLength] != '\0') {
    if (!isDigit(static_cast<unsigned char>(f.fraction[fractionLength]))) {
      return recordStatus(pctxt, bad);
    }
    ++fractionLength;
  }
  if (fractionLength > ASN1TIME_MAXFRACTION) return recordStatus(pctxt, bad);

  char text[48];
  writeDecimal(text, static_cast<uint32_t>(f.year), 4);
  writeTwoDigits(text + 4, static_cast<unsigned>(f.month));
  writeTwoDigits(text + 6, static_cast<unsigned>(f.day));
  writeTwoDigits(text + 8, static_cast<unsigned>(f.hour));
  writeTwoDigits(text + 10, static_cast<unsigned>(f.minute));
  writeTwoDigits(text + 12, static_cast<unsigned>(f.second));
  size_t n = 14;
  if (fractionLength != 0) {
    text[n++] = '.';
    memcpy(text + n, f.fraction, fractionLength);
    n += fractionLength;
  }
  if (f.utcFlag) {
    text[n++] = 'Z';
  } else if (f.diffHour != 0 || f.diffMinute != 0) {
    text[n++] = f.diffHour < 0 || f.diffMinute < 0 ? '-' : '+';
    writeTwoDigits(text + n, static_cast<unsigned>(f.diffHour < 0 ? -f.diffHour : f.diffHour));
    writeTwoDigits(text + n + 2,
                   static_cast<unsigned>(f.diffMinute < 0 ? -f.diffMinute : f.diffMinute));
    n += 4;
  }
  text[n] = '\0';

  if (outSize == 0) {
    char* copy = static_cast<char*>(
        pctxt == nullptr ? nullptr
                         : rtMemHeapAlloc(&pctxt->valueHeap, static_cast<int32_t>(n + 1)));
    if (copy == nullptr) return recordStatus(pctxt, ASN1STAT_NO_MEMORY);
    memcpy(copy, text, n + 1);
    *ppOut = copy;
    return 0;
  }
  if (outSize <= n) return recordStatus(pctxt, ASN1STAT_OUT_TOO_SMALL);
  memcpy(*ppOut, text, n + 1);
  return 0;
}

}  // extern "C"
