#include "cert_model.h"

#include <brennic/asn1bigint.h>
#include <brennic/asn1bitstr.h>
#include <brennic/asn1charstr.h>
#include <brennic/asn1codec.h>
#include <brennic/asn1codecvalues.h>
#include <brennic/asn1oid.h>
#include <brennic/asn1status.h>
#include <brennic/asn1time.h>

#include <cstring>

namespace certinfo {

namespace {

constexpr size_t kMaxSerialBytes = 128;
constexpr char kHex[] = "0123456789abcdef";
constexpr ASN1TagWord kSequence = ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE);
constexpr ASN1TagWord kSet = ASN1_UNIV_TAG(ASN1_TAG_SET);
constexpr ASN1TagWord kInteger = ASN1_UNIV_TAG(ASN1_TAG_INTEGER);
constexpr ASN1TagWord kBoolean = ASN1_UNIV_TAG(ASN1_TAG_BOOLEAN);

bool Fail(DecodeError* err, size_t offset, std::string message) {
  err->offset = offset;
  err->message = std::move(message);
  return false;
}

// A cursor of the codec and where the bytes its source reads stand in the caller's data.
struct In {
  ASN1Decoder* d;
  const uint8_t* bytes;  // the source's bytes: element offsets count from bytes[0]
  size_t base;           // offset of bytes[0] in the caller's data
  In At(ASN1Decoder* child) const { return In{child, bytes, base}; }
};

// True for status 0; otherwise records the failure at the codec's offset, named after what was
// being read.
bool Ok(const In& in, int status, const char* what, DecodeError* err) {
  if (status == 0) return true;
  return Fail(err, in.base + rtDecErrorOffset(in.d),
              std::string(what) + ": " + rtErrStatusText(status));
}

// Leaves a constructed element; what is left in it is a fault of that element.
bool Leave(const In& parent, ASN1Decoder* child, const char* what, DecodeError* err) {
  const int status = rtDecLeave(parent.d, child);
  if (status == ASN1STAT_BAD_LENGTH) {
    return Fail(err, parent.base + rtDecErrorOffset(parent.d),
                std::string(what) + ": more after its last component");
  }
  return Ok(parent, status, what, err);
}

// A decoder in DER mode over bytes that stand at `base` in the caller's data: the input from
// the certificate's first byte, or the bytes of an element read again on their own. Its source
// goes back to the context's heap with it, so nothing of it stays behind.
class Source {
 public:
  Source(ASN1CTXT* ctxt, const uint8_t* bytes, size_t size, size_t base)
      : bytes_(bytes), base_(base), status_(rtDecInit(&top_, ctxt, bytes, size, ASN1_DER)) {}
  ~Source() { rtDecEnd(&top_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int status() const { return status_; }
  In top() { return In{&top_, bytes_, base_}; }

 private:
  ASN1Decoder top_;
  const uint8_t* bytes_;
  size_t base_;
  int status_;
};

// An element taken whole (rtDecRawElement): its header, its bytes and where they stand.
struct Raw {
  uint8_t tagClass = ASN1_CLASS_UNIVERSAL;
  bool constructed = false;
  uint32_t number = 0;
  size_t offset = 0;  // of the identifier, in the caller's data
  size_t contentsOffset = 0;
  const uint8_t* element = nullptr;  // identifier, length and contents
  size_t elementLength = 0;
  const uint8_t* contents = nullptr;
  size_t length = 0;
};

// Reads the next element whole (when `tag` is not ASN1_TAG_DEFAULT, it must be a constructed
// element of that tag); in DER mode the codec checks it as DER, down to its innermost elements.
bool TakeRaw(const In& in, const char* what, Raw* out, DecodeError* err,
             ASN1TagWord tag = ASN1_TAG_DEFAULT) {
  ASN1Element el;
  const uint8_t* p = nullptr;
  size_t n = 0;
  const int status =
      tag == ASN1_TAG_DEFAULT ? rtDecNext(in.d, &el) : rtDecExpect(in.d, tag, 1, &el);
  if (!Ok(in, status, what, err) || !Ok(in, rtDecRawElement(in.d, &el, &p, &n), what, err)) {
    return false;
  }
  out->tagClass = el.tagClass;
  out->constructed = el.constructed != 0;
  out->number = el.tagNumber;
  out->offset = in.base + el.offset;
  out->contentsOffset = out->offset + el.headerLength;
  out->element = p;
  out->elementLength = n;
  out->contents = p + el.headerLength;
  out->length = el.length;
  return true;
}

bool OidText(const ASN1OBJID& oid, std::string* out) {
  out->resize(rtOidToStrLen(&oid) + 1);
  if (!rtOidToStr(&oid, &(*out)[0], out->size())) return false;
  out->pop_back();
  return true;
}

// The next element as an OBJECT IDENTIFIER (tag: ASN1_TAG_DEFAULT or an implicit one), dotted.
bool Oid(const In& in, ASN1TagWord tag, const char* what, std::string* out, DecodeError* err) {
  ASN1OBJID oid;
  if (!Ok(in, rtDecObjId(in.d, tag, &oid), what, err)) return false;
  if (!OidText(oid, out)) {
    return Fail(err, in.base + rtDecErrorOffset(in.d),
                std::string(what) + ": not writable as text");
  }
  return true;
}

bool IsSurrogate(uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

// Units 0..0xFFFF (no surrogates) to UTF-8 through the library's 16-bit writer.
bool WideToUtf8(const std::vector<ASN1WCHAR>& units, std::string* out) {
  out->resize(units.size() * 3);
  if (units.empty()) return true;
  const int n = rtWCSToUTF8(nullptr, units.data(), units.size(),
                            reinterpret_cast<uint8_t*>(&(*out)[0]), out->size());
  if (n < 0) return false;
  out->resize(static_cast<size_t>(n));
  return true;
}

bool CheckUtf8(ASN1CTXT* ctxt, const Raw& tlv, std::string* out, DecodeError* err) {
  const uint8_t* p = tlv.contents;
  size_t i = 0;
  while (i < tlv.length) {
    const size_t left = tlv.length - i;
    int32_t count = left > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(left);
    const int32_t v = rtUTF8DecodeChar(ctxt, p + i, &count);
    if (v < 0 || rtUTF8CharSize(static_cast<uint32_t>(v)) != count ||
        static_cast<uint32_t>(v) > 0x10FFFF || IsSurrogate(static_cast<uint32_t>(v))) {
      return Fail(err, tlv.contentsOffset + i, "invalid UTF-8 in UTF8String");
    }
    i += static_cast<size_t>(count);
  }
  out->assign(reinterpret_cast<const char*>(p), tlv.length);
  return true;
}

bool BmpToUtf8(const Raw& tlv, std::string* out, DecodeError* err) {
  if (tlv.length % 2 != 0) return Fail(err, tlv.offset, "BMPString of odd length");
  std::vector<ASN1WCHAR> units(tlv.length / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = (uint32_t{tlv.contents[2 * i]} << 8) | tlv.contents[2 * i + 1];
    if (IsSurrogate(u)) return Fail(err, tlv.contentsOffset + 2 * i, "surrogate unit in BMPString");
    units[i] = static_cast<ASN1WCHAR>(u);
  }
  if (!WideToUtf8(units, out)) return Fail(err, tlv.offset, "BMPString not convertible");
  return true;
}

bool UniversalToUtf8(const Raw& tlv, std::string* out, DecodeError* err) {
  if (tlv.length % 4 != 0) {
    return Fail(err, tlv.offset, "UniversalString length not a multiple of 4");
  }
  out->clear();
  out->reserve(tlv.length);
  for (size_t i = 0; i < tlv.length; i += 4) {
    const uint8_t* c = tlv.contents + i;
    const uint32_t v =
        (uint32_t{c[0]} << 24) | (uint32_t{c[1]} << 16) | (uint32_t{c[2]} << 8) | c[3];
    uint8_t buf[6];
    const int n = v > 0x10FFFF || IsSurrogate(v) ? -1 : rtUTF8EncodeChar(v, buf, sizeof buf);
    if (n < 0) return Fail(err, tlv.contentsOffset + i, "UniversalString value is not a character");
    out->append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return true;
}

bool EightBitToUtf8(const Raw& tlv, std::string* out, DecodeError* err) {
  bool ascii = true;
  for (size_t i = 0; i < tlv.length && ascii; ++i) ascii = tlv.contents[i] < 0x80;
  if (ascii) {
    out->assign(reinterpret_cast<const char*>(tlv.contents), tlv.length);
    return true;
  }
  std::vector<ASN1WCHAR> units(tlv.contents, tlv.contents + tlv.length);
  if (!WideToUtf8(units, out)) return Fail(err, tlv.offset, "string not convertible");
  return true;
}

void HexOfElement(const Raw& tlv, std::string* out) {
  out->assign(1, '#');
  out->reserve(1 + 2 * tlv.elementLength);
  for (size_t i = 0; i < tlv.elementLength; ++i) {
    out->push_back(kHex[tlv.element[i] >> 4]);
    out->push_back(kHex[tlv.element[i] & 15]);
  }
}

// The UTF-8 text of a name attribute's value (see the model's header).
bool NameValue(ASN1CTXT* ctxt, const Raw& tlv, std::string* out, DecodeError* err) {
  if (tlv.tagClass == ASN1_CLASS_UNIVERSAL && !tlv.constructed) {
    switch (tlv.number) {
      case ASN1_TAG_UTF8_STRING:
        return CheckUtf8(ctxt, tlv, out, err);
      case ASN1_TAG_BMP_STRING:
        return BmpToUtf8(tlv, out, err);
      case ASN1_TAG_UNIVERSAL_STRING:
        return UniversalToUtf8(tlv, out, err);
      case ASN1_TAG_PRINTABLE_STRING:
      case ASN1_TAG_IA5_STRING:
      case ASN1_TAG_T61_STRING:
      case ASN1_TAG_NUMERIC_STRING:
      case ASN1_TAG_VISIBLE_STRING:
        return EightBitToUtf8(tlv, out, err);
      default:
        break;
    }
  }
  HexOfElement(tlv, out);
  return true;
}

bool Attribute(ASN1CTXT* ctxt, const In& in, NameAttribute* out, DecodeError* err) {
  ASN1Decoder atv;
  Raw value;
  if (!Ok(in, rtDecEnterExplicit(in.d, kSequence, &atv), "attribute", err) ||
      !Oid(in.At(&atv), ASN1_TAG_DEFAULT, "attribute type", &out->oid, err) ||
      !TakeRaw(in.At(&atv), "attribute value", &value, err) || !Leave(in, &atv, "attribute", err)) {
    return false;
  }
  return NameValue(ctxt, value, &out->text, err);
}

// A Name: the SEQUENCE OF relative distinguished names that is the next element. The codec
// checks it whole first, the DER order of every RDN's attributes included (taken whole on its
// own, a SET's own elements are not checked for order, only the SETs within it); then its bytes
// are read again on their own.
bool Name(ASN1CTXT* ctxt, const In& in, const char* what, std::vector<NameAttribute>* out,
          DecodeError* err) {
  out->clear();
  Raw name;
  if (!TakeRaw(in, what, &name, err, kSequence)) return false;
  Source source(ctxt, name.element, name.elementLength, name.offset);
  const In top = source.top();
  ASN1Decoder rdns;
  if (!Ok(top, source.status(), what, err) ||
      !Ok(top, rtDecEnterExplicit(top.d, kSequence, &rdns), what, err)) {
    return false;
  }
  while (!rtDecAtEnd(&rdns)) {
    ASN1Decoder set;
    if (!Ok(top.At(&rdns), rtDecEnterExplicit(&rdns, kSet, &set), "relative distinguished name",
            err)) {
      return false;
    }
    bool first = true;
    while (!rtDecAtEnd(&set)) {
      NameAttribute a;
      if (!Attribute(ctxt, top.At(&set), &a, err)) return false;
      a.sameRdn = !first;
      first = false;
      out->push_back(std::move(a));
    }
    if (!Leave(top.At(&rdns), &set, "relative distinguished name", err)) return false;
  }
  return Leave(top, &rdns, what, err);
}

// Bits of a non-negative INTEGER's contents, leading zero bits not counted; 0 for a negative
// one or an empty one.
uint32_t IntegerBits(const uint8_t* contents, size_t length) {
  if (length == 0 || (contents[0] & 0x80)) return 0;
  size_t i = 0;
  while (i < length && contents[i] == 0) ++i;
  if (i == length) return 0;
  if (length - i > 0x0fffffff) return 0;
  uint32_t bits = static_cast<uint32_t>(8 * (length - i - 1));
  for (uint8_t b = contents[i]; b != 0; b >>= 1) ++bits;
  return bits;
}

// The bits of the INTEGER that is the next element; 0 when it is none.
uint32_t NextIntegerBits(ASN1Decoder* d) {
  ASN1Element el;
  const uint8_t* p = nullptr;
  size_t n = 0;
  if (rtDecExpect(d, kInteger, 0, &el) != 0 || rtDecRawElement(d, &el, &p, &n) != 0) return 0;
  return IntegerBits(p + el.headerLength, el.length);
}

// The bits of the first INTEGER of the SEQUENCE that is the next element.
uint32_t FirstIntegerBits(ASN1Decoder* d) {
  ASN1Decoder seq;
  if (rtDecEnterExplicit(d, kSequence, &seq) != 0) return 0;
  return NextIntegerBits(&seq);
}

struct NamedCurve {
  const char* oid;
  uint32_t orderBits;
};

// Named curves and the bits of their group order, which OpenSSL gives as the key's size.
const NamedCurve kCurves[] = {
    {"1.2.840.10045.3.1.7", 256},    // prime256v1
    {"1.3.132.0.34", 384},           // secp384r1
    {"1.3.132.0.35", 521},           // secp521r1
    {"1.3.132.0.33", 224},           // secp224r1
    {"1.2.840.10045.3.1.1", 192},    // prime192v1
    {"1.3.132.0.10", 256},           // secp256k1
    {"1.3.36.3.3.2.8.1.1.1", 160},   // brainpoolP160r1
    {"1.3.36.3.3.2.8.1.1.3", 192},   // brainpoolP192r1
    {"1.3.36.3.3.2.8.1.1.5", 224},   // brainpoolP224r1
    {"1.3.36.3.3.2.8.1.1.7", 256},   // brainpoolP256r1
    {"1.3.36.3.3.2.8.1.1.9", 320},   // brainpoolP320r1
    {"1.3.36.3.3.2.8.1.1.11", 384},  // brainpoolP384r1
    {"1.3.36.3.3.2.8.1.1.13", 512},  // brainpoolP512r1
    {"1.2.156.10197.1.301", 256},    // SM2
};

// The key's algorithm and size from the AlgorithmIdentifier (checked as DER with the
// certificate) and the key's bytes (the subjectPublicKey BIT STRING's, which nothing checked
// yet). Nothing here refuses the certificate: what does not decode leaves the size unknown.
void KeyDetails(ASN1CTXT* ctxt, const Raw& algorithm, const ASN1DynBitStr& key, KeyInfo* out) {
  out->algorithm.clear();
  out->curve.clear();
  out->size = 0;
  Source source(ctxt, algorithm.element, algorithm.elementLength, 0);
  ASN1Decoder a;
  ASN1OBJID oid;
  if (source.status() != 0 || rtDecEnterExplicit(source.top().d, kSequence, &a) != 0 ||
      rtDecObjId(&a, ASN1_TAG_DEFAULT, &oid) != 0 || !OidText(oid, &out->algorithm)) {
    out->algorithm.clear();
    return;
  }
  const std::string& alg = out->algorithm;
  if (alg == "1.2.840.113549.1.1.1" || alg == "1.2.840.113549.1.1.10") {
    Source k(ctxt, key.data, (size_t{key.bitLength} + 7) / 8, 0);  // RSAPublicKey
    if (k.status() == 0) out->size = FirstIntegerBits(k.top().d);
  } else if (alg == "1.2.840.10040.4.1" || alg == "1.2.840.10046.2.1") {
    out->size = FirstIntegerBits(&a);  // the parameters' p
  } else if (alg == "1.2.840.10045.2.1") {
    ASN1Element params;
    if (rtDecAtEnd(&a) || rtDecPeek(&a, &params) != 0 || params.tagClass != ASN1_CLASS_UNIVERSAL) {
      return;
    }
    if (params.tagNumber == ASN1_TAG_OBJECT_IDENTIFIER) {
      ASN1OBJID curve;
      if (rtDecObjId(&a, ASN1_TAG_DEFAULT, &curve) != 0 || !OidText(curve, &out->curve)) {
        out->curve.clear();
        return;
      }
      for (const NamedCurve& c : kCurves) {
        if (out->curve == c.oid) out->size = c.orderBits;
      }
    } else if (params.tagNumber == ASN1_TAG_SEQUENCE) {
      // SpecifiedECDomain: version, fieldID, curve, base, order, ...
      ASN1Decoder d;
      ASN1Element skipped;
      if (rtDecEnterExplicit(&a, kSequence, &d) != 0) return;
      for (int i = 0; i < 4; ++i) {
        if (rtDecNext(&d, &skipped) != 0 || rtDecSkip(&d, &skipped) != 0) return;
      }
      out->size = NextIntegerBits(&d);
    }
  } else if (alg == "1.3.101.112") {
    out->size = 256;  // Ed25519
  } else if (alg == "1.3.101.110") {
    out->size = 253;  // X25519
  } else if (alg == "1.3.101.113") {
    out->size = 456;  // Ed448
  } else if (alg == "1.3.101.111") {
    out->size = 448;  // X448
  }
}

std::string IpText(const uint8_t* contents, size_t length) {
  std::string s;
  if (length == 4) {
    for (size_t i = 0; i < 4; ++i) {
      if (i) s.push_back('.');
      s += std::to_string(contents[i]);
    }
  } else if (length == 16) {  // as OpenSSL writes it: upper case, nothing left out
    for (size_t i = 0; i < 16; i += 2) {
      if (i) s.push_back(':');
      const unsigned v = (unsigned{contents[i]} << 8) | contents[i + 1];
      char buf[5];
      int n = 0;
      for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned d = (v >> shift) & 15;
        if (n == 0 && d == 0 && shift != 0) continue;
        buf[n++] = "0123456789ABCDEF"[d];
      }
      s.append(buf, static_cast<size_t>(n));
    }
  } else {
    s = "<invalid>";  // as OpenSSL shows an address of another length
  }
  return s;
}

// A subjectAltName's GeneralNames, the whole of the level.
bool AltNames(ASN1CTXT* ctxt, ASN1Decoder* top, Extension* out) {
  DecodeError ignored;
  ASN1Decoder names;
  if (rtDecEnterExplicit(top, kSequence, &names) != 0) return false;
  while (!rtDecAtEnd(&names)) {
    ASN1Element n;
    if (rtDecPeek(&names, &n) != 0 || n.tagClass != ASN1_CLASS_CONTEXT || n.tagNumber > 8) {
      return false;
    }
    GeneralName g;
    g.kind = static_cast<GeneralName::Kind>(n.tagNumber);
    const In in{&names, nullptr, 0};
    switch (n.tagNumber) {
      case 1:
      case 2:
      case 6: {  // IA5String, implicitly tagged
        Raw s;
        if (n.constructed || !TakeRaw(in, "GeneralName", &s, &ignored)) return false;
        s.tagClass = ASN1_CLASS_UNIVERSAL;
        s.number = ASN1_TAG_IA5_STRING;
        if (!NameValue(ctxt, s, &g.text, &ignored)) return false;
        break;
      }
      case 4: {  // Name, explicitly tagged
        ASN1Decoder d;
        if (rtDecEnterExplicit(&names, ASN1_CTX_TAG(4), &d) != 0 ||
            !Name(ctxt, in.At(&d), "Name", &g.directory, &ignored) || rtDecLeave(&names, &d) != 0) {
          return false;
        }
        break;
      }
      case 7: {
        Raw ip;
        if (n.constructed || !TakeRaw(in, "GeneralName", &ip, &ignored)) return false;
        g.text = IpText(ip.contents, ip.length);
        break;
      }
      case 8:
        if (!Oid(in, ASN1_CTX_TAG(8), "GeneralName", &g.text, &ignored)) return false;
        break;
      default: {  // otherName, x400Address, ediPartyName: named only
        Raw skipped;
        if (!TakeRaw(in, "GeneralName", &skipped, &ignored)) return false;
        break;
      }
    }
    out->altNames.push_back(std::move(g));
  }
  return rtDecLeave(top, &names) == 0;
}

// The value of one of the extensions the model decodes, from the bytes of its OCTET STRING.
// False when it does not decode (in DER mode) as its type, or when anything follows it.
bool ExtensionValue(ASN1CTXT* ctxt, const ASN1DynOctStr& value, Extension* out) {
  Source source(ctxt, value.data, value.length, 0);
  ASN1Decoder* top = source.top().d;
  if (source.status() != 0) return false;
  if (out->oid == "2.5.29.17") {
    if (!AltNames(ctxt, top, out)) return false;
  } else if (out->oid == "2.5.29.19") {
    ASN1Decoder b;
    if (rtDecEnterExplicit(top, kSequence, &b) != 0) return false;
    if (rtDecPeekTag(&b, kBoolean) == 1) {
      uint8_t ca = 0;
      if (rtDecBool(&b, ASN1_TAG_DEFAULT, &ca) != 0) return false;
      out->ca = ca != 0;
    }
    if (rtDecPeekTag(&b, kInteger) == 1) {
      int64_t pathLen = -1;
      if (rtDecInt64(&b, ASN1_TAG_DEFAULT, &pathLen) != 0 || pathLen < 0) return false;
      out->pathLen = pathLen;
    }
    if (rtDecLeave(top, &b) != 0) return false;
  } else if (out->oid == "2.5.29.15") {
    ASN1DynBitStr bits;
    if (rtDecBitStr(top, ASN1_TAG_DEFAULT, &bits) != 0) return false;
    out->keyUsageBits = bits.bitLength > 32 ? 32 : bits.bitLength;
    for (uint32_t i = 0; i < out->keyUsageBits; ++i) {
      if (bits.data[i / 8] & (0x80 >> (i % 8))) out->keyUsage |= 1u << i;
    }
  } else {
    return false;
  }
  return rtDecAtEnd(top) && rtDecStatus(top) == 0;
}

bool Extensions(ASN1CTXT* ctxt, const In& in, std::vector<Extension>* out, DecodeError* err) {
  ASN1Decoder tagged, list;
  if (!Ok(in, rtDecEnterExplicit(in.d, ASN1_CTX_TAG(3), &tagged), "extensions", err) ||
      !Ok(in.At(&tagged), rtDecEnterExplicit(&tagged, kSequence, &list), "extensions", err)) {
    return false;
  }
  const In at = in.At(&list);
  while (!rtDecAtEnd(&list)) {
    ASN1Decoder e;
    Extension x;
    if (!Ok(at, rtDecEnterExplicit(&list, kSequence, &e), "extension", err) ||
        !Oid(at.At(&e), ASN1_TAG_DEFAULT, "extension's OID", &x.oid, err)) {
      return false;
    }
    const int critical = rtDecPeekTag(&e, kBoolean);
    if (critical < 0) return Ok(at.At(&e), critical, "critical", err);
    if (critical == 1) {
      ASN1Element el;
      uint8_t flag = 0;
      if (!Ok(at.At(&e), rtDecPeek(&e, &el), "critical", err) ||
          !Ok(at.At(&e), rtDecBool(&e, ASN1_TAG_DEFAULT, &flag), "critical", err)) {
        return false;
      }
      if (!flag) {
        return Fail(err, in.base + el.offset,
                    "critical: FALSE encoded, which DER leaves out as the default");
      }
      x.critical = true;
    }
    ASN1DynOctStr value;
    if (!Ok(at.At(&e), rtDecOctStr(&e, ASN1_TAG_DEFAULT, &value), "extension's value", err) ||
        !Leave(at, &e, "extension", err)) {
      return false;
    }
    if (x.oid == "2.5.29.17" || x.oid == "2.5.29.19" || x.oid == "2.5.29.15") {
      x.decoded = ExtensionValue(ctxt, value, &x);
      if (!x.decoded) {  // nothing half-read is shown
        x.altNames.clear();
        x.ca = false;
        x.pathLen = -1;
        x.keyUsage = 0;
        x.keyUsageBits = 0;
      }
    }
    out->push_back(std::move(x));
  }
  return Leave(in.At(&tagged), &list, "extensions", err) && Leave(in, &tagged, "extensions", err);
}

bool Version(const In& in, int* out, DecodeError* err) {
  ASN1Decoder v;
  ASN1Element el;
  int32_t n = 0;
  if (!Ok(in, rtDecEnterExplicit(in.d, ASN1_CTX_TAG(0), &v), "version", err) ||
      !Ok(in.At(&v), rtDecPeek(&v, &el), "version", err) ||
      !Ok(in.At(&v), rtDecInt32(&v, ASN1_TAG_DEFAULT, &n), "version", err) ||
      !Leave(in, &v, "version", err)) {
    return false;
  }
  if (n < 0 || n > 2) {
    return Fail(err, in.base + el.offset, "version not 1, 2 or 3 (an INTEGER 0 to 2)");
  }
  if (n == 0) {
    return Fail(err, in.base + el.offset,
                "version: v1 encoded, which DER leaves out as the default");
  }
  *out = n + 1;
  return true;
}

bool Time(const In& in, const char* what, std::string* text, long long* epoch, DecodeError* err) {
  ASN1Element el;
  ASN1TimeFields fields;
  if (!Ok(in, rtDecPeek(in.d, &el), what, err)) return false;
  const bool generalized =
      el.tagClass == ASN1_CLASS_UNIVERSAL && el.tagNumber == ASN1_TAG_GENERALIZED_TIME;
  const int status = generalized ? rtDecGeneralizedTime(in.d, ASN1_TAG_DEFAULT, &fields, nullptr)
                                 : rtDecUTCTime(in.d, ASN1_TAG_DEFAULT, &fields, nullptr);
  if (!Ok(in, status, what, err)) return false;
  int64_t seconds = 0;
  if (rtTimeFieldsToEpoch(&fields, &seconds) != 0) {  // DER times are UTC: not expected
    return Fail(err, in.base + el.offset, std::string(what) + ": no single instant");
  }
  text->assign(reinterpret_cast<const char*>(in.bytes + el.offset + el.headerLength), el.length);
  *epoch = seconds;
  return true;
}

}  // namespace

CertificateDecoder::CertificateDecoder() : context_(new ASN1Context()) {}

bool CertificateDecoder::Decode(const uint8_t* data, size_t size, size_t offset, size_t* next,
                                CertificateInfo* out, DecodeError* err) {
  if (offset > size) return Fail(err, size, "offset past the end of the input");
  ASN1CTXT* ctxt = context_->GetPtr();
  rtErrReset(&ctxt->errInfo);
  Source source(ctxt, data + offset, size - offset, offset);
  const In top = source.top();
  ASN1Element certificate;
  ASN1Decoder c, tbs;
  if (!Ok(top, source.status(), "certificate", err) ||
      !Ok(top, rtDecExpect(top.d, kSequence, 1, &certificate), "certificate", err) ||
      !Ok(top, rtDecEnter(top.d, &certificate, &c), "certificate", err) ||
      !Ok(top.At(&c), rtDecEnterExplicit(&c, kSequence, &tbs), "tbsCertificate", err)) {
    return false;
  }
  const In b = top.At(&tbs);

  out->version = 1;
  out->extensions.clear();
  const int hasVersion = rtDecPeekTag(&tbs, ASN1_CTX_TAG(0));
  if (hasVersion < 0) return Ok(b, hasVersion, "version", err);
  if (hasVersion == 1 && !Version(b, &out->version, err)) return false;

  // The serial: through a big integer lent a buffer of the largest size taken, so nothing is
  // allocated.
  ASN1Element el;
  if (!Ok(b, rtDecPeek(&tbs, &el), "serial number", err)) return false;
  if (ASN1_ELEM_TAG(&el) == kInteger && el.length > kMaxSerialBytes) {
    return Fail(err, b.base + el.offset, "serial number of more than 128 bytes");
  }
  uint8_t magnitude[kMaxSerialBytes + 1];
  ASN1BigNumber serial;
  rtBigIntInit(&serial);
  serial.bytes = magnitude;
  serial.capacity = sizeof magnitude;
  int status = rtDecBigInt(&tbs, ASN1_TAG_DEFAULT, &serial);
  if (status != 0) {
    rtBigIntFree(ctxt, &serial);
    return Ok(b, status, "serial number", err);
  }
  digits_.resize(static_cast<size_t>(rtBigIntDigitsNum(&serial, 10)) + 2);
  status = rtBigIntToString(ctxt, &serial, 10, digits_.data(), static_cast<int>(digits_.size()));
  rtBigIntFree(ctxt, &serial);
  if (status != 0) {
    return Fail(err, b.base + el.offset,
                "serial number not writable as decimal (status " + std::to_string(status) + ")");
  }
  out->serial.assign(digits_.data());

  Raw skipped;
  ASN1Decoder validity, spki;
  if (!TakeRaw(b, "signature algorithm", &skipped, err, kSequence) ||
      !Name(ctxt, b, "issuer", &out->issuer, err) ||
      !Ok(b, rtDecEnterExplicit(&tbs, kSequence, &validity), "validity", err) ||
      !Time(b.At(&validity), "notBefore", &out->notBefore, &out->notBeforeEpoch, err) ||
      !Time(b.At(&validity), "notAfter", &out->notAfter, &out->notAfterEpoch, err) ||
      !Leave(b, &validity, "validity", err) || !Name(ctxt, b, "subject", &out->subject, err) ||
      !Ok(b, rtDecEnterExplicit(&tbs, kSequence, &spki), "subjectPublicKeyInfo", err)) {
    return false;
  }
  Raw keyAlgorithm;
  ASN1DynBitStr key;
  if (!TakeRaw(b.At(&spki), "key algorithm", &keyAlgorithm, err, kSequence) ||
      !Ok(b.At(&spki), rtDecPeek(&spki, &el), "subjectPublicKey", err) ||
      !Ok(b.At(&spki), rtDecBitStr(&spki, ASN1_TAG_DEFAULT, &key), "subjectPublicKey", err) ||
      !Leave(b, &spki, "subjectPublicKeyInfo", err)) {
    return false;
  }
  if (key.bitLength > 0x7fffffffu) {
    return Fail(err, b.base + el.offset, "subjectPublicKey of 2^31 bits or more");
  }
  {
    // Bound to the certificate's bytes; DER has left the unused bits 0, so the binding (which
    // clears them) changes nothing.
    ASN1TDynBitStr record(key.bitLength, key.bitLength == 0 ? nullptr : key.data);
    ASN1CBitStr value(*context_.data(), record);
    out->keyBits = key.bitLength;
    out->keyOnes = static_cast<uint32_t>(value.cardinality());
  }
  KeyDetails(ctxt, keyAlgorithm, key, &out->key);

  // Unique identifiers, extensions, and whatever later versions add.
  while (!rtDecAtEnd(&tbs)) {
    if (!Ok(b, rtDecPeek(&tbs, &el), "tbsCertificate", err)) return false;
    if (el.tagClass == ASN1_CLASS_CONTEXT && el.tagNumber == 3) {
      if (!Extensions(ctxt, b, &out->extensions, err)) return false;
    } else if (el.tagClass == ASN1_CLASS_CONTEXT && (el.tagNumber == 1 || el.tagNumber == 2)) {
      ASN1DynBitStr id;
      if (!Ok(b, rtDecBitStr(&tbs, ASN1_CTX_TAG(el.tagNumber), &id), "unique identifier", err)) {
        return false;
      }
    } else if (!TakeRaw(b, "tbsCertificate", &skipped, err)) {
      return false;
    }
  }
  const In cert = top.At(&c);
  ASN1Decoder alg;
  ASN1DynBitStr signature;
  if (!Leave(cert, &tbs, "tbsCertificate", err) ||
      !Ok(cert, rtDecEnterExplicit(&c, kSequence, &alg), "signatureAlgorithm", err) ||
      !Oid(cert.At(&alg), ASN1_TAG_DEFAULT, "signatureAlgorithm's OID", &out->signature, err)) {
    return false;
  }
  while (!rtDecAtEnd(&alg)) {
    if (!TakeRaw(cert.At(&alg), "signatureAlgorithm's parameters", &skipped, err)) return false;
  }
  if (!Leave(cert, &alg, "signatureAlgorithm", err) ||
      !Ok(cert, rtDecBitStr(&c, ASN1_TAG_DEFAULT, &signature), "signatureValue", err) ||
      !Leave(top, &c, "certificate", err)) {
    return false;
  }
  *next = offset + certificate.offset + certificate.headerLength + certificate.length;
  return true;
}

}  // namespace certinfo
