// Plain, slow implementations of the value parsers and writers, written step by step with the C
// library's own conversions (strtoul, strtol, sscanf, snprintf) and byte-at-a-time arithmetic.
// The tests and the differential fuzz targets check the library's fast code against them: any
// text must give the same result from both.
#ifndef BRENNIC_TESTS_REFERENCE_PARSERS_H
#define BRENNIC_TESTS_REFERENCE_PARSERS_H

#include <brennic/asn1charstr.h>
#include <brennic/asn1oid.h>
#include <brennic/asn1time.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// Dotted identifier text, component by component with strtoul (taken as a 32-bit unsigned long).
uint8_t StrToOid(const char* text, ASN1OBJID* oid);

// The time parsers with sscanf; statuses as the library's (0 or -31). On failure only the
// fraction of *fields may change.
int ParseGeneralizedTime(const char* text, ASN1TimeFields* fields);
int ParseUTCTime(const char* text, ASN1TimeFields* fields);

// The GeneralizedTime writer with snprintf: 0 and the text, or -31.
int MakeGeneralizedTime(const ASN1TimeFields& fields, std::string* text);

// A big integer as sign and big-endian magnitude.
struct BigInt {
  int signum = 0;
  std::vector<uint8_t> bytes;  // no leading zero byte after a successful parse
};

// The text reader with strtol on two-character groups and byte-wise multiplication; statuses as
// the library's (0, -18, -30). `bytesBeforeTrim` receives the byte count the parse sized its
// buffer for (0 when it sized none).
int BigIntSetStr(const char* text, int radix, BigInt* value, size_t* bytesBeforeTrim = nullptr);

// The two's-complement bytes.
std::vector<uint8_t> BigIntGetData(const BigInt& value);

// The text writer with division by 64 or 100 on four-bit digits. Returns 0 and the text, or -30
// for zero in radix 8 and 10 (which this form of the algorithm does not handle).
int BigIntToString(const BigInt& value, int radix, std::string* text);

// UTF-8 decoding byte by byte: well-formed characters only (no overlong form, nothing cut off).
// UTF8ToWCS writes UTF-16 (a character above U+FFFF as a surrogate pair, whole or not at all;
// above U+10FFFF refused); UTF8Len and UTF8DecodeChar take the forms of up to six bytes.
int UTF8ToWCS(const char* utf8, ASN1WCHAR* wcs, size_t size);
int UTF8Len(const char* utf8);
int32_t UTF8DecodeChar(const uint8_t* bytes, int32_t* count);

// UTF-16 to UTF-8 into buf (size bytes): a surrogate pair as its character's four bytes, any
// other unit by itself; the bytes written, or -1.
int WCSToUTF8(const ASN1WCHAR* wcs, size_t count, uint8_t* buf, size_t size);

}  // namespace reference

#endif  // BRENNIC_TESTS_REFERENCE_PARSERS_H
