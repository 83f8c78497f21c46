// The DER forms of UTCTime ("YYMMDDHHMMSSZ") and GeneralizedTime ("YYYYMMDDHHMMSS[.f]Z", no
// trailing zero in the fraction): the check of the walk and the rewriting of the re-encoder.
#include <string.h>

#include <brennic/asn1time.h>

#include "codec/codec_internal.h"
#include "internal/calendar.h"

namespace {

constexpr size_t kMaxTimeText = 64;

bool allDigits(const uint8_t* c, size_t n) {
  for (size_t i = 0; i < n; i++) {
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

}  // namespace

extern "C" int brnIsDerTime(uint32_t number, const uint8_t* c, size_t n) {
  ASN1TimeFields f;
  if (number == ASN1_TAG_UTC_TIME) {
    if (n != 13 || c[12] != 'Z' || !allDigits(c, 12)) return 0;
  } else {
    if (n < 15 || c[n - 1] != 'Z' || !allDigits(c, 14)) return 0;
    if (n > 15) {
      if (c[14] != '.' || n < 17 || !allDigits(c + 15, n - 16) || c[n - 2] == '0') return 0;
    }
  }
  return parse(number, c, n, &f) && f.utcFlag ? 1 : 0;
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
