// Names of the installer logs: "<TMP>\<name>_<timestamp>.log". The pure pieces live here beside
// the seam-bound operations so the exact form is tested without a clock.
#ifndef VORENTIL_LOG_NAMING_H_
#define VORENTIL_LOG_NAMING_H_

#include <string>

namespace vorentil {

// Local date and time fields, as the calendar shows them (month 1-12).
struct LocalTimeFields {
  int year, month, day, hour, minute, second;
};

// "YYYY-MM-DD-hh-mm-ss", each field zero-padded to its width (the year to four digits); at most
// 79 characters whatever the fields hold.
std::u16string FormatTimestamp(const LocalTimeFields& time);

// tmp + "\\" + name + "_" + timestamp + ".log", joined as they stand: a TMP that ends in a
// backslash gives a doubled one.
std::u16string ComposeLogPath(const std::u16string& tmp, const std::u16string& name,
                              const std::u16string& timestamp);

}  // namespace vorentil

#endif  // VORENTIL_LOG_NAMING_H_
