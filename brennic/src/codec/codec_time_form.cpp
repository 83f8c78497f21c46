// The DER forms of UTCTime ("YYMMDDHHMMSSZ") and GeneralizedTime ("YYYYMMDDHHMMSS[.f]Z", no
// trailing zero in the fraction): the check of the walk and the rewriting of the re-encoder.
#include <string.h>

#include <brennic/asn1time.h>

#include "codec/codec_internal.h"
#include "internal/calendar.h"

namespace {

constexpr size_t kMaxTimeText = 64;

bool allDigits(const uint8_t* c, size_t n) {
  // Eight octets at a time: an octet is a digit when its top nibble is 3 and adding 6 to it
  // leaves the nibble at 3 (0x30..0x39).
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    memcpy(&x, c + i, 8);
    if (((x & 0xf0f0f0f0f0f0f0f0ull) | ((x + 0x0606060606060606ull) & 0xf0f0f0f0f0f0f0f0ull)) !=
        0x3030303030303030ull) {
      return false;
    }
  }
  for (; i < n; i++) {
    if (c[i] < '0' || c[i] > '9') return false;
  }
  return true;
}

// Parses the contents as the time text of its type; false for no valid time.
bool parse(uint32_t number, const uint8_t* c, size_t n, ASN1TimeFields* f) {
  char text[kMaxTimeText + 1];
  if (n == 0 || n > kMaxTimeText || memchr(c, 0, n) != nullptr) return false;
  memcpy(text, c, n);
  text[n] = 0;
  const int stat = number == ASN1_TAG_UTC_TIME ? rtParseUTCTime(nullptr, text, f)
                                               : rtParseGeneralizedTime(nullptr, text, f);
  return stat == 0;
}

void put(uint8_t* out, size_t* at, int64_t value, int digits) {
  for (int i = digits - 1; i >= 0; i--) {
    out[*at + static_cast<size_t>(i)] = static_cast<uint8_t>('0' + value % 10);
    value /= 10;
  }
  *at += static_cast<size_t>(digits);
}

int twoDigits(const uint8_t* c) { return (c[0] - '0') * 10 + (c[1] - '0'); }

// The fields of YYMMDDhhmmss or YYYYMMDDhhmmss at c (digits checked already) name a valid time.
bool validFields(const uint8_t* c, int yearDigits) {
  int year = twoDigits(c);
  if (yearDigits == 4) {
    year = year * 100 + twoDigits(c + 2);
  } else {
    year += year < 50 ? 2000 : 1900;
  }
  const uint8_t* f = c + yearDigits;
  const int month = twoDigits(f), day = twoDigits(f + 2);
  if (month < 1 || month > 12 || day < 1) return false;
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kDays[month - 1]) return false;
  if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) {
    return false;
  }
  return twoDigits(f + 4) < 24 && twoDigits(f + 6) < 60 && twoDigits(f + 8) < 60;
}

}  // namespace

// Checked in place, without the text parsers: the walk meets a time in most certificates.
extern "C" int brnIsDerTime(uint32_t number, const uint8_t* c, size_t n) {
  if (number == ASN1_TAG_UTC_TIME) {
    return n == 13 && c[12] == 'Z' && allDigits(c, 12) && validFields(c, 2) ? 1 : 0;
  }
  if (n < 15 || c[n - 1] != 'Z' || !allDigits(c, 14)) return 0;
  if (n > 15) {
    // A fraction: ".", at least one digit, no trailing zero.
    if (c[14] != '.' || n < 17 || !allDigits(c + 15, n - 16) || c[n - 2] == '0') return 0;
  }
  return validFields(c, 4) ? 1 : 0;
}

extern "C" int brnDerTimeForm(uint32_t number, const uint8_t* c, size_t n, uint8_t* out) {
  ASN1TimeFields f;
  if (!parse(number, c, n, &f)) return ASN1STAT_BAD_VALUE;
  // A time without a zone names no instant: it has no DER form.
  if (!f.utcFlag && f.diffHour == 0 && f.diffMinute == 0) {
    bool explicitZero = false;
    for (size_t i = 0; i < n; i++) explicitZero = explicitZero || c[i] == '+' || c[i] == '-';
    if (!explicitZero) return ASN1STAT_BAD_VALUE;
  }
  int64_t t = brennic::calendar::secondsFromUtcFields(f.year, f.month, f.day, f.hour, f.minute,
                                                       f.second);
  if (!f.utcFlag) t -= f.diffHour * 3600 + f.diffMinute * 60;
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t secs = t - days * 86400;
  int64_t year;
  int month, day;
  brennic::calendar::civilFromDays(days, &year, &month, &day);
  size_t at = 0;
  if (number == ASN1_TAG_UTC_TIME) {
    if (year < 1950 || year > 2049) return ASN1STAT_BAD_VALUE;
    put(out, &at, year % 100, 2);
  } else {
    if (year < 0 || year > 9999) return ASN1STAT_BAD_VALUE;
    put(out, &at, year, 4);
  }
  put(out, &at, month, 2);
  put(out, &at, day, 2);
  put(out, &at, secs / 3600, 2);
  put(out, &at, secs / 60 % 60, 2);
  put(out, &at, secs % 60, 2);
  if (number == ASN1_TAG_GENERALIZED_TIME) {
    size_t digits = strlen(f.fraction);
    while (digits > 0 && f.fraction[digits - 1] == '0') digits--;
    if (digits > 0) {
      out[at++] = '.';
      memcpy(out + at, f.fraction, digits);
      at += digits;
    }
  }
  out[at++] = 'Z';
  return static_cast<int>(at);
}
