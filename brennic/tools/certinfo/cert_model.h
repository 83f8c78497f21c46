// The certificate model: reads an X.509 certificate with the library's codec in DER mode and
// turns its values into the texts and numbers the reader prints.
//
// Strictness is the codec's: every element of the certificate is read by a typed decoding
// function or, where the model does not interpret it (algorithm parameters, unknown elements of
// tbsCertificate, a Name as a whole before its attributes are read), taken whole with
// rtDecRawElement, which checks it as DER. So a certificate is refused
// for whatever DER refuses: lengths not in their shortest form, indefinite lengths, constructed
// strings, an INTEGER not minimal, a BOOLEAN other than 00 or FF, padding bits set in a BIT
// STRING, a time not in its DER form (UTCTime YYMMDDhhmmssZ, GeneralizedTime YYYYMMDDhhmmss[.f]Z
// without trailing zeros in the fraction), the attributes of a relative distinguished name out
// of DER order, and a component equal to its default (a version of v1, an extension's critical
// FALSE), which the model itself checks since only it knows the defaults. A refusal names the
// element being read, the library's text for the codec's status (rtErrStatusText), and the
// codec's offset.
//
//   serial      INTEGER -> ASN1BigNumber (rtDecBigInt) -> decimal text
//   signature   the outer signatureAlgorithm's OID -> ASN1OBJID -> dotted text
//   names       every attribute of issuer and subject, in the certificate's order, as its dotted
//               type and its value in UTF-8 (see NameValue in cert_model.cpp):
//                 UTF8String       checked as UTF-8 (overlong forms, surrogates and values above
//                                  0x10FFFF refused) and kept as it stands
//                 BMPString        16-bit units through rtWCSToUTF8; an odd length or a
//                                  surrogate unit (not a character of the BMP) is refused
//                 UniversalString  32-bit values through rtUTF8EncodeChar; a length that is not
//                                  a multiple of 4, surrogates and values above 0x10FFFF refused
//                 PrintableString, IA5String, TeletexString, NumericString, VisibleString
//                                  as they stand when all bytes are ASCII; bytes 80..FF are
//                                  taken as Latin-1, so the result is always UTF-8 (alphabets
//                                  are not checked: they are no rule of DER)
//                 anything else    "#" and the hex of the whole element, as in RFC 4514
//   validity    UTCTime / GeneralizedTime (rtDecUTCTime, rtDecGeneralizedTime) -> the stored
//               text and seconds since 1970 (rtTimeFieldsToEpoch); DER times are all UTC
//   key         the subjectPublicKey BIT STRING -> ASN1CBitStr: its bit count as encoded
//               (trailing zero bits included) and the number of set bits; and the key as people
//               know it (see KeyInfo below)
//   version     the [0] INTEGER: 1 or 2 (shown as 2 or 3); absent means v1; others refused
//   extensions  every extension's OID and critical flag in certificate order; the values of
//               subjectAltName, basicConstraints and keyUsage decoded (in DER mode too). The
//               list's own structure (OID, an optional BOOLEAN, OCTET STRING) is the
//               certificate's, and a fault there refuses it; an extension value that does not
//               decode does not: it is marked undecoded, as `openssl x509 -text` then prints
//               the raw value
//
// Limits, each refused with a message rather than read partly: a serial of more than 128
// contents bytes, an OID arc above 2^32 - 1 or more than 128 arcs (the codec's ASN1OBJID), a
// fraction of a second of more than 20 digits (the codec's time record), a key of 2^31 bits or
// more, elements nested more than 64 deep.
#ifndef BRENNIC_CERTINFO_CERT_MODEL_H
#define BRENNIC_CERTINFO_CERT_MODEL_H

#include <brennic/asn1ctype.h>

#include <cstdint>
#include <string>
#include <vector>

namespace certinfo {

// The codec stays behind this layer: the rest of the reader sees bytes, offsets and the values
// below.

// Where and why a certificate was refused; the offset counts from the start of the input.
struct DecodeError {
  size_t offset = 0;
  std::string message;
};

struct NameAttribute {
  std::string oid;   // dotted
  std::string text;  // UTF-8
  bool sameRdn = false;  // true when in the same relative distinguished name as the one before
};

// The size of the subject's key, as `openssl x509 -text` gives it in "Public-Key: (N bit)":
//   RSA, RSASSA-PSS      bits of the modulus (leading zero bits not counted)
//   DSA, X9.42 DH        bits of the prime p of the parameters
//   EC                   bits of the curve's group order: from a table of named curves, or
//                        from the order of explicit parameters
//   Ed25519, X25519, Ed448, X448
//                        256, 253, 456, 448 (OpenSSL's key sizes; its text view shows none)
// 0 when unknown: another algorithm, an unknown curve, DSA without parameters, a key that does
// not decode. None of these refuses the certificate.
struct KeyInfo {
  std::string algorithm;  // dotted OID of the subjectPublicKeyInfo's algorithm
  std::string curve;      // dotted OID of an EC key's named curve, else empty
  uint32_t size = 0;      // bits, 0 when unknown
};

// One GeneralName of a subjectAltName.
struct GeneralName {
  enum Kind { kOther, kEmail, kDns, kX400, kDirectory, kEdiParty, kUri, kIp, kRegisteredId };
  Kind kind = kOther;
  std::string text;                     // UTF-8; an IP address in its usual text; an OID dotted
  std::vector<NameAttribute> directory;  // kDirectory
};

struct Extension {
  std::string oid;  // dotted
  bool critical = false;
  bool decoded = false;  // true when the value of one of the kinds below was read
  // subjectAltName
  std::vector<GeneralName> altNames;
  // basicConstraints
  bool ca = false;
  long long pathLen = -1;  // -1: absent
  // keyUsage: bit i of the BIT STRING (0 = digitalSignature) is bit i here
  uint32_t keyUsage = 0;
  uint32_t keyUsageBits = 0;  // how many bits the BIT STRING holds
};

struct CertificateInfo {
  std::string serial;     // decimal, "-" in front of a negative one
  std::string signature;  // dotted OID
  std::vector<NameAttribute> issuer;
  std::vector<NameAttribute> subject;
  std::string notBefore;  // as stored
  std::string notAfter;
  long long notBeforeEpoch = 0;
  long long notAfterEpoch = 0;
  uint32_t keyBits = 0;
  uint32_t keyOnes = 0;
  int version = 1;  // 1 to 3
  KeyInfo key;
  std::vector<Extension> extensions;
};

// Decodes certificates with one library context, which it keeps for its lifetime. Not for use
// by two threads at once.
class CertificateDecoder {
 public:
  CertificateDecoder();

  // Reads the Certificate element that starts at data[offset] (data[0 .. size) being the whole
  // input) and fills *out; *next is then the offset after it. On failure returns false with
  // *err (offset from data[0]); *out is then partly filled and *next is not set. Throws only
  // what the library's context throws when it cannot be made.
  bool Decode(const uint8_t* data, size_t size, size_t offset, size_t* next, CertificateInfo* out,
              DecodeError* err);

 private:
  ASN1CtxtPtr context_;
  std::vector<char> digits_;  // scratch: the serial's decimal text
};

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERT_MODEL_H
