/* Reading and writing pieces of time texts for the time classes: fixed-position components of
 * exactly their digits, and a bounded writer for the "%.<n>d" forms. */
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

/* Exactly n digits starting at pos: no white space, sign or shorter field. */
inline bool readDigits(const Text& t, size_t pos, size_t n, int* value) {
  int v = 0;
  for (size_t k = 0; k < n; ++k) {
    const char c = t.at(pos + k);
    if (!isDigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

/* A two-digit component at a fixed position. */
inline bool readTwo(const Text& t, size_t pos, int* value) { return readDigits(t, pos, 2, value); }

/* An optional two-digit component: 0 when no digit is at pos (the component is absent), 1 when
 * two digits are, -1 for a single digit. */
inline int readOptionalTwo(const Text& t, size_t pos, int* value) {
  if (!isDigit(static_cast<unsigned char>(t.at(pos)))) return 0;
  return readTwo(t, pos, value) ? 1 : -1;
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
