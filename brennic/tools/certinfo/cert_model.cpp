#include "cert_model.h"

#include <brennic/asn1bigint.h>
#include <brennic/asn1bitstr.h>
#include <brennic/asn1charstr.h>
#include <brennic/asn1oid.h>
#include <brennic/asn1status.h>
#include <brennic/asn1timeclass.h>

#include <cstring>

#include "der_reader.h"

namespace certinfo {

namespace {

constexpr size_t kMaxSerialBytes = 128;
constexpr size_t kMaxTimeText = 32;
constexpr char kHex[] = "0123456789abcdef";

bool Fail(DerError* err, size_t offset, std::string message) {
  err->offset = offset;
  err->message = std::move(message);
  return false;
}

// The element that must close a constructed value has been read: nothing may follow.
bool ExpectEnd(const DerReader& r, const char* what, DerError* err) {
  if (r.AtEnd()) return true;
  return Fail(err, r.position(), std::string("unexpected element after ") + what);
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

bool CheckUtf8(ASN1CTXT* ctxt, const Tlv& tlv, std::string* out, DerError* err) {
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

bool BmpToUtf8(const Tlv& tlv, std::string* out, DerError* err) {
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

bool UniversalToUtf8(const Tlv& tlv, std::string* out, DerError* err) {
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

bool EightBitToUtf8(const Tlv& tlv, std::string* out, DerError* err) {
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

void HexOfElement(const Tlv& tlv, const uint8_t* elementStart, std::string* out) {
  const size_t n = tlv.end() - tlv.offset;
  out->assign(1, '#');
  out->reserve(1 + 2 * n);
  for (size_t i = 0; i < n; ++i) {
    out->push_back(kHex[elementStart[i] >> 4]);
    out->push_back(kHex[elementStart[i] & 15]);
  }
}

// Contents octets of an OID into arcs; false for a malformed encoding or one the record cannot
// hold.
bool OidArcs(const Tlv& tlv, ASN1OBJID* oid, DerError* err) {
  if (tlv.length == 0) return Fail(err, tlv.offset, "empty OBJECT IDENTIFIER");
  if (tlv.contents[tlv.length - 1] & 0x80) {
    return Fail(err, tlv.offset, "OBJECT IDENTIFIER ends inside an arc");
  }
  oid->count = 0;
  uint64_t v = 0;
  bool first = true;
  for (size_t i = 0; i < tlv.length; ++i) {
    const uint8_t b = tlv.contents[i];
    if (v == 0 && b == 0x80) {
      return Fail(err, tlv.contentsOffset + i, "OBJECT IDENTIFIER arc with a leading zero digit");
    }
    v = (v << 7) | (b & 0x7f);
    if (v > 0xffffffffull + 80) {
      return Fail(err, tlv.contentsOffset + i, "OBJECT IDENTIFIER arc above 4294967295");
    }
    if (b & 0x80) continue;
    const uint32_t needed = first ? 2 : 1;
    if (oid->count + needed > ASN1OBJID_MAXARCS) {
      return Fail(err, tlv.offset, "OBJECT IDENTIFIER of more than 128 arcs");
    }
    if (first) {
      const uint64_t top = v < 40 ? 0 : v < 80 ? 1 : 2;
      const uint64_t second = v - top * 40;
      if (second > 0xffffffffull) {
        return Fail(err, tlv.contentsOffset + i, "OBJECT IDENTIFIER arc above 4294967295");
      }
      oid->arcs[oid->count++] = static_cast<uint32_t>(top);
      oid->arcs[oid->count++] = static_cast<uint32_t>(second);
      first = false;
    } else {
      if (v > 0xffffffffull) {
        return Fail(err, tlv.contentsOffset + i, "OBJECT IDENTIFIER arc above 4294967295");
      }
      oid->arcs[oid->count++] = static_cast<uint32_t>(v);
    }
    v = 0;
  }
  return true;
}

}  // namespace

bool DecodeOid(const Tlv& tlv, std::string* out, DerError* err) {
  ASN1OBJID oid;
  if (!OidArcs(tlv, &oid, err)) return false;
  out->resize(rtOidToStrLen(&oid) + 1);
  if (!rtOidToStr(&oid, &(*out)[0], out->size())) {
    return Fail(err, tlv.offset, "OBJECT IDENTIFIER not writable as text");
  }
  out->pop_back();
  return true;
}

bool DecodeNameValue(ASN1CTXT* ctxt, const Tlv& tlv, std::string* out, DerError* err) {
  if (tlv.tagClass == TagClass::kUniversal && !tlv.constructed) {
    switch (tlv.number) {
      case tag::kUtf8String:
        return CheckUtf8(ctxt, tlv, out, err);
      case tag::kBmpString:
        return BmpToUtf8(tlv, out, err);
      case tag::kUniversalString:
        return UniversalToUtf8(tlv, out, err);
      case tag::kPrintableString:
      case tag::kIa5String:
      case tag::kTeletexString:
      case tag::kNumericString:
      case tag::kVisibleString:
        return EightBitToUtf8(tlv, out, err);
      default:
        break;
    }
  }
  HexOfElement(tlv, tlv.contents - (tlv.contentsOffset - tlv.offset), out);
  return true;
}

CertificateDecoder::CertificateDecoder() : context_(new ASN1Context()) {}

bool CertificateDecoder::Serial(const Tlv& tlv, std::string* out, DerError* err) {
  if (tlv.length == 0) return Fail(err, tlv.offset, "empty serial number");
  if (tlv.length > kMaxSerialBytes) {
    return Fail(err, tlv.offset, "serial number of more than 128 bytes");
  }
  hex_.resize(2 * tlv.length);
  for (size_t i = 0; i < tlv.length; ++i) {
    hex_[2 * i] = kHex[tlv.contents[i] >> 4];
    hex_[2 * i + 1] = kHex[tlv.contents[i] & 15];
  }
  // The magnitude fits a lent buffer of the contents' size, so nothing is allocated.
  uint8_t magnitude[kMaxSerialBytes + 1];
  ASN1BigNumber n;
  rtBigIntInit(&n);
  n.bytes = magnitude;
  n.capacity = sizeof magnitude;
  int status = rtBigIntSetStr(ctxt(), &n, hex_.c_str(), 16);
  if (status == 0) {
    digits_.resize(static_cast<size_t>(rtBigIntDigitsNum(&n, 10)) + 2);
    status = rtBigIntToString(ctxt(), &n, 10, digits_.data(), static_cast<int>(digits_.size()));
  }
  if (status == 0) {
    bytes_.resize(tlv.length + 1);
    const int len = rtBigIntGetData(ctxt(), &n, bytes_.data(), static_cast<int>(bytes_.size()));
    if (len < 0) {
      status = len;
    } else if (static_cast<size_t>(len) != tlv.length ||
               memcmp(bytes_.data(), tlv.contents, tlv.length) != 0) {
      rtBigIntFree(ctxt(), &n);
      return Fail(err, tlv.offset, "serial number not in minimal form (a redundant leading byte)");
    }
  }
  rtBigIntFree(ctxt(), &n);
  if (status != 0) {
    rtErrReset(&ctxt()->errInfo);
    return Fail(err, tlv.offset,
                "serial number not readable (status " + std::to_string(status) + ")");
  }
  out->assign(digits_.data());
  return true;
}

bool CertificateDecoder::Time(const Tlv& tlv, std::string* text, long long* epoch, DerError* err) {
  const bool utc = tlv.number == tag::kUtcTime;
  const char* what = utc ? "UTCTime" : "GeneralizedTime";
  if (tlv.length == 0 || tlv.length > kMaxTimeText) {
    return Fail(err, tlv.offset,
                std::string(what) + " of " + std::to_string(tlv.length) + " characters");
  }
  char buf[kMaxTimeText + 1];
  for (size_t i = 0; i < tlv.length; ++i) {
    const char c = static_cast<char>(tlv.contents[i]);
    const bool ok = (c >= '0' && c <= '9') || (!utc && (c == '.' || c == ','));
    if (!ok && !(c == 'Z' && i + 1 == tlv.length)) {
      return Fail(err, tlv.contentsOffset + i,
                  std::string(what) + " not of the form digits then \"Z\"");
    }
    buf[i] = c;
  }
  if (buf[tlv.length - 1] != 'Z') {
    return Fail(err, tlv.offset, std::string(what) + " without \"Z\"");
  }
  buf[tlv.length] = '\0';
  const char* bound = buf;
  int year;
  long long seconds;
  if (utc) {
    ASN1CUTCTime t(*context_.data(), bound);
    year = t.getYear();
    seconds = t.getTime();
  } else {
    ASN1CGeneralizedTime t(*context_.data(), bound);
    year = t.getYear();
    seconds = t.getTime();
  }
  if (year < 0) {
    rtErrReset(&ctxt()->errInfo);
    return Fail(err, tlv.offset, std::string("malformed ") + what);
  }
  text->assign(buf, tlv.length);
  *epoch = seconds;
  return true;
}

bool CertificateDecoder::Key(const Tlv& tlv, uint32_t* bits, uint32_t* ones, DerError* err) {
  if (tlv.length == 0) return Fail(err, tlv.offset, "BIT STRING without its unused-bits byte");
  const unsigned unused = tlv.contents[0];
  if (unused > 7 || (tlv.length == 1 && unused != 0)) {
    return Fail(err, tlv.contentsOffset,
                "BIT STRING with " + std::to_string(unused) + " unused bits");
  }
  if (tlv.length - 1 > 0x0fffffff) return Fail(err, tlv.offset, "BIT STRING too long");
  if (unused != 0 && (tlv.contents[tlv.length - 1] & ((1u << unused) - 1)) != 0) {
    return Fail(err, tlv.end() - 1, "BIT STRING with set bits in its unused bits");
  }
  const uint32_t count = static_cast<uint32_t>(8 * (tlv.length - 1) - unused);
  // Bound to the certificate's bytes; the unused bits are already 0, so the binding (which
  // clears them) changes nothing.
  ASN1TDynBitStr record(count, count == 0 ? nullptr : tlv.contents + 1);
  ASN1CBitStr value(*context_.data(), record);
  *bits = count;
  *ones = static_cast<uint32_t>(value.cardinality());
  return true;
}

bool CertificateDecoder::Name(DerReader& in, const char* what, std::vector<NameAttribute>* out,
                              DerError* err) {
  out->clear();
  Tlv name;
  if (!in.Expect(TagClass::kUniversal, true, tag::kSequence, what, &name, err)) return false;
  return NameElement(in, name, out, err);
}

bool CertificateDecoder::NameElement(const DerReader& in, const Tlv& name,
                                     std::vector<NameAttribute>* out, DerError* err) {
  out->clear();
  DerReader rdns = DerReader::Inside(in, name);
  while (!rdns.AtEnd()) {
    Tlv rdn;
    if (!rdns.Expect(TagClass::kUniversal, true, tag::kSet, "relative distinguished name", &rdn,
                     err)) {
      return false;
    }
    DerReader atvs = DerReader::Inside(rdns, rdn);
    bool first = true;
    while (!atvs.AtEnd()) {
      Tlv atv, type, value;
      if (!atvs.Expect(TagClass::kUniversal, true, tag::kSequence, "attribute", &atv, err)) {
        return false;
      }
      DerReader parts = DerReader::Inside(atvs, atv);
      if (!parts.Expect(TagClass::kUniversal, false, tag::kOid, "attribute type", &type, err) ||
          !parts.Next(&value, err) || !ExpectEnd(parts, "attribute value", err)) {
        return false;
      }
      NameAttribute a;
      if (!DecodeOid(type, &a.oid, err) || !DecodeNameValue(ctxt(), value, &a.text, err)) {
        return false;
      }
      a.sameRdn = !first;
      first = false;
      out->push_back(std::move(a));
    }
  }
  return true;
}

bool CertificateDecoder::Version(const DerReader& in, const Tlv& tlv, int* out, DerError* err) {
  DerReader r = DerReader::Inside(in, tlv);
  Tlv v;
  if (!r.Expect(TagClass::kUniversal, false, tag::kInteger, "version", &v, err) ||
      !ExpectEnd(r, "version", err)) {
    return false;
  }
  if (v.length != 1 || v.contents[0] > 2) {
    return Fail(err, v.offset, "version not 1, 2 or 3 (an INTEGER 0 to 2)");
  }
  *out = v.contents[0] + 1;
  return true;
}

namespace {

// Bits of a non-negative INTEGER's contents, leading zero bits not counted; 0 for a negative
// one or an empty one.
uint32_t IntegerBits(const Tlv& tlv) {
  if (tlv.length == 0 || (tlv.contents[0] & 0x80)) return 0;
  size_t i = 0;
  while (i < tlv.length && tlv.contents[i] == 0) ++i;
  if (i == tlv.length) return 0;
  if (tlv.length - i > 0x0fffffff) return 0;
  uint32_t bits = static_cast<uint32_t>(8 * (tlv.length - i - 1));
  for (uint8_t b = tlv.contents[i]; b != 0; b >>= 1) ++bits;
  return bits;
}

// The first INTEGER of a SEQUENCE that is the whole of `r`'s next element.
bool FirstInteger(DerReader& r, Tlv* out) {
  Tlv seq;
  DerError ignored;
  if (!r.Expect(TagClass::kUniversal, true, tag::kSequence, "parameters", &seq, &ignored)) {
    return false;
  }
  DerReader in = DerReader::Inside(r, seq);
  return in.Expect(TagClass::kUniversal, false, tag::kInteger, "integer", out, &ignored);
}

struct NamedCurve {
  const char* oid;
  uint32_t orderBits;
};

// Named curves and the bits of their group order, which OpenSSL gives as the key's size.
const NamedCurve kCurves[] = {
    {"1.2.840.10045.3.1.7", 256},     // prime256v1
    {"1.3.132.0.34", 384},            // secp384r1
    {"1.3.132.0.35", 521},            // secp521r1
    {"1.3.132.0.33", 224},            // secp224r1
    {"1.2.840.10045.3.1.1", 192},     // prime192v1
    {"1.3.132.0.10", 256},            // secp256k1
    {"1.3.36.3.3.2.8.1.1.1", 160},    // brainpoolP160r1
    {"1.3.36.3.3.2.8.1.1.3", 192},    // brainpoolP192r1
    {"1.3.36.3.3.2.8.1.1.5", 224},    // brainpoolP224r1
    {"1.3.36.3.3.2.8.1.1.7", 256},    // brainpoolP256r1
    {"1.3.36.3.3.2.8.1.1.9", 320},    // brainpoolP320r1
    {"1.3.36.3.3.2.8.1.1.11", 384},   // brainpoolP384r1
    {"1.3.36.3.3.2.8.1.1.13", 512},   // brainpoolP512r1
    {"1.2.156.10197.1.301", 256},     // SM2
};

}  // namespace

void CertificateDecoder::KeyDetails(const DerReader& spki, const Tlv& algorithm, const Tlv& key,
                                    KeyInfo* out) {
  out->algorithm.clear();
  out->curve.clear();
  out->size = 0;
  DerError ignored;
  DerReader a = DerReader::Inside(spki, algorithm);
  Tlv oid;
  if (!a.Expect(TagClass::kUniversal, false, tag::kOid, "key algorithm's OID", &oid, &ignored) ||
      !DecodeOid(oid, &out->algorithm, &ignored)) {
    return;
  }
  const std::string& alg = out->algorithm;
  // The key's own bytes: the BIT STRING's contents after its unused-bits byte (Key() has
  // checked that byte).
  Tlv bits = key;
  bits.contents += 1;
  bits.contentsOffset += 1;
  bits.length -= 1;
  if (alg == "1.2.840.113549.1.1.1" || alg == "1.2.840.113549.1.1.10") {
    DerReader k = DerReader::Inside(spki, bits);
    Tlv modulus;
    if (FirstInteger(k, &modulus)) out->size = IntegerBits(modulus);
  } else if (alg == "1.2.840.10040.4.1" || alg == "1.2.840.10046.2.1") {
    Tlv p;
    if (FirstInteger(a, &p)) out->size = IntegerBits(p);
  } else if (alg == "1.2.840.10045.2.1") {
    DerReader peek = a;
    Tlv params;
    if (!peek.Next(&params, &ignored)) return;
    if (params.Is(TagClass::kUniversal, false, tag::kOid)) {
      if (!DecodeOid(params, &out->curve, &ignored)) return;
      for (const NamedCurve& c : kCurves) {
        if (out->curve == c.oid) out->size = c.orderBits;
      }
    } else if (params.Is(TagClass::kUniversal, true, tag::kSequence)) {
      // SpecifiedECDomain: version, fieldID, curve, base, order, ...
      DerReader d = DerReader::Inside(a, params);
      Tlv t;
      for (int i = 0; i < 4; ++i) {
        if (!d.Next(&t, &ignored)) return;
      }
      if (d.Expect(TagClass::kUniversal, false, tag::kInteger, "order", &t, &ignored)) {
        out->size = IntegerBits(t);
      }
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

namespace {

const uint8_t kSubjectAltName[] = {0x55, 0x1d, 0x11};
const uint8_t kBasicConstraints[] = {0x55, 0x1d, 0x13};
const uint8_t kKeyUsage[] = {0x55, 0x1d, 0x0f};

bool OidIs(const Tlv& tlv, const uint8_t* oid, size_t size) {
  return tlv.length == size && memcmp(tlv.contents, oid, size) == 0;
}

std::string IpText(const Tlv& tlv) {
  std::string s;
  if (tlv.length == 4) {
    for (size_t i = 0; i < 4; ++i) {
      if (i) s.push_back('.');
      s += std::to_string(tlv.contents[i]);
    }
  } else if (tlv.length == 16) {  // as OpenSSL writes it: upper case, nothing left out
    for (size_t i = 0; i < 16; i += 2) {
      if (i) s.push_back(':');
      const unsigned v = (unsigned{tlv.contents[i]} << 8) | tlv.contents[i + 1];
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

}  // namespace

bool CertificateDecoder::AltNames(const DerReader& in, const Tlv& value, Extension* out) {
  DerError ignored;
  DerReader r = DerReader::Inside(in, value);
  Tlv seq;
  if (!r.Expect(TagClass::kUniversal, true, tag::kSequence, "GeneralNames", &seq, &ignored) ||
      !r.AtEnd()) {
    return false;
  }
  DerReader names = DerReader::Inside(r, seq);
  while (!names.AtEnd()) {
    Tlv n;
    if (!names.Next(&n, &ignored) || n.tagClass != TagClass::kContext || n.number > 8) {
      return false;
    }
    GeneralName g;
    g.kind = static_cast<GeneralName::Kind>(n.number);
    switch (n.number) {
      case 1:
      case 2:
      case 6: {  // IA5String, implicitly tagged
        if (n.constructed) return false;
        Tlv s = n;
        s.tagClass = TagClass::kUniversal;
        s.number = tag::kIa5String;
        if (!DecodeNameValue(ctxt(), s, &g.text, &ignored)) return false;
        break;
      }
      case 4: {  // Name, explicitly tagged
        if (!n.constructed) return false;
        DerReader d = DerReader::Inside(names, n);
        Tlv name;
        if (!d.Expect(TagClass::kUniversal, true, tag::kSequence, "Name", &name, &ignored) ||
            !d.AtEnd() || !NameElement(d, name, &g.directory, &ignored)) {
          return false;
        }
        break;
      }
      case 7:
        if (n.constructed) return false;
        g.text = IpText(n);
        break;
      case 8: {
        if (n.constructed) return false;
        Tlv o = n;
        o.tagClass = TagClass::kUniversal;
        o.number = tag::kOid;
        if (!DecodeOid(o, &g.text, &ignored)) return false;
        break;
      }
      default:  // otherName, x400Address, ediPartyName: named only
        break;
    }
    out->altNames.push_back(std::move(g));
  }
  return true;
}

bool CertificateDecoder::ExtensionValue(const DerReader& in, const Tlv& value, Extension* out) {
  DerError ignored;
  DerReader r = DerReader::Inside(in, value);
  Tlv t;
  if (out->oid == "2.5.29.17") return AltNames(in, value, out);
  if (out->oid == "2.5.29.19") {
    Tlv seq;
    if (!r.Expect(TagClass::kUniversal, true, tag::kSequence, "BasicConstraints", &seq,
                  &ignored) ||
        !r.AtEnd()) {
      return false;
    }
    DerReader b = DerReader::Inside(r, seq);
    if (!b.AtEnd()) {
      DerReader peek = b;
      if (peek.Next(&t, &ignored) && t.Is(TagClass::kUniversal, false, 1)) {
        if (t.length != 1) return false;
        out->ca = t.contents[0] != 0;
        b = peek;
      }
    }
    if (!b.AtEnd()) {
      if (!b.Expect(TagClass::kUniversal, false, tag::kInteger, "pathLen", &t, &ignored) ||
          t.length == 0 || t.length > 7 || (t.contents[0] & 0x80) || !b.AtEnd()) {
        return false;
      }
      long long v = 0;
      for (size_t i = 0; i < t.length; ++i) v = (v << 8) | t.contents[i];
      out->pathLen = v;
    }
    return true;
  }
  if (out->oid == "2.5.29.15") {
    if (!r.Expect(TagClass::kUniversal, false, tag::kBitString, "KeyUsage", &t, &ignored) ||
        !r.AtEnd() || t.length == 0 || t.contents[0] > 7 || (t.length == 1 && t.contents[0])) {
      return false;
    }
    const size_t bytes = t.length - 1;
    const size_t count = 8 * bytes - t.contents[0];
    out->keyUsageBits = static_cast<uint32_t>(count > 32 ? 32 : count);
    for (uint32_t i = 0; i < out->keyUsageBits; ++i) {
      if (t.contents[1 + i / 8] & (0x80 >> (i % 8))) out->keyUsage |= 1u << i;
    }
    return true;
  }
  return false;
}

bool CertificateDecoder::Extensions(const DerReader& in, const Tlv& tlv,
                                    std::vector<Extension>* out, DerError* err) {
  DerReader r = DerReader::Inside(in, tlv);
  Tlv seq;
  if (!r.Expect(TagClass::kUniversal, true, tag::kSequence, "extensions", &seq, err) ||
      !ExpectEnd(r, "extensions", err)) {
    return false;
  }
  DerReader list = DerReader::Inside(r, seq);
  while (!list.AtEnd()) {
    Tlv ext, oid, t;
    if (!list.Expect(TagClass::kUniversal, true, tag::kSequence, "extension", &ext, err)) {
      return false;
    }
    DerReader e = DerReader::Inside(list, ext);
    Extension x;
    if (!e.Expect(TagClass::kUniversal, false, tag::kOid, "extension's OID", &oid, err) ||
        !DecodeOid(oid, &x.oid, err)) {
      return false;
    }
    if (!e.Next(&t, err)) return false;
    if (t.Is(TagClass::kUniversal, false, 1)) {  // BOOLEAN critical
      if (t.length != 1) return Fail(err, t.offset, "BOOLEAN of other than one byte");
      x.critical = t.contents[0] != 0;
      if (!e.Next(&t, err)) return false;
    }
    if (!t.Is(TagClass::kUniversal, false, tag::kOctetString)) {
      return Fail(err, t.offset, "wrong tag for extension's value");
    }
    if (!ExpectEnd(e, "extension's value", err)) return false;
    if (OidIs(oid, kSubjectAltName, sizeof kSubjectAltName) ||
        OidIs(oid, kBasicConstraints, sizeof kBasicConstraints) ||
        OidIs(oid, kKeyUsage, sizeof kKeyUsage)) {
      x.decoded = ExtensionValue(e, t, &x);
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
  return true;
}

bool CertificateDecoder::Decode(DerReader& in, CertificateInfo* out, DerError* err) {
  DerReader at = in;
  Tlv cert, tbs, t;
  if (!at.Expect(TagClass::kUniversal, true, tag::kSequence, "certificate", &cert, err))
    return false;
  DerReader c = DerReader::Inside(at, cert);
  if (!c.Expect(TagClass::kUniversal, true, tag::kSequence, "tbsCertificate", &tbs, err))
    return false;
  DerReader b = DerReader::Inside(c, tbs);

  out->version = 1;
  out->extensions.clear();
  DerReader peek = b;
  if (peek.Next(&t, err) && t.Is(TagClass::kContext, true, 0)) {
    if (!Version(b, t, &out->version, err)) return false;
    b = peek;
  }

  if (!b.Expect(TagClass::kUniversal, false, tag::kInteger, "serial number", &t, err) ||
      !Serial(t, &out->serial, err)) {
    return false;
  }
  if (!b.Expect(TagClass::kUniversal, true, tag::kSequence, "signature algorithm", &t, err) ||
      !Name(b, "issuer", &out->issuer, err)) {
    return false;
  }

  if (!b.Expect(TagClass::kUniversal, true, tag::kSequence, "validity", &t, err)) return false;
  DerReader v = DerReader::Inside(b, t);
  for (int i = 0; i < 2; ++i) {
    Tlv time;
    const char* what = i == 0 ? "notBefore" : "notAfter";
    if (!v.Next(&time, err)) {
      if (v.AtEnd()) err->message = std::string(what) + " missing";
      return false;
    }
    if (!time.Is(TagClass::kUniversal, false, tag::kUtcTime) &&
        !time.Is(TagClass::kUniversal, false, tag::kGeneralizedTime)) {
      return Fail(err, time.offset, std::string("wrong tag for ") + what);
    }
    if (!Time(time, i == 0 ? &out->notBefore : &out->notAfter,
              i == 0 ? &out->notBeforeEpoch : &out->notAfterEpoch, err)) {
      return false;
    }
  }
  if (!ExpectEnd(v, "notAfter", err) || !Name(b, "subject", &out->subject, err)) return false;

  if (!b.Expect(TagClass::kUniversal, true, tag::kSequence, "subjectPublicKeyInfo", &t, err)) {
    return false;
  }
  DerReader k = DerReader::Inside(b, t);
  Tlv keyAlg;
  if (!k.Expect(TagClass::kUniversal, true, tag::kSequence, "key algorithm", &keyAlg, err) ||
      !k.Expect(TagClass::kUniversal, false, tag::kBitString, "subjectPublicKey", &t, err) ||
      !ExpectEnd(k, "subjectPublicKey", err) || !Key(t, &out->keyBits, &out->keyOnes, err)) {
    return false;
  }
  KeyDetails(k, keyAlg, t, &out->key);
  while (!b.AtEnd()) {  // unique identifiers (bounds only) and extensions
    if (!b.Next(&t, err)) return false;
    if (t.Is(TagClass::kContext, true, 3) && !Extensions(b, t, &out->extensions, err)) {
      return false;
    }
  }

  Tlv alg;
  if (!c.Expect(TagClass::kUniversal, true, tag::kSequence, "signatureAlgorithm", &alg, err)) {
    return false;
  }
  DerReader a = DerReader::Inside(c, alg);
  if (!a.Expect(TagClass::kUniversal, false, tag::kOid, "signatureAlgorithm's OID", &t, err) ||
      !DecodeOid(t, &out->signature, err)) {
    return false;
  }
  while (!a.AtEnd()) {
    if (!a.Next(&t, err)) return false;
  }
  if (!c.Expect(TagClass::kUniversal, false, tag::kBitString, "signatureValue", &t, err) ||
      !ExpectEnd(c, "signatureValue", err)) {
    return false;
  }
  in = at;
  return true;
}

bool CertificateDecoder::Decode(const uint8_t* data, size_t size, size_t offset, size_t* next,
                                CertificateInfo* out, DecodeError* err) {
  DerError e;
  if (offset > size) {
    e.offset = size;
    e.message = "offset past the end of the input";
  }
  Tlv rest;  // data[offset .. size)
  rest.contentsOffset = offset;
  rest.length = size - (offset > size ? size : offset);
  DerReader in = DerReader::Inside(DerReader(data, size), rest);
  if (offset > size || !Decode(in, out, &e)) {
    err->offset = e.offset;
    err->message = std::move(e.message);
    return false;
  }
  *next = in.position();
  return true;
}

}  // namespace certinfo
