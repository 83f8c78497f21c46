/* Calendar conversions of the time classes: the machine's local-time conversions (the 64-bit
 * runtime functions on Windows, their reentrant POSIX counterparts elsewhere) and the pure
 * proleptic Gregorian day count that turns UTC fields into a seconds count without consulting the
 * time zone. */
#ifndef BRENNIC_INTERNAL_CALENDAR_H
#define BRENNIC_INTERNAL_CALENDAR_H

#include <stdint.h>
#include <time.h>

namespace brennic {
namespace calendar {

/* Seconds since 1970-01-01T00:00:00Z broken down in the machine's time zone. false when the
 * runtime rejects the count (a year that the calendar record cannot hold, or, on Windows, a
 * count before 1970 or after 3000). */
inline bool localTime(int64_t seconds, struct tm* out) {
#if defined(_WIN32)
  const __time64_t t = seconds;
  return _localtime64_s(out, &t) == 0;
#else
  const time_t t = static_cast<time_t>(seconds);
  if (static_cast<int64_t>(t) != seconds) return false;
  return localtime_r(&t, out) != 0;
#endif
}

/* The same count broken down in UTC. */
inline bool utcTime(int64_t seconds, struct tm* out) {
#if defined(_WIN32)
  const __time64_t t = seconds;
  return _gmtime64_s(out, &t) == 0;
#else
  const time_t t = static_cast<time_t>(seconds);
  if (static_cast<int64_t>(t) != seconds) return false;
  return gmtime_r(&t, out) != 0;
#endif
}

/* Local fields (read as the machine's local time, tm_isdst as the runtime defines it) to a
 * seconds count; -1 when the runtime cannot represent them. */
inline int64_t makeLocalTime(struct tm* fields) {
#if defined(_WIN32)
  return static_cast<int64_t>(_mktime64(fields));
#else
  return static_cast<int64_t>(mktime(fields));
#endif
}

/* Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (month 1..12). */
inline int64_t daysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t mp = (month + 9) % 12; /* March = 0 */
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

/* UTC fields to a seconds count, with no time zone involved. */
inline int64_t secondsFromUtcFields(int64_t year, int month, int day, int hour, int minute,
                                    int second) {
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace calendar
}  // namespace brennic

#endif /* BRENNIC_INTERNAL_CALENDAR_H */
