// The reader's output: a readable block or one JSON line per certificate. Both are built from
// the decoded values alone, with no locale or time-zone dependent formatting, so the same input
// gives the same bytes on every platform.
#ifndef BRENNIC_CERTINFO_CERT_OUTPUT_H
#define BRENNIC_CERTINFO_CERT_OUTPUT_H

#include <cstddef>
#include <string>

#include "cert_model.h"

namespace certinfo {

// Appends the readable block of a certificate: a heading with the file and the certificate's
// number (from 1), then one line per field, names one attribute a line as "oid=text", and an
// empty line. Control characters in texts are written as \xNN.
void AppendText(const std::string& file, size_t number, const CertificateInfo& cert,
                std::string* out);

// Appends one JSON object and "\n" with the keys file, serial, signature, issuer, subject,
// not_before, not_after, not_before_epoch, not_after_epoch, key_bits, key_ones. Names are lists
// of [oid, text] pairs. Strings are escaped as JSON requires; bytes of the file name that are
// not UTF-8 become U+FFFD.
void AppendJson(const std::string& file, const CertificateInfo& cert, std::string* out);

// A JSON string literal of UTF-8 text (invalid bytes become U+FFFD).
void AppendJsonString(const std::string& text, std::string* out);

// Decimal text of a number, without the C library (whose formatting can follow the locale).
std::string Decimal(long long value);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERT_OUTPUT_H
