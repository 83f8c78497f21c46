#include "log_naming.h"

#include <cstdio>

namespace vorentil {

std::u16string FormatTimestamp(const LocalTimeFields& time) {
  char text[80];
  const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", time.year,
                              time.month, time.day, time.hour, time.minute, time.second);
  if (n < 0) return std::u16string();
  // snprintf cuts at 79 characters, like a pattern formatter given 80 places.
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string ComposeLogPath(const std::u16string& tmp, const std::u16string& name,
                              const std::u16string& timestamp) {
  return tmp + u"\\" + name + u"_" + timestamp + u".log";
}

}  // namespace vorentil
