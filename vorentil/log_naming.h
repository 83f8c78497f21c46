// The pure pieces of the installer log names: "<TMP>\<name>_<timestamp>.log". process_runner.cpp
// puts them together with the clock and the environment of the seam.
#ifndef VORENTIL_LOG_NAMING_H_
#define VORENTIL_LOG_NAMING_H_

#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// "YYYY-MM-DD-hh-mm-ss" (the pattern "%Y-%m-%d-%H-%M-%S"): the year four digits, the other
// fields two, all zero-padded. The result never exceeds 79 characters.
std::u16string FormatTimestamp(const SystemTime& time);

// tmp + "\\" + name + "_" + timestamp + ".log", joined as they stand: a TMP that ends in a
// backslash gives a doubled one. A `copy` above 1 names the copy-th log of the same name and
// second: "_" and the number go before ".log" ("csp_2015-03-07-14-05-09_2.log").
std::u16string ComposeLogPath(const std::u16string& tmp, const std::u16string& name,
                              const std::u16string& timestamp, unsigned copy = 1);

}  // namespace vorentil

#endif  // VORENTIL_LOG_NAMING_H_
