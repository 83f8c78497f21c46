// The certificate model: turns the elements of an X.509 certificate into the library's values
// and from them into the texts and numbers the reader prints.
//
//   serial      INTEGER -> ASN1BigNumber (its contents as two's-complement hex text), written in
//               decimal; the value's own two's-complement form must give back the contents, so
//               an INTEGER that is not minimal (a redundant 00 or FF in front) is refused
//   signature   the outer signatureAlgorithm's OID -> ASN1OBJID -> dotted text
//   names       every attribute of issuer and subject, in the certificate's order, as its dotted
//               type and its value in UTF-8 (see DecodeNameValue)
//   validity    UTCTime / GeneralizedTime -> the stored text and, through ASN1CUTCTime or
//               ASN1CGeneralizedTime, seconds since 1970; only texts ending in "Z" are taken,
//               so the seconds never depend on the machine's time zone
//   key         the subjectPublicKey BIT STRING -> ASN1CBitStr: its bit count as encoded
//               (trailing zero bits included) and the number of set bits; and the key as people
//               know it (see KeyInfo below)
//   version     the [0] INTEGER: 0, 1 or 2 (shown as 1 to 3); absent means 0; others refused
//   extensions  every extension's OID and critical flag in certificate order; the values of
//               subjectAltName, basicConstraints and keyUsage decoded. The list's own structure
//               (OID, an optional one-byte BOOLEAN, OCTET STRING) is the certificate's, and a
//               fault there refuses it; an extension value that does not decode does not: it is
//               marked undecoded, as `openssl x509 -text` then prints the raw value
//
// Limits, each refused with a message rather than read partly: a serial of more than 128
// contents bytes, an OID arc above 2^32 - 1 or more than 128 arcs, a time text of more than 32
// characters, a key of 2^31 bits or more.
#ifndef BRENNIC_CERTINFO_CERT_MODEL_H
#define BRENNIC_CERTINFO_CERT_MODEL_H

#include <brennic/asn1ctype.h>

#include <cstdint>
#include <string>
#include <vector>

namespace certinfo {

// The DER walker stays behind this layer: the rest of the reader sees bytes, offsets and the
// values below.
class DerReader;
struct DerError;
struct Tlv;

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
  bool Decode(DerReader& in, CertificateInfo* out, DerError* err);
  ASN1CTXT* ctxt() { return context_->GetPtr(); }
  bool Serial(const Tlv& tlv, std::string* out, DerError* err);
  bool Time(const Tlv& tlv, std::string* text, long long* epoch, DerError* err);
  bool Key(const Tlv& tlv, uint32_t* bits, uint32_t* ones, DerError* err);
  bool Name(DerReader& in, const char* what, std::vector<NameAttribute>* out, DerError* err);
  bool NameElement(const DerReader& in, const Tlv& name, std::vector<NameAttribute>* out,
                   DerError* err);
  bool Version(const DerReader& in, const Tlv& tlv, int* out, DerError* err);
  void KeyDetails(const DerReader& spki, const Tlv& algorithm, const Tlv& key, KeyInfo* out);
  bool Extensions(const DerReader& in, const Tlv& tlv, std::vector<Extension>* out,
                  DerError* err);
  bool ExtensionValue(const DerReader& in, const Tlv& value, Extension* out);
  bool AltNames(const DerReader& in, const Tlv& value, Extension* out);

  ASN1CtxtPtr context_;
  std::string hex_;             // scratch: the serial's hex text
  std::vector<char> digits_;    // scratch: the serial's decimal text
  std::vector<uint8_t> bytes_;  // scratch: the serial's two's-complement form
};

// The dotted text of the OID whose contents octets are given, through ASN1OBJID and rtOidToStr.
bool DecodeOid(const Tlv& tlv, std::string* out, DerError* err);

// The UTF-8 text of a name attribute's value:
//   UTF8String       checked (rtUTF8DecodeChar; overlong forms, surrogates and values above
//                    0x10FFFF refused too) and kept as it stands
//   BMPString        big-endian 16-bit units through rtWCSToUTF8; an odd length or a surrogate
//                    unit (not a character of the BMP) is refused
//   UniversalString  big-endian 32-bit values through rtUTF8EncodeChar; a length that is not a
//                    multiple of 4, surrogates and values above 0x10FFFF are refused
//   PrintableString, IA5String, TeletexString, NumericString, VisibleString
//                    as they stand when all bytes are ASCII; bytes 80..FF are taken as Latin-1
//                    (through the 16-bit conversion), so the result is always UTF-8
//   anything else    "#" and the hex of the whole element, as in RFC 4514
bool DecodeNameValue(ASN1CTXT* ctxt, const Tlv& tlv, std::string* out, DerError* err);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERT_MODEL_H
