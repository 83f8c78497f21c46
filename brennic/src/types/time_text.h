/* Reading and writing pieces of time texts for the time classes: numeric scans with the
 * conventions of the runtime's "%<width>d" conversion, fixed-position two-digit components, and a
 * bounded writer for the "%.<n>d" forms. */
#ifndef BRENNIC_TYPES_TIME_TEXT_H
#define BRENNIC_TYPES_TIME_TEXT_H

#include <stddef.h>
#include <string.h>

#include "types/scan_text.h"

namespace brennic {
namespace timetext {

using detail::isDigit;

/* A zero-terminated text; positions at or past its end read as '\0'. */
struct Text {
  const char* s;
  size_t len;
  explicit Text(const char* text) : s(text), len(strlen(text)) {}
  char at(size_t i) const { return i < len ? s[i] : '\0'; }
};

/* A "%<width>d" conversion starting at pos (see scanWidthInt). On success stores the value,
 * moves pos past the characters used and returns true; false when no digit could be converted. */
inline bool scanInt(const Text& t, size_t& pos, int width, int* value) {
  const char* next;
  if (!detail::scanWidthInt(t.s + pos, width, value, &next)) return false;
  pos = static_cast<size_t>(next - t.s);
  return true;
}

/* A two-digit component at a fixed position: it needs a digit there and takes one or two
 * digits. The next component starts two positions on, however many digits were taken. */
inline bool readTwo(const Text& t, size_t pos, int* value) {
  if (!isDigit(t.at(pos))) return false;
  int v = t.at(pos) - '0';
  if (isDigit(t.at(pos + 1))) v = v * 10 + (t.at(pos + 1) - '0');
  *value = v;
  return true;
}

/* Builds a text in a fixed local array; callers check length() against their destination. */
class Writer {
 public:
  Writer() : len_(0) { buf_[0] = '\0'; }

  /* "%.<minDigits>d". */
  void number(long long v, int minDigits) {
    char digits[24];
    int n = 0;
    unsigned long long u =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n < minDigits && n < 20) digits[n++] = '0';
    if (v < 0) put('-');
    while (n > 0) put(digits[--n]);
  }

  void put(char c) {
    if (len_ + 1 < sizeof buf_) {
      buf_[len_++] = c;
      buf_[len_] = '\0';
    }
  }

  const char* text() const { return buf_; }
  size_t length() const { return len_; }

 private:
  char buf_[64];
  size_t len_;
};

}  // namespace timetext
}  // namespace brennic

#endif /* BRENNIC_TYPES_TIME_TEXT_H */
