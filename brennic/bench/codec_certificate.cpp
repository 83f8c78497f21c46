// The certificate's typed decoding and encoding on the codec's typed functions.
#include "codec_certificate.h"

#include <cstring>
#include <string>
#include <vector>

namespace bench {
namespace {

// The universal SEQUENCE tag, used for every plain SEQUENCE entered or started in this file.
const ASN1TagWord kSequence = ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE);

// Runs the steps in order while they succeed; the first failure is the result.
#define TRY(expr)                     \
  do {                                \
    const int status_ = (expr);       \
    if (status_ != 0) return status_; \
  } while (0)

// The eight universal string types read as text. An attribute value of any other type is kept raw.
bool IsStringTag(uint32_t tag) {
  switch (tag) {
    case ASN1_TAG_UTF8_STRING:
    case ASN1_TAG_PRINTABLE_STRING:
    case ASN1_TAG_IA5_STRING:
    case ASN1_TAG_NUMERIC_STRING:
    case ASN1_TAG_VISIBLE_STRING:
    case ASN1_TAG_T61_STRING:
    case ASN1_TAG_BMP_STRING:
    case ASN1_TAG_UNIVERSAL_STRING:
      return true;
    default:
      return false;
  }
}

int DecodeAttributeValue(ASN1Decoder* dec, Attribute* a) {
  ASN1Element el;
  // Peeks at the next element to choose the path; both branches then read that same element.
  TRY(rtDecPeek(dec, &el));
  if (el.tagClass != ASN1_CLASS_UNIVERSAL || !IsStringTag(el.tagNumber)) {
    // stringTag 0 marks a raw value. EncodeAttribute tests for it to write the value back with
    // rtEncOpenType.
    a->stringTag = 0;
    return rtDecOpenType(dec, &a->raw);
  }
  int type = 0;
  TRY(rtDecTextUTF8(dec, &a->utf8, &type));
  // The original string type is kept, so EncodeText can write the value back as that type.
  a->stringTag = static_cast<uint32_t>(type);
  // The length comes from strlen, which relies on decoded text containing no NUL.
  a->utf8Length = static_cast<uint32_t>(std::strlen(a->utf8));
  return 0;
}

// The characters of UTF-8 text (as rtDecTextUTF8 gives it: valid, no NUL); false for text that
// is not.
bool Characters(const char* utf8, size_t length, std::vector<uint32_t>* out) {
  out->clear();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8);
  size_t i = 0;
  while (i < length) {
    // At most 6 bytes are offered, fewer near the end, so decoding never passes length. count
    // comes back as the bytes used, for example 2 for a two-byte character, and i advances by it.
    int32_t count = static_cast<int32_t>(length - i > 6 ? 6 : length - i);
    const int32_t c = rtUTF8DecodeChar(nullptr, p + i, &count);
    // A negative result means invalid UTF-8. EncodeText then returns ASN1STAT_BAD_UTF8.
    if (c < 0) return false;
    out->push_back(static_cast<uint32_t>(c));
    i += static_cast<size_t>(count);
  }
  return true;
}

// A string written back in its type from UTF-8: T61String as Latin-1, BMPString as UTF-16,
// UniversalString as characters; the other types carry the text as it stands.
int EncodeText(ASN1Encoder* enc, const Attribute& a) {
  // BMPString and UniversalString always need conversion from UTF-8. The other types start out
  // written as stored.
  bool asIs = a.stringTag != ASN1_TAG_BMP_STRING && a.stringTag != ASN1_TAG_UNIVERSAL_STRING;
  if (a.stringTag == ASN1_TAG_T61_STRING) {  // as it stands when it is ASCII
    // T61String stays as stored only if every byte is below 0x80. One byte at or above 0x80 sends
    // the whole string through the Latin-1 path.
    for (uint32_t i = 0; i < a.utf8Length && asIs; ++i)
      asIs = static_cast<uint8_t>(a.utf8[i]) < 0x80;
  }
  if (asIs) return rtEncCharStr(enc, ASN1_TAG_DEFAULT, static_cast<int>(a.stringTag), a.utf8);
  std::vector<uint32_t> chars;
  if (!Characters(a.utf8, a.utf8Length, &chars)) return ASN1STAT_BAD_UTF8;
  if (a.stringTag == ASN1_TAG_UNIVERSAL_STRING) {
    Asn132BitCharString s = {static_cast<uint32_t>(chars.size()), chars.data()};
    return rtEncUnivStr(enc, ASN1_TAG_DEFAULT, &s);
  }
  if (a.stringTag == ASN1_TAG_BMP_STRING) {
    std::vector<ASN1WCHAR> units;
    for (uint32_t c : chars) {
      if (c >= 0x10000) {
        // Characters above U+FFFF become surrogate pairs. For example, 0x1F600 - 0x10000 = 0xF600,
        // whose top ten bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
        units.push_back(static_cast<ASN1WCHAR>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<ASN1WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<ASN1WCHAR>(c));
      }
    }
    Asn116BitCharString s = {static_cast<uint32_t>(units.size()), units.data()};
    return rtEncBMPStr(enc, ASN1_TAG_DEFAULT, &s);
  }
  std::string latin1;
  for (uint32_t c : chars) {
    // A character above 0xFF has no Latin-1 form, so encoding stops with ASN1STAT_BAD_VALUE.
    if (c > 0xFF) return ASN1STAT_BAD_VALUE;
    latin1.push_back(static_cast<char>(c));
  }
  return rtEncCharStr(enc, ASN1_TAG_DEFAULT, ASN1_TAG_T61_STRING, latin1.c_str());
}

// An rtDecSeqOf callback: elem is a slot of sizeof(Attribute) bytes and the last argument is
// unused. It reads SEQUENCE { OID, value } and leaves it through the outer decoder.
int DecodeAttribute(ASN1Decoder* dec, void* elem, void*) {
  Attribute* a = static_cast<Attribute*>(elem);
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(rtDecObjId(&seq, ASN1_TAG_DEFAULT, &a->type));
  TRY(DecodeAttributeValue(&seq, a));
  return rtDecLeave(dec, &seq);
}

// Passes 1 where DecodeName passes 0, and EncodeRdn passes the same 1, so decoder and encoder must
// change together.
int DecodeRdn(ASN1Decoder* dec, void* elem, void*) {
  Rdn* rdn = static_cast<Rdn*>(elem);
  return rtDecSeqOf(dec, ASN1_TAG_DEFAULT, 1, sizeof(Attribute), DecodeAttribute, nullptr,
                    &rdn->attributes);
}

// Mirrors DecodeAttribute. rtEncStart opens the SEQUENCE and rtEncEnd closes it, so on success
// every start has its end.
int EncodeAttribute(ASN1Encoder* enc, const void* elem, void*) {
  const Attribute* a = static_cast<const Attribute*>(elem);
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &a->type));
  if (a->stringTag == 0) {
    TRY(rtEncOpenType(enc, &a->raw));
  } else {
    TRY(EncodeText(enc, *a));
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
  // The result is 1 if a BOOLEAN is next, 0 if it is absent (critical keeps its prior value), or a
  // negative status, which is returned.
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
  // Only TRUE is written, so FALSE never appears, as DER requires. A BER input with an explicit
  // FALSE re-encodes without it.
  if (e->critical) TRY(rtEncBool(enc, ASN1_TAG_DEFAULT, 1));
  TRY(rtEncOctStr(enc, ASN1_TAG_DEFAULT, &e->value));
  return rtEncEnd(enc);
}

// Reads SEQUENCE { AlgorithmIdentifier, BIT STRING } into the key fields of tbs.
int DecodeSubjectPublicKeyInfo(ASN1Decoder* dec, TbsCertificate* tbs) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(DecodeAlgorithmId(&seq, &tbs->keyAlgorithm));
  TRY(rtDecBitStr(&seq, ASN1_TAG_DEFAULT, &tbs->subjectPublicKey));
  return rtDecLeave(dec, &seq);
}

// Present when the level's next element carries the tag: 1, 0, or a negative status.
int Next(ASN1Decoder* dec, ASN1TagWord tag) { return rtDecPeekTag(dec, tag); }

int DecodeTbs(ASN1Decoder* dec, TbsCertificate* tbs) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  // The version exists only when the first element carries context tag [0].
  int present = Next(&seq, ASN1_CTX_TAG(0));
  if (present < 0) return present;
  if (present) {
    ASN1Decoder version;
    // [0] is an explicit wrapper around the INTEGER, so it is entered, read and left as its own
    // level.
    TRY(rtDecEnterExplicit(&seq, ASN1_CTX_TAG(0), &version));
    TRY(rtDecInt32(&version, ASN1_TAG_DEFAULT, &tbs->version));
    TRY(rtDecLeave(&seq, &version));
    // The default, v1, is left out in DER.
    if (tbs->version == 0 && rtDecMode(dec) == ASN1_DER) return ASN1STAT_BAD_ENCODING;
  }
  TRY(rtDecBigInt(&seq, ASN1_TAG_DEFAULT, &tbs->serial));
  TRY(DecodeAlgorithmId(&seq, &tbs->signature));
  ASN1Element name;
  // Peeking before DecodeName records where the issuer's whole element starts and its full size,
  // header plus content. For example, a 2-byte header and length 100 give 102.
  TRY(rtDecPeek(&seq, &name));
  tbs->issuerOffset = name.offset;
  tbs->issuerSize = name.headerLength + name.length;
  TRY(DecodeName(&seq, &tbs->issuer));
  ASN1Decoder validity;
  // Validity is a SEQUENCE of two times, notBefore then notAfter, each either UTCTime or
  // GeneralizedTime.
  TRY(rtDecEnterExplicit(&seq, kSequence, &validity));
  TRY(DecodeTime(&validity, &tbs->notBefore));
  TRY(DecodeTime(&validity, &tbs->notAfter));
  TRY(rtDecLeave(&seq, &validity));
  TRY(rtDecPeek(&seq, &name));
  tbs->subjectOffset = name.offset;
  tbs->subjectSize = name.headerLength + name.length;
  TRY(DecodeName(&seq, &tbs->subject));
  TRY(DecodeSubjectPublicKeyInfo(&seq, tbs));
  // Each optional check peeks only at the next element, so [1], [2] and [3] must be tested in this
  // order.
  if ((present = Next(&seq, ASN1_CTX_TAG(1))) < 0) return present;
  if (present) {
    tbs->hasIssuerUid = 1;
    // [1] replaces the BIT STRING's own tag, so it is passed as the tag to rtDecBitStr.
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
    // [3] is an explicit wrapper around the SEQUENCE OF extensions, entered and left around
    // DecodeExtensions.
    TRY(rtDecEnterExplicit(&seq, ASN1_CTX_TAG(3), &extensions));
    TRY(DecodeExtensions(&extensions, &tbs->extensions));
    TRY(rtDecLeave(&seq, &extensions));
  }
  return rtDecLeave(dec, &seq);
}

int EncodeTbs(ASN1Encoder* enc, const TbsCertificate& tbs, bool namesAsEncoded) {
  TRY(rtEncStart(enc, kSequence));
  // Version 0 (v1) is left out, matching the decoder, which refuses an explicit 0 under DER.
  if (tbs.version != 0) {
    TRY(rtEncStart(enc, ASN1_CTX_TAG(0)));
    TRY(rtEncInt32(enc, ASN1_TAG_DEFAULT, tbs.version));
    TRY(rtEncEnd(enc));
  }
  TRY(rtEncBigInt(enc, ASN1_TAG_DEFAULT, &tbs.serial));
  TRY(EncodeAlgorithmId(enc, tbs.signature));
  // With namesAsEncoded true, the stored issuerEncoded bytes are written as they stand. With
  // false, the name is re-encoded from the decoded RDN lists.
  TRY(namesAsEncoded ? rtEncOpenType(enc, &tbs.issuerEncoded) : EncodeName(enc, tbs.issuer));
  TRY(rtEncStart(enc, kSequence));
  TRY(EncodeTime(enc, tbs.notBefore));
  TRY(EncodeTime(enc, tbs.notAfter));
  TRY(rtEncEnd(enc));
  TRY(namesAsEncoded ? rtEncOpenType(enc, &tbs.subjectEncoded) : EncodeName(enc, tbs.subject));
  TRY(rtEncStart(enc, kSequence));
  TRY(EncodeAlgorithmId(enc, tbs.keyAlgorithm));
  TRY(rtEncBitStr(enc, ASN1_TAG_DEFAULT, &tbs.subjectPublicKey));
  TRY(rtEncEnd(enc));
  // The unique IDs and extensions are written only when their has-flags are set, keeping the [1],
  // [2], [3] order the decoder expects.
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
  // Parameters are optional: they are read as one open type only when content remains. Otherwise
  // out->parameters is not touched.
  if (!rtDecAtEnd(&seq)) TRY(rtDecOpenType(&seq, &out->parameters));
  return rtDecLeave(dec, &seq);
}

int EncodeAlgorithmId(ASN1Encoder* enc, const AlgorithmId& in) {
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &in.algorithm));
  // Parameters are written only when their length is nonzero, so absent parameters stay absent
  // provided that length is zero.
  if (in.parameters.length != 0) TRY(rtEncOpenType(enc, &in.parameters));
  return rtEncEnd(enc);
}

// A SEQUENCE OF RDNs: rtDecSeqOf gives DecodeRdn one sizeof(Rdn) slot per element and links it
// into out.
int DecodeName(ASN1Decoder* dec, _Asn1RTDList* out) {
  return rtDecSeqOf(dec, ASN1_TAG_DEFAULT, 0, sizeof(Rdn), DecodeRdn, nullptr, out);
}

int EncodeName(ASN1Encoder* enc, const _Asn1RTDList& in) {
  return rtEncSeqOf(enc, ASN1_TAG_DEFAULT, 0, &in, EncodeRdn, nullptr);
}

int DecodeTime(ASN1Decoder* dec, Time* out) {
  // A UTCTime tag selects the UTC decoder; any other element is handed to the GeneralizedTime
  // decoder.
  const int utc = rtDecPeekTag(dec, ASN1_UNIV_TAG(ASN1_TAG_UTC_TIME));
  if (utc < 0) return utc;
  // generalized records the form read, so EncodeTime writes the same type back.
  out->generalized = utc ? 0 : 1;
  return utc ? rtDecUTCTime(dec, ASN1_TAG_DEFAULT, &out->fields, nullptr)
             : rtDecGeneralizedTime(dec, ASN1_TAG_DEFAULT, &out->fields, nullptr);
}

int EncodeTime(ASN1Encoder* enc, const Time& in) {
  return in.generalized ? rtEncGeneralizedTime(enc, ASN1_TAG_DEFAULT, &in.fields)
                        : rtEncUTCTime(enc, ASN1_TAG_DEFAULT, &in.fields);
}

// SEQUENCE OF Extension, each slot sizeof(Extension) bytes filled by DecodeExtension.
int DecodeExtensions(ASN1Decoder* dec, _Asn1RTDList* out) {
  return rtDecSeqOf(dec, ASN1_TAG_DEFAULT, 0, sizeof(Extension), DecodeExtension, nullptr, out);
}

int EncodeExtensions(ASN1Encoder* enc, const _Asn1RTDList& in) {
  return rtEncSeqOf(enc, ASN1_TAG_DEFAULT, 0, &in, EncodeExtension, nullptr);
}

// The outer SEQUENCE { tbsCertificate, signatureAlgorithm, signature BIT STRING }. Each step must
// succeed in order, and the first failing status is returned.
int DecodeCertificate(ASN1Decoder* dec, Certificate* out) {
  ASN1Decoder seq;
  TRY(rtDecEnterExplicit(dec, kSequence, &seq));
  TRY(DecodeTbs(&seq, &out->tbs));
  TRY(DecodeAlgorithmId(&seq, &out->signatureAlgorithm));
  TRY(rtDecBitStr(&seq, ASN1_TAG_DEFAULT, &out->signature));
  return rtDecLeave(dec, &seq);
}

// Mirrors DecodeCertificate. namesAsEncoded only affects how EncodeTbs writes the issuer and
// subject.
int EncodeCertificate(ASN1Encoder* enc, const Certificate& in, bool namesAsEncoded) {
  TRY(rtEncStart(enc, kSequence));
  TRY(EncodeTbs(enc, in.tbs, namesAsEncoded));
  TRY(EncodeAlgorithmId(enc, in.signatureAlgorithm));
  TRY(rtEncBitStr(enc, ASN1_TAG_DEFAULT, &in.signature));
  return rtEncEnd(enc);
}

}  // namespace bench
