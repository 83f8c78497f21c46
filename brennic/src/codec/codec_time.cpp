// UTCTime and GeneralizedTime: the text checked against its syntax (and, in DER mode, its DER
// form), read into a time record; and written in DER form from a record.
#include <string.h>

#include "codec/codec_values_internal.h"
#include "internal/calendar.h"

namespace {

// Longest text either type can have here: 14 digits, "." and the fraction, "+hhmm".
const size_t kMaxText = 14 + 1 + ASN1TIME_MAXFRACTION + 5;

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool digitsAt(const uint8_t* p, size_t n, size_t from, size_t count) {
  if (from + count > n) return false;
  for (size_t i = from; i < from + count; ++i) {
    if (!isDigit(p[i])) return false;
  }
  return true;
}

// The zone at position i: nothing (when allowed), "Z", or a sign and hours with optional minutes
// (both required when hoursOnly is false). True when the text ends right after it.
bool zoneAt(const uint8_t* p, size_t n, size_t i, bool allowNone, bool minutesRequired) {
  if (i == n) return allowNone;
  if (p[i] == 'Z') return i + 1 == n;
  if (p[i] != '+' && p[i] != '-') return false;
  if (!digitsAt(p, n, i + 1, 2)) return false;
  if (i + 3 == n) return !minutesRequired;
  return i + 5 == n && digitsAt(p, n, i + 3, 2);
}

// Checks the syntax (ASN1STAT_BAD_VALUE) and, in DER mode, the DER form (ASN1STAT_BAD_ENCODING).
int checkUTCText(const uint8_t* p, size_t n, int mode) {
  if (!digitsAt(p, n, 0, 10)) return ASN1STAT_BAD_VALUE;
  size_t i = digitsAt(p, n, 10, 2) ? 12 : 10;
  if (!zoneAt(p, n, i, false, true)) return ASN1STAT_BAD_VALUE;
  if (mode == ASN1_DER && !(n == 13 && p[12] == 'Z')) return ASN1STAT_BAD_ENCODING;
  return 0;
}

int checkGeneralizedText(const uint8_t* p, size_t n, int mode) {
  if (!digitsAt(p, n, 0, 10)) return ASN1STAT_BAD_VALUE;
  size_t i = 10;
  if (digitsAt(p, n, i, 2)) {
    i += 2;
    if (digitsAt(p, n, i, 2)) i += 2;
  }
  size_t fractionDigits = 0;
  bool comma = false;
  if (i < n && (p[i] == '.' || p[i] == ',')) {
    // A fraction of a minute or an hour has no place in the record.
    if (i != 14) return ASN1STAT_BAD_VALUE;
    comma = p[i] == ',';
    ++i;
    while (i < n && isDigit(p[i])) {
      ++i;
      ++fractionDigits;
    }
    if (fractionDigits == 0 || fractionDigits > ASN1TIME_MAXFRACTION) return ASN1STAT_BAD_VALUE;
  }
  if (!zoneAt(p, n, i, true, false)) return ASN1STAT_BAD_VALUE;
  if (mode == ASN1_DER) {
    if (i < 14 || i + 1 != n || p[i] != 'Z' || comma ||
        (fractionDigits != 0 && p[i - 1] == '0')) {
      return ASN1STAT_BAD_ENCODING;
    }
  }
  return 0;
}

int decodeTime(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, ASN1TimeFields* pFields,
               const char** ppText) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == nullptr) return ASN1STAT_BAD_PARAM;
  // A primitive time is taken where it stands (in stream mode the window holds it until the next
  // read, and it is copied into text below before that): rtDecString would keep a copy of every
  // time in the value heap, so reading a stream of many times would grow without bound. Only a
  // constructed (BER) time is joined.
  int status = brnValNext(pdec, brnValTag(tag, universal), -1, &el);
  if (status != 0) return status;
  status = el.constructed ? rtDecString(pdec, &el, &p, &n) : rtDecContents(pdec, &el, &p, &n);
  if (status != 0) return status;
  if (n > kMaxText) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  const bool utc = universal == ASN1_TAG_UTC_TIME;
  status = utc ? checkUTCText(p, n, rtDecMode(pdec)) : checkGeneralizedText(p, n, rtDecMode(pdec));
  if (status != 0) return brnValFail(pdec, &el, status);
  char text[kMaxText + 1];
  memcpy(text, p, n);
  text[n] = '\0';
  ASN1TimeFields fields;
  // The parsers judge the ranges (month, day of the month, ...); the syntax is checked above.
  status = utc ? rtParseUTCTime(nullptr, text, &fields) : rtParseGeneralizedTime(nullptr, text, &fields);
  if (status != 0) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  // The syntax check leaves signs only in an offset. An offset of zero is UTC, which the record
  // could not tell from local time otherwise.
  const bool hasOffset = memchr(text, '+', n) != nullptr || memchr(text, '-', n) != nullptr;
  if (hasOffset && fields.diffHour == 0 && fields.diffMinute == 0) fields.utcFlag = 1;
  char* copy = nullptr;
  if (ppText != nullptr) {
    copy = static_cast<char*>(brnValAlloc(brnValCtxt(pdec), n + 1));
    if (copy == nullptr) return brnValFail(pdec, &el, ASN1STAT_NO_MEMORY);
    memcpy(copy, text, n + 1);
    *ppText = copy;
  }
  if (pFields != nullptr) *pFields = fields;
  return 0;
}

void putDigits(char* out, unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

int encodeTime(ASN1Encoder* penc, ASN1TagWord tag, uint32_t universal,
               const ASN1TimeFields* pFields) {
  if (penc == nullptr || pFields == nullptr) return ASN1STAT_BAD_PARAM;
  // The fraction: digits only, terminated inside the record; trailing zeros go.
  const char* fraction = pFields->fraction;
  size_t digits = 0;
  while (digits <= ASN1TIME_MAXFRACTION && fraction[digits] != '\0') {
    if (!isDigit(static_cast<uint8_t>(fraction[digits]))) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
    ++digits;
  }
  if (digits > ASN1TIME_MAXFRACTION) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  while (digits > 0 && fraction[digits - 1] == '0') --digits;

  int64_t seconds;
  if (rtTimeFieldsToEpoch(pFields, &seconds) != 0) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  int64_t year;
  int month, day;
  brennic::calendar::civilFromDays(days, &year, &month, &day);

  char text[kMaxText + 1];
  size_t n = 0;
  const bool utc = universal == ASN1_TAG_UTC_TIME;
  if (utc) {
    if (year < 1950 || year > 2049 || digits != 0) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
    putDigits(text, static_cast<unsigned>(year % 100), 2);
    n = 2;
  } else {
    if (year < 0 || year > 9999) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
    putDigits(text, static_cast<unsigned>(year), 4);
    n = 4;
  }
  putDigits(text + n, static_cast<unsigned>(month), 2);
  putDigits(text + n + 2, static_cast<unsigned>(day), 2);
  putDigits(text + n + 4, static_cast<unsigned>(rest / 3600), 2);
  putDigits(text + n + 6, static_cast<unsigned>(rest / 60 % 60), 2);
  putDigits(text + n + 8, static_cast<unsigned>(rest % 60), 2);
  n += 10;
  if (digits != 0) {
    text[n++] = '.';
    memcpy(text + n, fraction, digits);
    n += digits;
  }
  text[n++] = 'Z';
  return rtEncPrimitive(penc, brnValTag(tag, universal), reinterpret_cast<const uint8_t*>(text), n);
}

}  // namespace

extern "C" {

int rtDecUTCTime(ASN1Decoder* pdec, ASN1TagWord tag, ASN1TimeFields* pFields,
                 const char** ppText) {
  return decodeTime(pdec, tag, ASN1_TAG_UTC_TIME, pFields, ppText);
}

int rtDecGeneralizedTime(ASN1Decoder* pdec, ASN1TagWord tag, ASN1TimeFields* pFields,
                         const char** ppText) {
  return decodeTime(pdec, tag, ASN1_TAG_GENERALIZED_TIME, pFields, ppText);
}

int rtEncUTCTime(ASN1Encoder* penc, ASN1TagWord tag, const ASN1TimeFields* pFields) {
  return encodeTime(penc, tag, ASN1_TAG_UTC_TIME, pFields);
}

int rtEncGeneralizedTime(ASN1Encoder* penc, ASN1TagWord tag, const ASN1TimeFields* pFields) {
  return encodeTime(penc, tag, ASN1_TAG_GENERALIZED_TIME, pFields);
}

}  // extern "C"
