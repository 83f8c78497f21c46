/* Pure calendar arithmetic of the time classes: the proleptic Gregorian day count that turns UTC
 * fields into a seconds count without consulting the machine's time zone. The runtime's
 * local-time conversions are in portability.h. */
#ifndef BRENNIC_INTERNAL_CALENDAR_H
#define BRENNIC_INTERNAL_CALENDAR_H

#include <stdint.h>

namespace brennic {
namespace calendar {

/* Days from 1970-01-01 to the given date (month 1..12). */
inline int64_t daysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t mp = (month + 9) % 12; /* March = 0 */
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

/* The date of a day count from 1970-01-01 (the inverse of daysFromCivil). */
inline void civilFromDays(int64_t days, int64_t* year, int* month, int* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

/* UTC fields to seconds since 1970-01-01T00:00:00Z. */
inline int64_t secondsFromUtcFields(int64_t year, int month, int day, int hour, int minute,
                                    int second) {
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace calendar
}  // namespace brennic

#endif /* BRENNIC_INTERNAL_CALENDAR_H */
