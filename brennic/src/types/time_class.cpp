/* ASN1CTime: binding to the text, lazy reading, setters, calendar arithmetic, comparison and
 * the conversion to a seconds count. The grammars and writers are in generalized_time.cpp and
 * utc_time.cpp. */
#include <brennic/asn1status.h>
#include <brennic/asn1timeclass.h>
#include <string.h>

#include "internal/calendar.h"
#include "internal/portability.h"

namespace {

// Days before the first of each month in a common year, with index 12 holding the year's total.
// For example, entry 2 is 59 = 31 + 28 for 1 March.
const int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Marks year, month, day and hour as not yet known. Being negative, it fails the range checks in
// getTime and getTimeValue.
const int kUnset = -3;
// A caller buffer smaller than this is never written. Writes go to the object's own buffer
// instead.
const int kMinCallerBuffer = 30;
const long long kMillisPerDay = 86400000LL;

bool isLeap(long long y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// Saturates to the int range, so day and millisecond differences can be returned as int without
// wrapping.
int clampToInt(long long v) {
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Rounds toward negative infinity, unlike the / operator. For example, floorDiv(-1, 86400000) is
// -1 where / gives 0, which lets a negative time borrow a whole day.
long long floorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

/* Days from 1 January of the year 1 (day 0), with truncating divisions as the text formats count
 * them. A month outside 1..12 (unset) contributes no days. */
long long dayNumber(long long y, int m, int d) {
  // Worked through for 1 January of year 1: 365 + 0 - 0 + 0 + 1 - 366 = 0.
  long long n = 365 * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + d - 366;
  if (m >= 1 && m <= 12) {
    n += kDaysBefore[m - 1];
    if (m > 2 && isLeap(y)) n += 1;
  }
  return n;
}

/* The date of day number n (inverse of dayNumber for n >= 0; below that, the proleptic
 * calendar continued backwards). */
void dateOfDayNumber(long long n, long long* year, int* month, int* day) {
  // Splits n into 400-year cycles of 146097 days, then centuries of 36524, four-year groups of
  // 1461 and years of 365. Only the 400-year split uses floorDiv, so every remainder after it is
  // non-negative.
  const long long q400 = floorDiv(n, 146097);
  long long r = n - q400 * 146097;
  const long long q100 = r / 36524;
  r -= q100 * 36524;
  const long long q4 = r / 1461;
  r -= q4 * 1461;
  const long long q1 = r / 365;
  r -= q1 * 365;
  long long y = 400 * q400 + 100 * q100 + 4 * q4 + q1;
  // A quotient of 4 occurs only on the final day of a cycle. That day belongs to the previous,
  // leap year, as its day 365.
  if (q100 == 4 || q1 == 4)
    r = 365; /* the last day of a leap year */
  else
    y += 1;
  const int leap = isLeap(y) ? 1 : 0;
  // c shifts days after February as if February had 30 days, so the formula on the next line can
  // estimate the month evenly. For example, r = 59 in a common year gives c = 2 and (61 * 12 + 6)
  // / 367 + 1 = 3, that is 1 March.
  const long long c = r < 59 + leap ? 0 : (leap ? 1 : 2);
  const int m = static_cast<int>(((r + c) * 12 + 6) / 367 + 1);
  int d = static_cast<int>(r - kDaysBefore[m - 1] + 1);
  if (m > 2 && leap) d -= 1;
  *year = y;
  *month = m;
  *day = d;
}

}  // namespace

/* ---- construction ---------------------------------------------------------------------- */

ASN1CTime::ASN1CTime(ASN1MessageBufferIF& msgBuf, char*& buf, int bufSize, unsigned char useDER)
    : ASN1CType(msgBuf) {
  // The object keeps the address of the caller's pointer variable. A later write to a buffer that
  // is too small redirects that variable itself to the object's own buffer.
  bindText(&buf, bufSize, useDER);
}

ASN1CTime::ASN1CTime(ASN1MessageBufferIF& msgBuf, const char*& buf, unsigned char useDER)
    : ASN1CType(msgBuf) {
  // A size of 0 means the caller's read-only text is only ever read. Every write goes to the own
  // buffer through checkCapacity.
  bindText(const_cast<char**>(&buf), 0, useDER);
}

ASN1CTime::ASN1CTime(ASN1Context& ctxt, char*& buf, int bufSize, unsigned char useDER)
    : ASN1CType(ctxt) {
  bindText(&buf, bufSize, useDER);
}

ASN1CTime::ASN1CTime(ASN1Context& ctxt, const char*& buf, unsigned char useDER) : ASN1CType(ctxt) {
  bindText(const_cast<char**>(&buf), 0, useDER);
}

ASN1CTime::ASN1CTime(char*& buf, int bufSize, unsigned char useDER) : ASN1CType() {
  bindText(&buf, bufSize, useDER);
}

ASN1CTime::ASN1CTime(const char*& buf, unsigned char useDER) : ASN1CType() {
  bindText(const_cast<char**>(&buf), 0, useDER);
}

// The copy is always bound to its own buffer with size 0, never to the source's caller buffer. A
// subclass must still call completeCopy for texts that did not fit.
ASN1CTime::ASN1CTime(const ASN1CTime& original)
    : ASN1CType(original),
      year(original.year),
      month(original.month),
      day(original.day),
      hour(original.hour),
      minute(original.minute),
      second(original.second),
      diffHour(original.diffHour),
      diffMinute(original.diffMinute),
      fraction(original.fraction),
      utcFlag(original.utcFlag),
      parsed(original.parsed),
      derRules(original.derRules),
      timeStringSize(0) {
  // timeStringRef needs a char* variable to point at, and ownBufferPtr is that variable for the
  // own buffer.
  ownBufferPtr = ownBuffer;
  timeStringRef = &ownBufferPtr;
  /* A text too long for the own buffer is not cut (a cut text means another time): the
   * subclass writes the value again through completeCopy, once its writer can be called. */
  const char* text = original.boundText();
  const size_t len = strlen(text);
  if (len < sizeof ownBuffer)
    memcpy(ownBuffer, text, len + 1);
  else
    ownBuffer[0] = '\0';
}

// Does nothing when the constructor already copied the whole text.
void ASN1CTime::completeCopy(const ASN1CTime& original) {
  if (strlen(original.boundText()) < sizeof ownBuffer) return;
  /* Every text the writers make fits the own buffer, so this fails only for a source text that
   * cannot be read: the copy is then left empty and unread. */
  if (rewriteValueOf(original) != 0) {
    ownBuffer[0] = '\0';
    parsed = 0;
    recordStatus(ASN1STAT_BAD_VALUE);
  }
}

// Expects the fields to have been copied from src already. A parsed source only needs writing out;
// otherwise the source's text is read here first, and any reading error is returned before
// anything is written.
int ASN1CTime::rewriteValueOf(const ASN1CTime& src) {
  if (src.parsed) return compileString();
  const int status = parseString(src.boundText());
  return status != 0 ? status : compileString();
}

ASN1CTime::~ASN1CTime() {}

// A negative size counts as 0, that is, as a buffer too small to write. All fields return to the
// unset state, so the bound text is read on first use.
void ASN1CTime::bindText(char** ref, int size, unsigned char useDER) {
  timeStringRef = ref;
  timeStringSize = size < 0 ? 0 : size;
  ownBuffer[0] = '\0';
  ownBufferPtr = ownBuffer;
  derRules = useDER;
  privateInit(useDER);
}

void ASN1CTime::privateInit(unsigned char useDER) {
  year = month = day = hour = kUnset;
  minute = second = diffHour = diffMinute = 0;
  fraction = 0;
  // Under DER a fresh object starts as UTC.
  utcFlag = useDER ? 1 : 0;
  parsed = 0;
}

// The old fields are saved so that a failed rewrite can leave this object unchanged. The test uses
// <, keeping one byte for the terminator. memmove is used because the source and destination texts
// may be the same buffer.
const ASN1CTime& ASN1CTime::operator=(const ASN1CTime& tm) {
  if (this == &tm) return *this;
  const FieldSnapshot saved = snapshot();
  restore(tm.snapshot());
  const char* text = tm.boundText();
  const size_t len = strlen(text);
  if (len < static_cast<size_t>(boundCapacity())) {
    checkCapacity();
    memmove(*timeStringRef, text, len + 1);
    return *this;
  }
  /* The text does not fit the bound buffer: write the value again in the writer's form, which
   * is shorter, or leave this object as it was. */
  if (rewriteValueOf(tm) != 0) {
    restore(saved);
    recordStatus(ASN1STAT_BAD_VALUE);
  }
  return *this;
}

// Covers the value fields only. The binding (timeStringRef, timeStringSize and the own buffer) is
// neither saved nor restored.
ASN1CTime::FieldSnapshot ASN1CTime::snapshot() const {
  FieldSnapshot f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  f.diffHour = diffHour;
  f.diffMinute = diffMinute;
  f.fraction = fraction;
  f.utcFlag = utcFlag;
  f.parsed = parsed;
  f.derRules = derRules;
  return f;
}

void ASN1CTime::restore(const FieldSnapshot& f) {
  year = f.year;
  month = f.month;
  day = f.day;
  hour = f.hour;
  minute = f.minute;
  second = f.second;
  diffHour = f.diffHour;
  diffMinute = f.diffMinute;
  fraction = f.fraction;
  utcFlag = f.utcFlag;
  parsed = f.parsed;
  derRules = f.derRules;
}

/* ---- text binding ---------------------------------------------------------------------- */

void ASN1CTime::checkCapacity() {
  // Must run before every write. A small or null caller buffer is replaced by the own buffer, and
  // this also changes the caller's pointer variable.
  if (timeStringSize < kMinCallerBuffer || *timeStringRef == 0) *timeStringRef = ownBuffer;
}

// Makes the same choice as checkCapacity, so a size check done before the redirect measures the
// buffer that is written after it.
int ASN1CTime::boundCapacity() const {
  if (*timeStringRef == ownBuffer || timeStringSize < kMinCallerBuffer || *timeStringRef == 0)
    return static_cast<int>(sizeof ownBuffer);
  return timeStringSize;
}

const char* ASN1CTime::boundText() const {
  const char* text = *timeStringRef;
  // A null bound pointer reads as empty text, so strlen and copies on it stay defined.
  return text != 0 ? text : "";
}

int ASN1CTime::storeText(const char* text, size_t len) {
  // len + 1 counts the terminator. For example, with a 30-byte caller buffer a 29-character text
  // is stored and a 30-character one fails.
  if (len + 1 > static_cast<size_t>(boundCapacity())) return recordStatus(ASN1STAT_BAD_VALUE);
  checkCapacity();
  memcpy(*timeStringRef, text, len + 1);
  return 0;
}

void ASN1CTime::refreshText() {
  /* The fields must be current before they are written; an empty text holds no value to write
   * again, and a text that cannot be read stays as it is (the reading recorded why). */
  if (readIfNeeded() != 0) return;
  if (boundText()[0] != '\0') compileString();
}

// Returns the bound pointer variable itself. After refreshText this may point at the own buffer
// rather than the caller's.
char*& ASN1CTime::getTimeStringPtr() {
  refreshText();
  return *timeStringRef;
}

int ASN1CTime::getTimeStringLen() {
  refreshText();
  return static_cast<int>(strlen(boundText()));
}

const char* ASN1CTime::getTimeString(char* pbuf, int bufSize) {
  const int len = getTimeStringLen();
  // bufSize must exceed the length so that the terminator fits; a 15-character text needs 16
  // bytes.
  if (pbuf == 0 || len >= bufSize) return 0;
  memcpy(pbuf, boundText(), static_cast<size_t>(len) + 1);
  return pbuf;
}

/* ---- reading and status ---------------------------------------------------------------- */

int ASN1CTime::recordStatus(int status) {
  // Returns status unchanged so callers can write return recordStatus(...). Without a context the
  // status is only returned.
  ASN1CTXT* pctxt = getCtxtPtr();
  if (pctxt != 0) rtErrSetData(&pctxt->errInfo, status);
  return status;
}

int ASN1CTime::readIfNeeded() {
  // Reading is lazy: the text is read once and then only while parsed stays 0. clear sets parsed
  // so that an emptied text is not read again.
  if (parsed) return 0;
  return parseString(*timeStringRef);
}

/* ---- getters --------------------------------------------------------------------------- */

#define BRENNIC_TIME_GETTER(name, expr)           \
  int ASN1CTime::name() {                         \
    const int status = readIfNeeded();            \
    if (status != 0) return recordStatus(status); \
    return (expr);                                \
  }

// A failed read returns the status code in place of the field's value.
BRENNIC_TIME_GETTER(getYear, year)
BRENNIC_TIME_GETTER(getMonth, month)
BRENNIC_TIME_GETTER(getDay, day)
BRENNIC_TIME_GETTER(getHour, hour)
BRENNIC_TIME_GETTER(getMinute, minute)
BRENNIC_TIME_GETTER(getSecond, second)
BRENNIC_TIME_GETTER(getFraction, fraction)
BRENNIC_TIME_GETTER(getDiffHour, diffHour)
BRENNIC_TIME_GETTER(getDiffMinute, diffMinute)
BRENNIC_TIME_GETTER(getDiff, diffHour * 60 + diffMinute)

#undef BRENNIC_TIME_GETTER

unsigned char ASN1CTime::getUTC() {
  if (derRules) return 1; /* the DER writer always says "Z" */
  const int status = readIfNeeded();
  // The status is cut to its low byte to fit the unsigned char result.
  if (status != 0) return static_cast<unsigned char>(recordStatus(status) & 0xFF);
  return utcFlag;
}

long long ASN1CTime::getTime() {
  const int status = readIfNeeded();
  if (status != 0) return recordStatus(status);
  // Unset fields hold kUnset (-3), so any field that was never read or set fails here.
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || second < 0)
    return recordStatus(ASN1STAT_BAD_VALUE);
  // Worked example: 10:00 at +02:00 gives 7200, and subtracting it yields the seconds of 08:00
  // UTC.
  const int offsetSeconds = (diffHour * 60 + diffMinute) * 60;
  if (utcFlag || derRules || offsetSeconds != 0) {
    /* The fields with their zone denote one instant, whatever the machine's zone. */
    return brennic::calendar::secondsFromUtcFields(year, month, day, hour, minute, second) -
           offsetSeconds;
  }
  // Without a zone the fields are local time, so the platform's zone rules decide the result.
  // Unlike getTimeValue, a conversion failure is not told apart here.
  struct tm fields;
  localFields(&fields);
  return brnMkTime64(&fields);
}

int ASN1CTime::getTimeValue(long long* pTime) {
  if (pTime == 0) return recordStatus(ASN1STAT_BAD_PARAM);
  const int status = readIfNeeded();
  if (status != 0) return recordStatus(status);
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || second < 0)
    return recordStatus(ASN1STAT_BAD_VALUE);
  const int offsetSeconds = (diffHour * 60 + diffMinute) * 60;
  if (utcFlag || derRules || offsetSeconds != 0) {
    *pTime = brennic::calendar::secondsFromUtcFields(year, month, day, hour, minute, second) -
             offsetSeconds;
    return 0;
  }
  struct tm fields;
  localFields(&fields);
  /* mktime gives -1 both for a failure and for the second before 1970; a failure leaves the
   * day of the week as it was. */
  fields.tm_wday = -1;
  const long long seconds = brnMkTime64(&fields);
  if (seconds == -1 && fields.tm_wday == -1) return recordStatus(ASN1STAT_BAD_VALUE);
  *pTime = seconds;
  return 0;
}

void ASN1CTime::localFields(struct tm* fields) const {
  // Zeroing first leaves the day-of-week and day-of-year outputs well defined. tm_mon counts from
  // 0 and tm_year from 1900.
  memset(fields, 0, sizeof *fields);
  fields->tm_sec = second;
  fields->tm_min = minute;
  fields->tm_hour = hour;
  fields->tm_mday = day;
  fields->tm_mon = month - 1;
  fields->tm_year = year - 1900;
  fields->tm_isdst = -1; /* whether daylight saving applies is the zone's business */
}

/* ---- setters --------------------------------------------------------------------------- */

int ASN1CTime::checkDate(int day_, int month_, int year_) {
  // Returns 1 (accepted) while day or month is still unset, since there is nothing to check yet.
  // An unknown (negative) year allows 29 February. For example, day 29 of month 2 passes with year
  // kUnset and fails with 2023.
  if (day_ <= 0 || month_ <= 0) return 1;
  if (month_ > 12) return 0;
  if (year_ < 0) return (day_ <= daysInMonth[month_] || (month_ == 2 && day_ <= 29)) ? 1 : 0;
  int days = daysInMonth[month_];
  if (month_ == 2 && isLeap(year_)) days = 29;
  return day_ <= days ? 1 : 0;
}

int ASN1CTime::setYear(int year_) {
  if (year_ < 0 || year_ > 9999 || !checkDate(day, month, year_))
    return recordStatus(ASN1STAT_BAD_VALUE);
  // The text is read only after validation, so the fields not being set are current when
  // compileString writes them all again.
  readIfNeeded();
  year = static_cast<short>(year_);
  compileString();
  return 0;
}

int ASN1CTime::setMonth(int month_) {
  if (month_ < 1 || month_ > 12 || !checkDate(day, month_, year))
    return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  month = static_cast<short>(month_);
  compileString();
  return 0;
}

int ASN1CTime::setDay(int day_) {
  if (day_ < 1 || day_ > 31 || !checkDate(day_, month, year))
    return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  day = static_cast<short>(day_);
  compileString();
  return 0;
}

int ASN1CTime::setHour(int hour_) {
  if (hour_ < 0 || hour_ > 23) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  hour = static_cast<short>(hour_);
  compileString();
  return 0;
}

int ASN1CTime::setMinute(int minute_) {
  if (minute_ < 0 || minute_ > 59) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  minute = static_cast<short>(minute_);
  compileString();
  return 0;
}

int ASN1CTime::setSecond(int second_) {
  if (second_ < 0 || second_ > 59) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  second = static_cast<short>(second_);
  compileString();
  return 0;
}

int ASN1CTime::setFraction(int fraction_) {
  readIfNeeded();
  fraction = fraction_;
  compileString();
  return 0;
}

int ASN1CTime::setDiffHour(int dhour) {
  if (dhour < -12 || dhour > 12) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  diffHour = static_cast<short>(dhour);
  compileString();
  return 0;
}

// The minute part takes the sign of the hour part. For example, setDiff(-5, 30) stores -5 and -30.
int ASN1CTime::setDiff(int dhour, int dminutes) {
  if (dhour < -12 || dhour > 12 || dminutes < -59 || dminutes > 59)
    return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  const int magnitude = dminutes < 0 ? -dminutes : dminutes;
  diffHour = static_cast<short>(dhour);
  diffMinute = static_cast<short>(dhour < 0 ? -magnitude : magnitude);
  compileString();
  return 0;
}

int ASN1CTime::setDiff(int dminutes) {
  if (dminutes < -720 || dminutes > 720) return recordStatus(ASN1STAT_BAD_VALUE);
  readIfNeeded();
  // Division truncates toward zero, so -90 becomes -1 hour and -30 minutes. The range ±720 is ±12
  // hours.
  diffHour = static_cast<short>(dminutes / 60);
  diffMinute = static_cast<short>(dminutes % 60);
  compileString();
  return 0;
}

int ASN1CTime::setUTC(unsigned char utc) {
  // Under DER the value is always UTC, so the call is accepted and ignored.
  if (derRules) return 0;
  readIfNeeded();
  utcFlag = utc ? 1 : 0;
  compileString();
  return 0;
}

void ASN1CTime::clear() {
  // privateInit clears parsed, so setting it back to 1 must come last. This keeps the now-empty
  // text from being read as input.
  privateInit(derRules);
  checkCapacity();
  (*timeStringRef)[0] = '\0';
  parsed = 1;
}

/* ---- calendar arithmetic --------------------------------------------------------------- */

int ASN1CTime::getDaysNum() {
  readIfNeeded();
  // Uses dayNumber's counting, so two dates are ordered by the difference of their numbers.
  return clampToInt(dayNumber(year, month, day));
}

int ASN1CTime::getMillisNum() {
  readIfNeeded();
  // fraction counts tenths of a second, hence ×10 then ×100. For example, 01:00:00 with fraction 5
  // gives 3600500. The zone offset is then subtracted, so the result may be negative or exceed one
  // day.
  long long ms = ((((hour * 60LL + minute) * 60 + second) * 10) + fraction) * 100;
  if (diffHour + diffMinute != 0) ms -= (diffHour * 60LL + diffMinute) * 60000;
  return static_cast<int>(static_cast<unsigned int>(ms & 0xFFFFFFFFLL));
}

void ASN1CTime::addDays(int days, short& year_, short& month_, short& day_) {
  long long y;
  int m, d;
  dateOfDayNumber(dayNumber(year_, month_, day_) + days, &y, &m, &d);
  year_ = static_cast<short>(y);
  month_ = static_cast<short>(m);
  day_ = static_cast<short>(d);
}

void ASN1CTime::addMilliseconds(int msec, short& year_, short& month_, short& day_, short& hour_,
                                short& minute_, short& second_, int& fraction_) {
  // floorDiv makes a negative total borrow whole days. For example, 00:00:00.0 plus -100 ms gives
  // days = -1 and t = 86399900, that is 23:59:59.9 on the previous day. Any part of msec below a
  // tenth is dropped.
  long long t = (((hour_ * 60LL + minute_) * 60 + second_) * 10 + fraction_) * 100 + msec;
  const long long days = floorDiv(t, kMillisPerDay);
  t -= days * kMillisPerDay;
  if (days != 0) addDays(static_cast<int>(days), year_, month_, day_);
  hour_ = static_cast<short>(t / 3600000);
  minute_ = static_cast<short>((t % 3600000) / 60000);
  second_ = static_cast<short>((t % 60000) / 1000);
  fraction_ = static_cast<int>((t % 1000) / 100);
}

/* ---- comparison ------------------------------------------------------------------------ */

int ASN1CTime::equals(ASN1CTime& dt) {
  // The sign orders the two times: day numbers decide first, and only on the same day do the
  // millisecond counts. Both differences are clamped to int.
  const long long days = static_cast<long long>(getDaysNum()) - dt.getDaysNum();
  if (days != 0) return clampToInt(days);
  return clampToInt(static_cast<long long>(getMillisNum()) - dt.getMillisNum());
}

unsigned char ASN1CTime::operator==(ASN1CTime& dt) { return equals(dt) == 0; }
unsigned char ASN1CTime::operator!=(ASN1CTime& dt) { return equals(dt) != 0; }
unsigned char ASN1CTime::operator>(ASN1CTime& dt) { return equals(dt) > 0; }
unsigned char ASN1CTime::operator<(ASN1CTime& dt) { return equals(dt) < 0; }
unsigned char ASN1CTime::operator>=(ASN1CTime& dt) { return equals(dt) >= 0; }
unsigned char ASN1CTime::operator<=(ASN1CTime& dt) { return equals(dt) <= 0; }
