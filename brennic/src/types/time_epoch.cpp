// Seconds since the epoch from a time record, without the machine's time zone.
#include <brennic/asn1time.h>

#include "internal/calendar.h"

namespace {

// Lengths of the months in a common year, indexed by month - 1. February's leap day is added in
// the check below.
const unsigned char kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

// Returns 0 and the UTC second count, or a status leaving *pSeconds untouched. For example, 12:00
// with diffHour -5 and diffMinute -30 gives an offset of -19800, the seconds of 17:30 UTC.
extern "C" int rtTimeFieldsToEpoch(const ASN1TimeFields* pFields, int64_t* pSeconds) {
  if (pFields == nullptr || pSeconds == nullptr) return ASN1STAT_BAD_PARAM;
  const ASN1TimeFields& f = *pFields;
  if (f.year < 0 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > (f.month == 2 && isLeapYear(f.year) ? 29 : kDaysInMonth[f.month - 1]) ||
      f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 ||
      f.second > 59) {
    return ASN1STAT_BAD_VALUE;
  }
  int64_t offset = 0;
  if (!f.utcFlag) {
    if (f.diffHour == 0 && f.diffMinute == 0) return ASN1STAT_BAD_VALUE;  // local time
    // Both offset parts must carry the same sign. An hour of 0 allows either sign for the minutes.
    if (f.diffHour < -12 || f.diffHour > 12 || f.diffMinute < -59 || f.diffMinute > 59 ||
        (f.diffHour < 0 && f.diffMinute > 0) || (f.diffHour > 0 && f.diffMinute < 0)) {
      return ASN1STAT_BAD_VALUE;
    }
    offset = f.diffHour * 3600 + f.diffMinute * 60;
  }
  *pSeconds = brennic::calendar::secondsFromUtcFields(f.year, f.month, f.day, f.hour, f.minute,
                                                      f.second) -
              offset;
  return 0;
}
