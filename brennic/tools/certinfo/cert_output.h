// The reader's output: a readable block or one JSON line per certificate. Both are built from
// the decoded values alone, with no locale or time-zone dependent formatting, so the same input
// gives the same bytes on every platform.
#ifndef BRENNIC_CERTINFO_CERT_OUTPUT_H
#define BRENNIC_CERTINFO_CERT_OUTPUT_H

#include <cstddef>
#include <string>
#include <vector>

#include "cert_model.h"

namespace certinfo {

// Appends the readable block of a certificate: a heading with the file and the certificate's
// number (from 1), then one line per field and an empty line:
//   version, serial, signature       identifiers as "name (dotted)" when the name is known
//   issuer, subject                  one relative distinguished name a line, its attributes
//                                    joined by " + ", each "name (dotted)=text"
//   not before, not after            ISO 8601 UTC, then the stored text in parentheses
//   key                              algorithm, size as `openssl x509 -text` gives it, curve
//   extensions                       one a line, "critical" marked; subjectAltName,
//                                    basicConstraints and keyUsage with their decoded value
// Every text taken from the certificate or the file name goes through AppendEscaped.
void AppendText(const std::string& file, size_t number, const CertificateInfo& cert,
                std::string* out);

// Appends one JSON object and "\n" with the keys file, serial, signature, issuer, subject,
// not_before, not_after, not_before_epoch, not_after_epoch, key_bits, key_ones, version,
// key_algorithm (dotted), key_size (bits, null when unknown), extensions (a list of
// [oid, critical]). Names are lists of [oid, text] pairs. Strings are escaped as JSON
// requires; bytes of the file name that are not UTF-8 become U+FFFD.
void AppendJson(const std::string& file, const CertificateInfo& cert, std::string* out);

// A JSON string literal of UTF-8 text (invalid bytes become U+FFFD).
void AppendJsonString(const std::string& text, std::string* out);

// Text for a terminal: nothing in it can move the cursor, change colours or reorder what
// follows. A backslash becomes "\\"; C0 controls, DEL and bytes that are not part of valid
// UTF-8 become "\xNN"; C1 controls (U+0080 to U+009F) and the bidirectional controls (U+202A
// to U+202E, U+2066 to U+2069) become "\uNNNN". Everything else is copied.
void AppendEscaped(const std::string& text, std::string* out);
std::string Escaped(const std::string& text);

// The usual name of a dotted identifier (signature and key algorithms, curves, attribute types,
// extensions), or null when the table has none.
const char* OidName(const std::string& dotted);

// "YYYY-MM-DDTHH:MM:SSZ" of seconds since 1970 (proleptic Gregorian calendar, any year the
// seconds reach).
std::string IsoTime(long long epoch);

// Decimal text of a number, without the C library (whose formatting can follow the locale).
std::string Decimal(long long value);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERT_OUTPUT_H
