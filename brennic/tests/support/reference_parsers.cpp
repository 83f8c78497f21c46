/*
 * Reference versions of the library's value conversions: dotted identifiers, GeneralizedTime and
 * UTCTime text to fields and back, big-integer text to a sign and magnitude and back, and UTF-8 to
 * and from UTF-16. The time parsers read a zero-padded copy of the text at fixed positions and
 * check every field is digits before sscanf sees it. BigIntSetStr fills a BigInt, BigIntGetData
 * turns it into two's-complement bytes, and BigIntToString builds its text from those bytes or
 * from repeated DivideSmall calls. The three UTF-8 readers share ReadChar. No state is kept
 * between calls.
 */
#include "support/reference_parsers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace reference {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Month lengths of a common year, indexed by month - 1; DaysIn must only get a month from 1 to 12,
// which every caller checks first.
const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int DaysIn(int year, int month) {
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The text followed by enough zero bytes that every fixed position can be read.
std::string Padded(const char* text) {
  std::string s(text);
  // Reads at fixed offsets past the end of a short text then land on '\0' inside the string
  // instead of past its buffer.
  s.append(64, '\0');
  return s;
}

// n digits from position p: every one a digit, so that sscanf's white space, signs and short
// fields never come into play.
bool AllDigits(const char* s, size_t p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!IsDigit(s[p + i])) return false;
  }
  return true;
}

// A two-digit component at position n: two digits there and one "%2d" value.
bool Component(const char* s, size_t n, int* value) {
  // Checking the digits first keeps sscanf from accepting " 5" or "+5"; "07" gives 7.
  return AllDigits(s, n, 2) && std::sscanf(s + n, "%2d", value) == 1;
}

// A component that may be absent (no digit at n); a single digit is malformed.
bool Malformed(const char* s, size_t n) { return IsDigit(s[n]) && !IsDigit(s[n + 1]); }

}  // namespace

uint8_t StrToOid(const char* text, ASN1OBJID* oid) {
  // count is reset first; a refused text leaves the arcs read before the failure in place.
  oid->count = 0;
  const char* rest = text;
  for (;;) {
    // strtoull is given digits only, so that its own white space, sign and saturation rules
    // never apply.
    if (!IsDigit(*rest)) return 0;
    char* end;
    errno = 0;
    unsigned long long v = std::strtoull(rest, &end, 10);
    // errno is cleared first so ERANGE can only come from this call; "4294967296" is refused
    // because it does not fit in 32 bits.
    if (errno == ERANGE || v > 0xFFFFFFFFull) return 0;
    if (oid->count == ASN1OBJID_MAXARCS) return 0;
    oid->arcs[oid->count++] = static_cast<uint32_t>(v);
    // A '.' starts the next arc, so "1.2." and "1..2" both fail on the next pass when no digit
    // follows.
    if (*end != '.') return *end == '\0' ? 1 : 0;
    rest = end + 1;
  }
}

int ParseGeneralizedTime(const char* text, ASN1TimeFields* fields) {
  const int bad = -31;
  // Texts of 64 characters or more are refused before any field is read.
  if (std::strlen(text) >= 64) return bad;  // longer than any text the parser looks at
  std::string padded = Padded(text);
  const char* s = padded.c_str();
  int year, month, day;
  // "20240229" gives 2024, 2, 29; the day check below accepts it, while "20230229" is refused.
  if (!AllDigits(s, 0, 8) || std::sscanf(s, "%4d%2d%2d", &year, &month, &day) < 3) return bad;
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return bad;
  int hour, minute = 0, second = 0;
  // The hour is required, the minute optional, and the second only read when a minute was found;
  // count records how many of the three were present.
  if (!Component(s, 8, &hour)) return bad;
  size_t p = 10;
  int count = 1;
  if (Malformed(s, 10)) return bad;
  if (Component(s, 10, &minute)) {
    p = 12;
    count = 2;
    if (Malformed(s, 12)) return bad;
    if (Component(s, 12, &second)) {
      p = 14;
      count = 3;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return bad;
  // 21 bytes hold up to 20 fraction digits and the terminator; it stays empty when there is no
  // fraction.
  char digits[21] = "";
  if (s[p] == '.' || s[p] == ',') {
    // A fraction is only accepted after seconds, so "202401011230.5" is refused.
    if (count < 3) return bad;
    ++p;
    int n = 0;
    while (n < 20 && IsDigit(s[p])) digits[n++] = s[p++];
    digits[n] = '\0';
    if (n == 0) return bad;
    while (IsDigit(s[p])) ++p;
  }
  int dh = 0, dm = 0;
  bool utc = false;
  if (s[p] == 'Z') {
    if (s[p + 1] != '\0') return bad;
    utc = true;
  } else if (s[p] == '+' || s[p] == '-') {
    // The offset hour is required and at most 12; the offset minute is optional.
    if (!Component(s, p + 1, &dh) || dh > 12) return bad;
    if (Malformed(s, p + 3)) return bad;
    size_t end = p + 3;
    if (IsDigit(s[p + 3])) {
      // Malformed has already ruled out a single digit, so a digit here means two digits are read.
      if (std::sscanf(s + p + 3, "%2d", &dm) != 1 || dm < 0 || dm > 59) return bad;
      end = p + 5;
    }
    if (s[end] != '\0') return bad;
    // A zero offset such as "+0000" is treated as UTC; "-0530" ends as -5 hours and -30 minutes.
    utc = dh == 0 && dm == 0;
    if (s[p] == '-') {
      dh = -dh;
      dm = -dm;
    }
  } else if (s[p] != '\0') {
    return bad;
  }
  // The output fields are only written here, after every check has passed.
  fields->year = static_cast<int16_t>(year);
  fields->month = static_cast<int16_t>(month);
  fields->day = static_cast<int16_t>(day);
  fields->hour = static_cast<int16_t>(hour);
  fields->minute = static_cast<int16_t>(minute);
  fields->second = static_cast<int16_t>(second);
  fields->diffHour = static_cast<int16_t>(dh);
  fields->diffMinute = static_cast<int16_t>(dm);
  std::memcpy(fields->fraction, digits, sizeof digits);
  fields->utcFlag = utc ? 1 : 0;
  return 0;
}

int ParseUTCTime(const char* text, ASN1TimeFields* fields) {
  const int bad = -31;
  std::string padded = Padded(text);
  const char* s = padded.c_str();
  int year, month, day;
  if (!AllDigits(s, 0, 6) || std::sscanf(s, "%2d%2d%2d", &year, &month, &day) < 3) return bad;
  if (year < 0) return bad;
  // Two-digit years below 50 are 20xx and the rest 19xx: "49" becomes 2049, "50" becomes 1950.
  if (year < 100) year += year < 50 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return bad;
  int hour, minute, second = 0;
  // Unlike GeneralizedTime, both hour and minute are required; seconds stay optional.
  if (!Component(s, 6, &hour) || !Component(s, 8, &minute)) return bad;
  size_t p = 10;
  if (Malformed(s, 10)) return bad;
  if (Component(s, 10, &second)) p = 12;
  if (hour > 23 || minute > 59 || second > 59) return bad;
  int dh = 0, dm = 0;
  bool utc = false;
  if (s[p] == 'Z') {
    if (s[p + 1] != '\0') return bad;
    utc = true;
  } else if (s[p] == '+' || s[p] == '-') {
    // The offset must be exactly four digits and must end the text.
    if (!Component(s, p + 1, &dh) || !Component(s, p + 3, &dm) || dh > 12 || dm > 59) return bad;
    if (s[p + 5] != '\0') return bad;
    utc = dh == 0 && dm == 0;
    if (s[p] == '-') {
      dh = -dh;
      dm = -dm;
    }
  } else {
    // UTCTime needs 'Z' or an offset; a text with neither is refused.
    return bad;
  }
  fields->year = static_cast<int16_t>(year);
  fields->month = static_cast<int16_t>(month);
  fields->day = static_cast<int16_t>(day);
  fields->hour = static_cast<int16_t>(hour);
  fields->minute = static_cast<int16_t>(minute);
  fields->second = static_cast<int16_t>(second);
  fields->diffHour = static_cast<int16_t>(dh);
  fields->diffMinute = static_cast<int16_t>(dm);
  fields->fraction[0] = '\0';
  fields->utcFlag = utc ? 1 : 0;
  return 0;
}

int MakeGeneralizedTime(const ASN1TimeFields& f, std::string* text) {
  // The short-circuit order means DaysIn is only reached once the month is known to be 1 to 12.
  if (f.year < 0 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 ||
      f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59 ||
      f.diffHour < -12 || f.diffHour > 12 || f.diffMinute < -59 || f.diffMinute > 59 ||
      f.day > DaysIn(f.year, f.month)) {
    return -31;
  }
  // The fraction must be terminated inside its array and hold digits only.
  const void* end = std::memchr(f.fraction, '\0', sizeof f.fraction);
  if (end == nullptr) return -31;
  for (const char* c = f.fraction; c != end; ++c) {
    if (!IsDigit(*c)) return -31;
  }
  char buf[48];
  // The precision pads with zeros, so year 5 is written as "0005".
  int n = std::snprintf(buf, sizeof buf, "%.4d%.2d%.2d%.2d%.2d%.2d", f.year, f.month, f.day, f.hour,
                        f.minute, f.second);
  if (f.fraction[0] != '\0') n += std::snprintf(buf + n, sizeof buf - n, ".%s", f.fraction);
  // utcFlag wins over the offset; a zero offset without utcFlag writes no suffix at all.
  if (f.utcFlag) {
    n += std::snprintf(buf + n, sizeof buf - n, "Z");
  } else if (f.diffHour != 0 || f.diffMinute != 0) {
    // The sign is '-' when either part is negative, then both are printed as absolute values: -5
    // and -30 give "-0530".
    n += std::snprintf(buf + n, sizeof buf - n, "%c%02d%02d",
                       f.diffHour < 0 || f.diffMinute < 0 ? '-' : '+', std::abs(f.diffHour),
                       std::abs(f.diffMinute));
  }
  *text = buf;
  return 0;
}

int BigIntSetStr(const char* text, int radix, BigInt* value, size_t* bytesBeforeTrim) {
  static const int kBits[9] = {0, 1024, 2048, 2648, 3072, 3402, 3672, 3899, 4096};
  if (bytesBeforeTrim != nullptr) *bytesBeforeTrim = 0;
  const char* p = text;
  while (*p == ' ') ++p;
  if (radix == 0) {
    if (p[0] == '0' && p[1] == 'x') {
      radix = 16;
      p += 2;
    } else if (p[0] == '0' && p[1] == 'b') {
      radix = 2;
      p += 2;
    } else if (p[0] == '0' && p[1] == 'o') {
      radix = 8;
      p += 2;
    } else {
      radix = 10;
    }
  } else if (radix != 2 && radix != 8 && radix != 10 && radix != 16) {
    return -30;
  }
  size_t len = std::strlen(p);
  // A text with nothing after its prefix, such as "0x", is refused.
  if (len == 0) return -18;
  std::vector<uint8_t>& b = value->bytes;
  if (radix == 2 || radix == 16) {
    size_t perByte = radix == 16 ? 2 : 8;
    unsigned shift = radix == 16 ? 4 : 1;
    // Digits are grouped into bytes from the right: "abc" has 3 digits, count 2 and first 1,
    // giving bytes 0x0A and 0xBC.
    size_t count = (len + perByte - 1) / perByte;
    b.assign(count, 0);
    if (bytesBeforeTrim != nullptr) *bytesBeforeTrim = count;
    value->signum = 1;
    size_t first = len % perByte == 0 ? perByte : len % perByte;
    for (size_t i = 0, k = 0; i < count; ++i) {
      size_t digits = i == 0 ? first : perByte;
      for (size_t d = 0; d < digits; ++d, ++k) {
        char c = p[k];
        int v;
        if (c >= '0' && c <= '9')
          v = c - '0';
        else if (c >= 'a' && c <= 'f')
          v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
          v = c - 'A' + 10;
        else
          return -18;
        if (radix == 2 && v > 1) return -18;
        b[i] = static_cast<uint8_t>((b[i] << shift) + v);
      }
    }
    // In radix 2 and 16 the text is read as two's complement: "ff" has its top bit set, is negated
    // to 0x01 and stored with signum -1, so it means -1.
    if (b[0] >= 0x80) {
      value->signum = -1;
      for (auto& x : b) x = static_cast<uint8_t>(~x);
      unsigned carry = 1;
      for (size_t i = count; i-- > 0 && carry != 0;) {
        unsigned t = b[i] + carry;
        b[i] = static_cast<uint8_t>(t);
        carry = t >> 8;
      }
    }
  } else {
    value->signum = 1;
    if (*p == '-') {
      // A lone '-' is refused; leading zeros are then stripped, so "-0" and "000" end as signum 0
      // with no bytes.
      if (len == 1) return -18;
      value->signum = -1;
      ++p;
      --len;
    }
    while (*p == '0') {
      ++p;
      --len;
    }
    if (len == 0) {
      value->signum = 0;
      b.clear();
      return 0;
    }
    // For radix 10 and 3 digits: 3 * 3402 >> 10 is 9, and (9 + 8) / 8 sizes 2 bytes.
    size_t count = ((len * kBits[radix / 2] >> 10) + 8) / 8;
    b.assign(count, 0);
    if (bytesBeforeTrim != nullptr) *bytesBeforeTrim = count;
    // Digits are read two at a time (one first when the count is odd), and the bytes are
    // multiplied by the radix squared before each group is added: "123" reads 1, then 1 * 100 +
    // 23.
    unsigned factor = radix == 10 ? 100 : 64;
    size_t pos = 0;
    for (bool first = true; pos < len; first = false) {
      size_t n = first && len % 2 == 1 ? 1 : 2;
      char chunk[3] = {p[pos], n == 2 ? p[pos + 1] : '\0', '\0'};
      char* end;
      long v = std::strtol(chunk, &end, radix);
      if (end != chunk + n || v < 0) return -18;
      pos += n;
      if (!first) {
        unsigned carry = 0;
        for (size_t i = count; i-- > 0;) {
          unsigned t = b[i] * factor + carry;
          b[i] = static_cast<uint8_t>(t % 256);
          carry = t / 256;
        }
      }
      unsigned carry = static_cast<unsigned>(v);
      for (size_t i = count; i-- > 0 && carry != 0;) {
        unsigned t = b[i] + carry;
        b[i] = static_cast<uint8_t>(t % 256);
        carry = t / 256;
      }
    }
  }
  // Leading zero bytes are trimmed, and an all-zero result such as hex "00" becomes signum 0.
  size_t lead = 0;
  while (lead < b.size() && b[lead] == 0) ++lead;
  b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(lead));
  if (b.empty()) value->signum = 0;
  return 0;
}

std::vector<uint8_t> BigIntGetData(const BigInt& v) {
  // Zero is encoded as the single byte 0.
  if (v.signum == 0) return {0};
  const std::vector<uint8_t>& m = v.bytes;
  size_t count = m.size();
  size_t n = count;
  if (v.signum > 0) {
    // A positive magnitude with its top bit set gets a leading 0x00: 0x80 becomes 00 80.
    if (m[0] >= 0x80) ++n;
  } else {
    // A negative magnitude needs no extra byte when its top bit is clear, or when it is exactly
    // 0x80 followed by zeros: magnitude 0x80 gives 0x80 (-128), magnitude 0x81 gives FF 7F.
    bool minimal = m[0] < 0x80;
    if (m[0] == 0x80) {
      minimal = true;
      for (size_t i = 1; i < count; ++i) minimal = minimal && m[i] == 0;
    }
    if (!minimal) ++n;
  }
  std::vector<uint8_t> out(n);
  size_t extra = n - count;
  if (v.signum > 0) {
    for (size_t i = 0; i < count; ++i) out[extra + i] = m[i];
    if (extra) out[0] = 0;
    return out;
  }
  // Two's-complement negation: trailing zero bytes stay zero, the lowest nonzero byte is negated
  // and the bytes above it are inverted; magnitude 01 00 gives FF 00.
  size_t i = count;
  while (i > 0 && m[i - 1] == 0) {
    out[extra + i - 1] = 0;
    --i;
  }
  if (i > 0) {
    out[extra + i - 1] = static_cast<uint8_t>(-m[i - 1]);
    --i;
  }
  while (i > 0) {
    out[extra + i - 1] = static_cast<uint8_t>(~m[i - 1]);
    --i;
  }
  if (extra) out[0] = 0xFF;
  return out;
}

namespace {

// Divides the big-endian number by d on four-bit digits; returns the remainder.
unsigned DivideSmall(std::vector<uint8_t>* number, unsigned d) {
  // Long division one hex digit at a time; r stays below d, so each quotient digit is below 16 and
  // fits a nibble. Dividing 01 2C by 100 leaves 03 and returns 0.
  std::vector<uint8_t>& n = *number;
  std::vector<uint8_t> q(n.size(), 0);
  unsigned r = 0;
  for (size_t i = 0; i < 2 * n.size(); ++i) {
    unsigned digit = i % 2 == 0 ? n[i / 2] >> 4 : n[i / 2] & 0x0F;
    r = r * 16 + digit;
    unsigned qd = 0;
    if (r >= d) {
      qd = r / d;
      r %= d;
    }
    if (i % 2 == 0) {
      q[i / 2] = static_cast<uint8_t>(qd << 4);
    } else {
      q[i / 2] = static_cast<uint8_t>(q[i / 2] | qd);
    }
  }
  size_t lead = 0;
  while (lead < q.size() && q[lead] == 0) ++lead;
  // Leading zero bytes are dropped, so the vector empties once the quotient reaches zero, which
  // ends the caller's loop.
  q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(lead));
  n = q;
  return r;
}

}  // namespace

int BigIntToString(const BigInt& v, int radix, std::string* text) {
  std::vector<uint8_t> data = BigIntGetData(v);
  // Radix 2 and 16 print the two's-complement bytes, so -1 gives "ff" and zero gives "00".
  if (radix == 2 || radix == 16) {
    std::string s;
    char piece[9];
    for (uint8_t byte : data) {
      if (radix == 16) {
        std::snprintf(piece, sizeof piece, "%02x", byte);
      } else {
        for (int k = 0; k < 8; ++k) piece[k] = static_cast<char>('0' + ((byte >> (7 - k)) & 1));
        piece[8] = '\0';
      }
      s += piece;
    }
    *text = s;
    return 0;
  }
  if (radix != 8 && radix != 10) return -30;
  // Negative octal prints the complement bytes without a sign; decimal prints the magnitude and
  // prefixes '-'.
  std::vector<uint8_t> work = radix == 8 && v.signum < 0 ? data : v.bytes;
  if (v.signum == 0 || work.empty()) return -30;
  unsigned factor = radix == 10 ? 100 : 64;
  std::string s;
  do {
    // Each division by the radix squared yields two digits, prepended; only the most significant
    // decimal group drops a leading zero. 300 in decimal gives "00", then "3", so "300"; 1 in
    // octal gives "01".
    unsigned r = DivideSmall(&work, factor);
    char piece[3];
    unsigned hi = r / radix, lo = r % radix;
    bool mostSignificant = work.empty();
    if (hi != 0 || !(mostSignificant && radix == 10)) {
      piece[0] = static_cast<char>('0' + hi);
      piece[1] = static_cast<char>('0' + lo);
      s.insert(0, piece, 2);
    } else {
      s.insert(0, 1, static_cast<char>('0' + lo));
    }
  } while (!work.empty());
  if (radix == 10 && v.signum < 0) s.insert(0, 1, '-');
  *text = s;
  return 0;
}

namespace {

// Continuation bytes of a lead byte, or -1 for an invalid lead byte.
int Trailing(uint8_t c) {
  // Continuation bytes 0x80 to 0xBF and the bytes 0xFE and 0xFF cannot start a character.
  if (c <= 0x7F) return 0;
  if (c >= 0xC0 && c <= 0xDF) return 1;
  if (c >= 0xE0 && c <= 0xEF) return 2;
  if (c >= 0xF0 && c <= 0xF7) return 3;
  if (c >= 0xF8 && c <= 0xFB) return 4;
  if (c == 0xFC || c == 0xFD) return 5;
  return -1;
}

// Indexed by the continuation count; masks the lead byte down to its value bits.
const uint8_t kPayload[6] = {0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

// Reads one character of the form of up to six bytes at s[pos], of which `len` bytes exist:
// its length, with its value in *value, or 0 when it is not a well-formed character (bad lead or
// continuation byte, cut off, overlong: a value that a shorter form holds).
int ReadChar(const uint8_t* s, size_t pos, size_t len, uint32_t* value) {
  int t = Trailing(s[pos]);
  if (t < 0) return 0;
  uint32_t v = s[pos] & kPayload[t];
  for (int k = 1; k <= t; ++k) {
    // The length is checked before each continuation byte is read, so a character cut off by the
    // end is refused.
    if (pos + k >= len || (s[pos + k] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (s[pos + k] & 0x3F);
  }
  int shortest = v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : v < 0x200000 ? 4 : v < 0x4000000 ? 5 : 6;
  // Overlong forms are refused: C0 80 decodes to 0, whose shortest form is 1 byte, not 2.
  if (shortest != t + 1) return 0;
  *value = v;
  return t + 1;
}

}  // namespace

// With wcs null the text is only checked and the result is 0 rather than a count; otherwise room
// is checked before each unit is written.
int UTF8ToWCS(const char* utf8, ASN1WCHAR* wcs, size_t size) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
  size_t len = std::strlen(utf8), pos = 0;
  int count = 0;
  while (pos < len) {
    if (wcs != nullptr && static_cast<size_t>(count) >= size) return -1;
    uint32_t c = 0;
    int n = ReadChar(s, pos, len, &c);
    if (n == 0 || c > 0x10FFFF) return -26;
    pos += n;
    if (c <= 0xFFFF) {
      if (wcs != nullptr) wcs[count] = static_cast<ASN1WCHAR>(c);
      count += 1;
      continue;
    }
    if (wcs != nullptr && static_cast<size_t>(count) + 2 > size) return -1;
    if (wcs != nullptr) {
      // U+1F600 becomes D83D DE00; a pair that does not fit returns -1 with nothing of it written.
      wcs[count] = static_cast<ASN1WCHAR>(0xD800 + ((c - 0x10000) >> 10));
      wcs[count + 1] = static_cast<ASN1WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    count += 2;
  }
  return wcs != nullptr ? count : 0;
}

// Counts characters and accepts any value the six-byte forms hold, including above U+10FFFF, which
// UTF8ToWCS refuses.
int UTF8Len(const char* utf8) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
  size_t len = std::strlen(utf8), pos = 0;
  int count = 0;
  while (pos < len) {
    uint32_t c = 0;
    int n = ReadChar(s, pos, len, &c);
    if (n == 0) return -26;
    pos += n;
    ++count;
  }
  return count;
}

// *count is the number of bytes available on entry and the character's length on return.
int32_t UTF8DecodeChar(const uint8_t* bytes, int32_t* count) {
  if (bytes == nullptr || count == nullptr || *count <= 0) return -26;
  uint32_t c = 0;
  int n = ReadChar(bytes, 0, static_cast<size_t>(*count), &c);
  if (n == 0) return -26;
  *count = n;
  return static_cast<int32_t>(c);
}

int WCSToUTF8(const ASN1WCHAR* wcs, size_t count, uint8_t* buf, size_t size) {
  size_t pos = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = static_cast<uint16_t>(wcs[i]);
    // A high surrogate followed by a low one becomes one character; a lone surrogate is written as
    // three bytes by itself.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      uint32_t next = static_cast<uint16_t>(wcs[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    uint8_t bytes[4];
    size_t n;
    if (c < 0x80) {
      bytes[0] = static_cast<uint8_t>(c);
      n = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
      bytes[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      n = 2;
    } else if (c < 0x10000) {
      bytes[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
      bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      n = 3;
    } else {
      // U+1F600 becomes F0 9F 98 80.
      bytes[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
      bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      n = 4;
    }
    // Room is checked per character, so bytes of earlier characters are already in buf when -1 is
    // returned; no terminator is written.
    if (pos + n > size) return -1;
    std::memcpy(buf + pos, bytes, n);
    pos += n;
  }
  return static_cast<int>(pos);
}

}  // namespace reference
