// The certificate's typed decoding and encoding on the codec's typed functions.
#include "codec_certificate.h"

#include <cstring>

namespace bench {
namespace {

const ASN1TagWord kSequence = ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE);

// Runs the steps in order while they succeed; the first failure is the result.
#define TRY(expr)                     \
  do {                                \
    const int status_ = (expr);       \
    if (status_ != 0) return status_; \
  } while (0)

char* HeapText(ASN1CTXT* ctxt, size_t bytes) {
  if (bytes > 0x7ffffff0u) return nullptr;
  return static_cast<char*>(rtMemHeapAlloc(&ctxt->valueHeap, static_cast<int32_t>(bytes)));
}

// T61String: its octets are taken as Latin-1 (the reading every certificate library gives them),
// so an octet from 80 up becomes a two-octet UTF-8 character.
int T61ToUtf8(ASN1CTXT* ctxt, Attribute* a) {
  const size_t n = std::strlen(a->text);
  size_t high = 0;
  for (size_t i = 0; i < n; ++i) high += static_cast<uint8_t>(a->text[i]) >= 0x80;
  if (high == 0) {
    a->utf8 = a->text;
    a->utf8Length = static_cast<uint32_t>(n);
    return 0;
  }
  char* out = HeapText(ctxt, n + high + 1);
  if (out == nullptr) return ASN1STAT_NO_MEMORY;
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const int w =
        rtUTF8EncodeChar(static_cast<uint8_t>(a->text[i]), reinterpret_cast<uint8_t*>(out + k), 2);
    if (w < 0) return w;
    k += static_cast<size_t>(w);
  }
  out[k] = '\0';
  a->utf8 = out;
  a->utf8Length = static_cast<uint32_t>(k);
  return 0;
}

// BMPString: 16-bit characters of the Basic Multilingual Plane; a surrogate unit is no character.
int BmpToUtf8(ASN1CTXT* ctxt, Attribute* a) {
  const Asn116BitCharString& s = a->bmp;
  for (uint32_t i = 0; i < s.charCount; ++i) {
    if (s.data[i] >= 0xD800 && s.data[i] <= 0xDFFF) return ASN1STAT_BAD_VALUE;
  }
  const size_t room = static_cast<size_t>(s.charCount) * 3;
  char* out = HeapText(ctxt, room + 1);
  if (out == nullptr) return ASN1STAT_NO_MEMORY;
  const int n = rtWCSToUTF8(ctxt, s.data, s.charCount, reinterpret_cast<uint8_t*>(out), room);
  if (n < 0) return n;
  out[n] = '\0';
  a->utf8 = out;
  a->utf8Length = static_cast<uint32_t>(n);
  return 0;
}

// UniversalString: 32-bit characters up to 10FFFF (the decoder checks that), surrogates refused.
int UniversalToUtf8(ASN1CTXT* ctxt, Attribute* a) {
  const Asn132BitCharString& s = a->universal;
  const size_t room = static_cast<size_t>(s.charCount) * 4;
  char* out = HeapText(ctxt, room + 1);
  if (out == nullptr) return ASN1STAT_NO_MEMORY;
  size_t k = 0;
  for (uint32_t i = 0; i < s.charCount; ++i) {
    if (s.data[i] >= 0xD800 && s.data[i] <= 0xDFFF) return ASN1STAT_BAD_VALUE;
    const int w = rtUTF8EncodeChar(s.data[i], reinterpret_cast<uint8_t*>(out + k), 4);
    if (w < 0) return ASN1STAT_BAD_VALUE;
    k += static_cast<size_t>(w);
  }
  out[k] = '\0';
  a->utf8 = out;
  a->utf8Length = static_cast<uint32_t>(k);
  return 0;
}

int DecodeAttributeValue(ASN1Decoder* dec, ASN1CTXT* ctxt, Attribute* a) {
  ASN1Element el;
  TRY(rtDecPeek(dec, &el));
  const uint32_t tag = el.tagClass == ASN1_CLASS_UNIVERSAL ? el.tagNumber : 0;
  switch (tag) {
    case ASN1_TAG_UTF8_STRING:
    case ASN1_TAG_PRINTABLE_STRING:
    case ASN1_TAG_IA5_STRING:
    case ASN1_TAG_NUMERIC_STRING:
    case ASN1_TAG_VISIBLE_STRING:
      a->stringTag = tag;
      TRY(rtDecCharStr(dec, ASN1_TAG_DEFAULT, static_cast<int>(tag), &a->text));
      a->utf8 = a->text;  // UTF-8 (checked) or ASCII already
      a->utf8Length = static_cast<uint32_t>(std::strlen(a->text));
      return 0;
    case ASN1_TAG_T61_STRING:
      a->stringTag = tag;
      TRY(rtDecCharStr(dec, ASN1_TAG_DEFAULT, static_cast<int>(tag), &a->text));
      return T61ToUtf8(ctxt, a);
    case ASN1_TAG_BMP_STRING:
      a->stringTag = tag;
      TRY(rtDecBMPStr(dec, ASN1_TAG_DEFAULT, &a->bmp));
      return BmpToUtf8(ctxt, a);
    case ASN1_TAG_UNIVERSAL_STRING:
      a->stringTag = tag;
      TRY(rtDecUnivStr(dec, ASN1_TAG_DEFAULT, &a->universal));
      return UniversalToUtf8(ctxt, a);
    default:
      a->stringTag = 0;
      return rtDecOpenType(dec, &a->raw);
  }
}

int DecodeAttribute(ASN1Decoder* dec, void* elem, void* arg) {
  Attribute* a = static_cast<Attribute*>(elem);
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(rtDecObjId(&seq, ASN1_TAG_DEFAULT, &a->type));
  TRY(DecodeAttributeValue(&seq, static_cast<ASN1CTXT*>(arg), a));
  return rtDecLeave(dec, &seq);
}

int DecodeRdn(ASN1Decoder* dec, void* elem, void* arg) {
  Rdn* rdn = static_cast<Rdn*>(elem);
  return rtDecSeqOf(dec, ASN1_TAG_DEFAULT, 1, sizeof(Attribute), DecodeAttribute, arg,
                    &rdn->attributes);
}

int EncodeAttribute(ASN1Encoder* enc, const void* elem, void*) {
  const Attribute* a = static_cast<const Attribute*>(elem);
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &a->type));
  switch (a->stringTag) {
    case 0:
      TRY(rtEncOpenType(enc, &a->raw));
      break;
    case ASN1_TAG_BMP_STRING:
      TRY(rtEncBMPStr(enc, ASN1_TAG_DEFAULT, &a->bmp));
      break;
    case ASN1_TAG_UNIVERSAL_STRING:
      TRY(rtEncUnivStr(enc, ASN1_TAG_DEFAULT, &a->universal));
      break;
    default:
      TRY(rtEncCharStr(enc, ASN1_TAG_DEFAULT, static_cast<int>(a->stringTag), a->text));
      break;
  }
  return rtEncEnd(enc);
}

int EncodeRdn(ASN1Encoder* enc, const void* elem, void*) {
  const Rdn* rdn = static_cast<const Rdn*>(elem);
  return rtEncSeqOf(enc, ASN1_TAG_DEFAULT, 1, &rdn->attributes, EncodeAttribute, nullptr);
}

int DecodeExtension(ASN1Decoder* dec, void* elem, void*) {
  Extension* e = static_cast<Extension*>(elem);
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(rtDecObjId(&seq, ASN1_TAG_DEFAULT, &e->id));
  const int critical = rtDecPeekTag(&seq, ASN1_UNIV_TAG(ASN1_TAG_BOOLEAN));
  if (critical < 0) return critical;
  // DER leaves the default (FALSE) out; one written anyway is refused, as DER asks.
  if (critical == 1) {
    TRY(rtDecBool(&seq, ASN1_TAG_DEFAULT, &e->critical));
    if (!e->critical && rtDecMode(dec) == ASN1_DER) return ASN1STAT_BAD_ENCODING;
  }
  TRY(rtDecOctStr(&seq, ASN1_TAG_DEFAULT, &e->value));
  return rtDecLeave(dec, &seq);
}

int EncodeExtension(ASN1Encoder* enc, const void* elem, void*) {
  const Extension* e = static_cast<const Extension*>(elem);
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &e->id));
  if (e->critical) TRY(rtEncBool(enc, ASN1_TAG_DEFAULT, 1));
  TRY(rtEncOctStr(enc, ASN1_TAG_DEFAULT, &e->value));
  return rtEncEnd(enc);
}

int DecodeSubjectPublicKeyInfo(ASN1Decoder* dec, TbsCertificate* tbs) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(DecodeAlgorithmId(&seq, &tbs->keyAlgorithm));
  TRY(rtDecBitStr(&seq, ASN1_TAG_DEFAULT, &tbs->subjectPublicKey));
  return rtDecLeave(dec, &seq);
}

// Present when the level's next element carries the tag: 1, 0, or a negative status.
int Next(ASN1Decoder* dec, ASN1TagWord tag) { return rtDecPeekTag(dec, tag); }

int DecodeTbs(ASN1Decoder* dec, ASN1CTXT* ctxt, TbsCertificate* tbs) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  int present = Next(&seq, ASN1_CTX_TAG(0));
  if (present < 0) return present;
  if (present) {
    ASN1Decoder version;
    TRY(rtDecEnterExplicit(&seq, ASN1_CTX_TAG(0), &version));
    TRY(rtDecInt32(&version, ASN1_TAG_DEFAULT, &tbs->version));
    TRY(rtDecLeave(&seq, &version));
    // The default, v1, is left out in DER.
    if (tbs->version == 0 && rtDecMode(dec) == ASN1_DER) return ASN1STAT_BAD_ENCODING;
  }
  TRY(rtDecBigInt(&seq, ASN1_TAG_DEFAULT, &tbs->serial));
  TRY(DecodeAlgorithmId(&seq, &tbs->signature));
  TRY(DecodeName(&seq, ctxt, &tbs->issuer));
  ASN1Decoder validity;
  TRY(rtDecEnterExplicit(&seq, kSequence, &validity));
  TRY(DecodeTime(&validity, &tbs->notBefore));
  TRY(DecodeTime(&validity, &tbs->notAfter));
  TRY(rtDecLeave(&seq, &validity));
  TRY(DecodeName(&seq, ctxt, &tbs->subject));
  TRY(DecodeSubjectPublicKeyInfo(&seq, tbs));
  if ((present = Next(&seq, ASN1_CTX_TAG(1))) < 0) return present;
  if (present) {
    tbs->hasIssuerUid = 1;
    TRY(rtDecBitStr(&seq, ASN1_CTX_TAG(1), &tbs->issuerUid));
  }
  if ((present = Next(&seq, ASN1_CTX_TAG(2))) < 0) return present;
  if (present) {
    tbs->hasSubjectUid = 1;
    TRY(rtDecBitStr(&seq, ASN1_CTX_TAG(2), &tbs->subjectUid));
  }
  if ((present = Next(&seq, ASN1_CTX_TAG(3))) < 0) return present;
  if (present) {
    ASN1Decoder extensions;
    tbs->hasExtensions = 1;
    TRY(rtDecEnterExplicit(&seq, ASN1_CTX_TAG(3), &extensions));
    TRY(DecodeExtensions(&extensions, &tbs->extensions));
    TRY(rtDecLeave(&seq, &extensions));
  }
  return rtDecLeave(dec, &seq);
}

int EncodeTbs(ASN1Encoder* enc, const TbsCertificate& tbs) {
  TRY(rtEncStart(enc, kSequence));
  if (tbs.version != 0) {
    TRY(rtEncStart(enc, ASN1_CTX_TAG(0)));
    TRY(rtEncInt32(enc, ASN1_TAG_DEFAULT, tbs.version));
    TRY(rtEncEnd(enc));
  }
  TRY(rtEncBigInt(enc, ASN1_TAG_DEFAULT, &tbs.serial));
  TRY(EncodeAlgorithmId(enc, tbs.signature));
  TRY(EncodeName(enc, tbs.issuer));
  TRY(rtEncStart(enc, kSequence));
  TRY(EncodeTime(enc, tbs.notBefore));
  TRY(EncodeTime(enc, tbs.notAfter));
  TRY(rtEncEnd(enc));
  TRY(EncodeName(enc, tbs.subject));
  TRY(rtEncStart(enc, kSequence));
  TRY(EncodeAlgorithmId(enc, tbs.keyAlgorithm));
  TRY(rtEncBitStr(enc, ASN1_TAG_DEFAULT, &tbs.subjectPublicKey));
  TRY(rtEncEnd(enc));
  if (tbs.hasIssuerUid) TRY(rtEncBitStr(enc, ASN1_CTX_TAG(1), &tbs.issuerUid));
  if (tbs.hasSubjectUid) TRY(rtEncBitStr(enc, ASN1_CTX_TAG(2), &tbs.subjectUid));
  if (tbs.hasExtensions) {
    TRY(rtEncStart(enc, ASN1_CTX_TAG(3)));
    TRY(EncodeExtensions(enc, tbs.extensions));
    TRY(rtEncEnd(enc));
  }
  return rtEncEnd(enc);
}

}  // namespace

int DecodeAlgorithmId(ASN1Decoder* dec, AlgorithmId* out) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(rtDecObjId(&seq, ASN1_TAG_DEFAULT, &out->algorithm));
  if (!rtDecAtEnd(&seq)) TRY(rtDecOpenType(&seq, &out->parameters));
  return rtDecLeave(dec, &seq);
}

int EncodeAlgorithmId(ASN1Encoder* enc, const AlgorithmId& in) {
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &in.algorithm));
  if (in.parameters.length != 0) TRY(rtEncOpenType(enc, &in.parameters));
  return rtEncEnd(enc);
}

int DecodeName(ASN1Decoder* dec, ASN1CTXT* ctxt, _Asn1RTDList* out) {
  return rtDecSeqOf(dec, ASN1_TAG_DEFAULT, 0, sizeof(Rdn), DecodeRdn, ctxt, out);
}

int EncodeName(ASN1Encoder* enc, const _Asn1RTDList& in) {
  return rtEncSeqOf(enc, ASN1_TAG_DEFAULT, 0, &in, EncodeRdn, nullptr);
}

int DecodeTime(ASN1Decoder* dec, Time* out) {
  const int utc = rtDecPeekTag(dec, ASN1_UNIV_TAG(ASN1_TAG_UTC_TIME));
  if (utc < 0) return utc;
  out->generalized = utc ? 0 : 1;
  return utc ? rtDecUTCTime(dec, ASN1_TAG_DEFAULT, &out->fields, nullptr)
             : rtDecGeneralizedTime(dec, ASN1_TAG_DEFAULT, &out->fields, nullptr);
}

int EncodeTime(ASN1Encoder* enc, const Time& in) {
  return in.generalized ? rtEncGeneralizedTime(enc, ASN1_TAG_DEFAULT, &in.fields)
                        : rtEncUTCTime(enc, ASN1_TAG_DEFAULT, &in.fields);
}

int DecodeExtensions(ASN1Decoder* dec, _Asn1RTDList* out) {
  return rtDecSeqOf(dec, ASN1_TAG_DEFAULT, 0, sizeof(Extension), DecodeExtension, nullptr, out);
}

int EncodeExtensions(ASN1Encoder* enc, const _Asn1RTDList& in) {
  return rtEncSeqOf(enc, ASN1_TAG_DEFAULT, 0, &in, EncodeExtension, nullptr);
}

int DecodeCertificate(ASN1Decoder* dec, ASN1CTXT* ctxt, Certificate* out) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(DecodeTbs(&seq, ctxt, &out->tbs));
  TRY(DecodeAlgorithmId(&seq, &out->signatureAlgorithm));
  TRY(rtDecBitStr(&seq, ASN1_TAG_DEFAULT, &out->signature));
  return rtDecLeave(dec, &seq);
}

int EncodeCertificate(ASN1Encoder* enc, const Certificate& in) {
  TRY(rtEncStart(enc, kSequence));
  TRY(EncodeTbs(enc, in.tbs));
  TRY(EncodeAlgorithmId(enc, in.signatureAlgorithm));
  TRY(rtEncBitStr(enc, ASN1_TAG_DEFAULT, &in.signature));
  return rtEncEnd(enc);
}

}  // namespace bench
