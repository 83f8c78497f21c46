/*
 * Formats a time stamp and joins it into a log path, both by pure string work with no system
 * calls.
 */
#include "log_naming.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vorentil {

std::u16string FormatTimestamp(const SystemTime& time) {
  // The braces forbid narrowing, so each field fits an unsigned; six fields of at most 10 digits
  // plus five dashes make 65 characters.
  char text[80];  // room for 79 characters and the terminator, whatever the fields hold
  const int n = std::snprintf(text, sizeof text, "%04u-%02u-%02u-%02u-%02u-%02u",
                              unsigned{time.year}, unsigned{time.month}, unsigned{time.day},
                              unsigned{time.hour}, unsigned{time.minute}, unsigned{time.second});
  if (n < 0) return std::u16string();
  // The text is ASCII, so each byte widens to one UTF-16 unit.
  return std::u16string(text, text + std::strlen(text));
}

std::u16string ComposeLogPath(const std::u16string& tmp, const std::u16string& name,
                              const std::u16string& timestamp, unsigned copy) {
  std::u16string path = tmp + u"\\" + name + u"_" + timestamp;
  // A copy of 0 or 1 adds nothing; 2 gives "_2" before ".log".
  if (copy > 1) {
    const std::string number = std::to_string(copy);
    path += u"_" + std::u16string(number.begin(), number.end());
  }
  return path + u".log";
}

}  // namespace vorentil
