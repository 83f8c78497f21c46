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

/* UTC fields to seconds since 1970-01-01T00:00:00Z. */
inline int64_t secondsFromUtcFields(int64_t year, int month, int day, int hour, int minute,
                                    int second) {
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace calendar
}  // namespace brennic

#endif /* BRENNIC_INTERNAL_CALENDAR_H */
