// An X.509 certificate as typed values of the library's records, decoded with the codec's typed
// functions and encoded back with its encoder: what a generated decoder for the certificate module
// would do, written by hand for the benchmarks. Every TBSCertificate field is a value: the serial
// a big integer, identifiers ASN1OBJID records, times parsed records, names lists of attributes
// whose strings are UTF-8 text, extensions their identifier, critical flag and contents. Values
// that point into the input (bit and octet strings, algorithm parameters) need the input to outlive
// them; the others live in the context's value heap.
#ifndef BRENNIC_BENCH_CODEC_CERTIFICATE_H
#define BRENNIC_BENCH_CODEC_CERTIFICATE_H

#include <brennic/asn1codec.h>
#include <brennic/asn1codecvalues.h>
#include <brennic/brennic.h>

namespace bench {

// The records put their small fields first and the identifier (an ASN1OBJID of 128 arcs, most
// of them unused) last, so that what encoding reads of a record lies in its first cache lines.

struct AlgorithmId {
  ASN1OpenType parameters;  // length 0: absent
  ASN1OBJID algorithm;
};

// One AttributeTypeAndValue. A value of a character string type (stringTag its universal tag) is
// held as UTF-8 text, read with rtDecTextUTF8 and written back in its own type; a value of another
// type is kept as its encoding (stringTag 0, raw).
struct Attribute {
  uint32_t stringTag;
  uint32_t utf8Length;
  const char* utf8;
  ASN1OpenType raw;
  ASN1OBJID type;
};

// A relative distinguished name: a list of Attribute. A Name is a list of Rdn.
struct Rdn {
  _Asn1RTDList attributes;
};

struct Time {
  uint8_t generalized;  // 1: GeneralizedTime, 0: UTCTime
  ASN1TimeFields fields;
};

struct Extension {
  uint8_t critical;
  ASN1DynOctStr value;
  ASN1OBJID id;
};

struct TbsCertificate {
  int32_t version;  // 0 for v1, which DER leaves out
  ASN1BigNumber serial;
  AlgorithmId signature;
  _Asn1RTDList issuer;  // of Rdn
  Time notBefore, notAfter;
  _Asn1RTDList subject;  // of Rdn
  AlgorithmId keyAlgorithm;
  ASN1DynBitStr subjectPublicKey;
  uint8_t hasIssuerUid, hasSubjectUid, hasExtensions;
  ASN1DynBitStr issuerUid, subjectUid;
  _Asn1RTDList extensions;  // of Extension
  // Where the issuer and subject names lie in the input (offset, whole element), and, when set,
  // their encodings as they stand: EncodeCertificate with namesAsEncoded writes these instead of
  // encoding the names, as OpenSSL does with the encoding an X509_NAME keeps.
  size_t issuerOffset, issuerSize, subjectOffset, subjectSize;
  ASN1OpenType issuerEncoded, subjectEncoded;
};

struct Certificate {
  TbsCertificate tbs;
  AlgorithmId signatureAlgorithm;
  ASN1DynBitStr signature;
};

// The pieces of a certificate that the CRL reader shares. Each returns 0 or a negative status.
int DecodeAlgorithmId(ASN1Decoder* dec, AlgorithmId* out);
int EncodeAlgorithmId(ASN1Encoder* enc, const AlgorithmId& in);
// A Name into a list of Rdn, its strings as UTF-8 text.
int DecodeName(ASN1Decoder* dec, _Asn1RTDList* out);
int EncodeName(ASN1Encoder* enc, const _Asn1RTDList& in);
int DecodeTime(ASN1Decoder* dec, Time* out);
int EncodeTime(ASN1Encoder* enc, const Time& in);
int DecodeExtensions(ASN1Decoder* dec, _Asn1RTDList* out);
int EncodeExtensions(ASN1Encoder* enc, const _Asn1RTDList& in);

// The whole certificate, the decoder's next element (DER mode for the byte-exact round trip).
// *out must be zeroed before.
int DecodeCertificate(ASN1Decoder* dec, Certificate* out);
int EncodeCertificate(ASN1Encoder* enc, const Certificate& in, bool namesAsEncoded = false);

}  // namespace bench

#endif  // BRENNIC_BENCH_CODEC_CERTIFICATE_H
