/*
 * Turns a decoded CertificateInfo into text for people: AppendText gives an indented report with
 * one value column, and AppendJson gives one JSON object per line. Both append to the caller's
 * string and keep no state between calls. Text that comes from the certificate reaches the
 * terminal only through AppendEscaped, which gives control characters, bidi overrides and bytes
 * that are not UTF-8 as backslash escapes. JSON strings go through AppendJsonString instead.
 * OidName, IsoTime and Decimal are shared with the rest of the reader.
 */
#include "cert_output.h"

#include <brennic/asn1charstr.h>

#include <cstdint>
#include <cstring>

namespace certinfo {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes in a valid UTF-8 sequence at text[i] and its value, or 0 when none starts there.
size_t ValidSequence(const std::string& text, size_t i, uint32_t* value) {
  const uint8_t c = static_cast<uint8_t>(text[i]);
  if (c < 0x80) {
    *value = c;
    return 1;
  }
  // The decoder may see at most 8 bytes and never more than remain, so a sequence cut off at the
  // end of the text cannot read past it.
  int32_t count = static_cast<int32_t>(text.size() - i > 8 ? 8 : text.size() - i);
  const int32_t v =
      rtUTF8DecodeChar(nullptr, reinterpret_cast<const uint8_t*>(text.data() + i), &count);
  // The size check refuses overlong forms. If C0 80 decodes to 0 using 2 bytes, rtUTF8CharSize(0)
  // is 1, so the sequence counts as invalid.
  if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ||
      rtUTF8CharSize(static_cast<uint32_t>(v)) != count) {
    return 0;
  }
  *value = static_cast<uint32_t>(v);
  return static_cast<size_t>(count);
}

// Appends the prefix and then two hex digits: prefix "\\x" with 0x1b gives "\x1b".
void AppendHexByte(const char* prefix, uint8_t c, std::string* out) {
  out->append(prefix);
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
}

// One row of kOidNames. OidName searches the rows in order and returns the name of the first
// matching dotted OID.
struct OidNameEntry {
  const char* oid;
  const char* name;
};

// Names as `openssl x509 -text` and RFC 4514 give them.
const OidNameEntry kOidNames[] = {
    // signature algorithms
    {"1.2.840.113549.1.1.2", "md2WithRSAEncryption"},
    {"1.2.840.113549.1.1.4", "md5WithRSAEncryption"},
    {"1.2.840.113549.1.1.5", "sha1WithRSAEncryption"},
    {"1.2.840.113549.1.1.10", "rsassaPss"},
    {"1.2.840.113549.1.1.11", "sha256WithRSAEncryption"},
    {"1.2.840.113549.1.1.12", "sha384WithRSAEncryption"},
    {"1.2.840.113549.1.1.13", "sha512WithRSAEncryption"},
    {"1.2.840.113549.1.1.14", "sha224WithRSAEncryption"},
    {"1.2.840.10045.4.1", "ecdsa-with-SHA1"},
    {"1.2.840.10045.4.3.1", "ecdsa-with-SHA224"},
    {"1.2.840.10045.4.3.2", "ecdsa-with-SHA256"},
    {"1.2.840.10045.4.3.3", "ecdsa-with-SHA384"},
    {"1.2.840.10045.4.3.4", "ecdsa-with-SHA512"},
    {"1.2.840.10040.4.3", "dsa_with_SHA1"},
    {"2.16.840.1.101.3.4.3.1", "dsa_with_SHA224"},
    {"2.16.840.1.101.3.4.3.2", "dsa_with_SHA256"},
    {"1.2.156.10197.1.501", "SM2-with-SM3"},
    // key algorithms
    {"1.2.840.113549.1.1.1", "rsaEncryption"},
    {"1.2.840.10045.2.1", "id-ecPublicKey"},
    {"1.2.840.10040.4.1", "dsaEncryption"},
    {"1.2.840.10046.2.1", "dhpublicnumber"},
    {"1.3.101.110", "X25519"},
    {"1.3.101.111", "X448"},
    {"1.3.101.112", "ED25519"},
    {"1.3.101.113", "ED448"},
    // curves
    {"1.2.840.10045.3.1.1", "prime192v1"},
    {"1.2.840.10045.3.1.7", "prime256v1"},
    {"1.3.132.0.10", "secp256k1"},
    {"1.3.132.0.33", "secp224r1"},
    {"1.3.132.0.34", "secp384r1"},
    {"1.3.132.0.35", "secp521r1"},
    {"1.3.36.3.3.2.8.1.1.1", "brainpoolP160r1"},
    {"1.3.36.3.3.2.8.1.1.3", "brainpoolP192r1"},
    {"1.3.36.3.3.2.8.1.1.5", "brainpoolP224r1"},
    {"1.3.36.3.3.2.8.1.1.7", "brainpoolP256r1"},
    {"1.3.36.3.3.2.8.1.1.9", "brainpoolP320r1"},
    {"1.3.36.3.3.2.8.1.1.11", "brainpoolP384r1"},
    {"1.3.36.3.3.2.8.1.1.13", "brainpoolP512r1"},
    {"1.2.156.10197.1.301", "SM2"},
    // attribute types
    {"2.5.4.3", "CN"},
    {"2.5.4.4", "SN"},
    {"2.5.4.5", "serialNumber"},
    {"2.5.4.6", "C"},
    {"2.5.4.7", "L"},
    {"2.5.4.8", "ST"},
    {"2.5.4.9", "street"},
    {"2.5.4.10", "O"},
    {"2.5.4.11", "OU"},
    {"2.5.4.12", "title"},
    {"2.5.4.13", "description"},
    {"2.5.4.15", "businessCategory"},
    {"2.5.4.17", "postalCode"},
    {"2.5.4.42", "GN"},
    {"2.5.4.43", "initials"},
    {"2.5.4.44", "generationQualifier"},
    {"2.5.4.46", "dnQualifier"},
    {"2.5.4.65", "pseudonym"},
    {"2.5.4.97", "organizationIdentifier"},
    {"1.2.840.113549.1.9.1", "emailAddress"},
    {"0.9.2342.19200300.100.1.1", "UID"},
    {"0.9.2342.19200300.100.1.25", "DC"},
    {"1.3.6.1.4.1.311.60.2.1.1", "jurisdictionL"},
    {"1.3.6.1.4.1.311.60.2.1.2", "jurisdictionST"},
    {"1.3.6.1.4.1.311.60.2.1.3", "jurisdictionC"},
    // extensions
    {"2.5.29.14", "subjectKeyIdentifier"},
    {"2.5.29.15", "keyUsage"},
    {"2.5.29.17", "subjectAltName"},
    {"2.5.29.18", "issuerAltName"},
    {"2.5.29.19", "basicConstraints"},
    {"2.5.29.30", "nameConstraints"},
    {"2.5.29.31", "crlDistributionPoints"},
    {"2.5.29.32", "certificatePolicies"},
    {"2.5.29.33", "policyMappings"},
    {"2.5.29.35", "authorityKeyIdentifier"},
    {"2.5.29.36", "policyConstraints"},
    {"2.5.29.37", "extendedKeyUsage"},
    {"2.5.29.46", "freshestCRL"},
    {"2.5.29.54", "inhibitAnyPolicy"},
    {"1.3.6.1.5.5.7.1.1", "authorityInfoAccess"},
    {"1.3.6.1.5.5.7.1.11", "subjectInfoAccess"},
    {"1.3.6.1.5.5.7.1.24", "tlsfeature"},
    {"1.3.6.1.4.1.11129.2.4.2", "ct_precert_scts"},
    {"1.3.6.1.4.1.11129.2.4.3", "ct_precert_poison"},
    {"2.16.840.1.113730.1.1", "nsCertType"},
    {"2.16.840.1.113730.1.13", "nsComment"},
};

// "name (dotted)" or the dotted text alone.
void AppendOid(const std::string& dotted, std::string* out) {
  if (const char* name = OidName(dotted)) {
    out->append(name);
    out->append(" (");
    out->append(dotted);
    out->push_back(')');
  } else {
    out->append(dotted);
  }
}

// The first attribute gets no separator. An attribute with sameRdn set joins the one before it
// with " + ", as in a multi-valued RDN, and every other attribute is preceded by `between`.
void AppendRdns(const std::vector<NameAttribute>& name, const char* between, std::string* out) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (i) out->append(name[i].sameRdn ? " + " : between);
    AppendOid(name[i].oid, out);
    out->push_back('=');
    AppendEscaped(name[i].text, out);
  }
}

// Fourteen spaces, the width of every label such as "  issuer      ", so continuation lines line
// up under the values.
const char kIndent[] = "              ";

// Each RDN after the first starts a new line under the value column, while a multi-valued RDN
// stays on one line. An empty name prints the label and a newline.
void AppendTextName(const char* label, const std::vector<NameAttribute>& name, std::string* out) {
  out->append(label);
  std::string between = "\n";
  between += kIndent;
  AppendRdns(name, between.c_str(), out);
  out->push_back('\n');
}

// Gives the UTC time computed from the epoch seconds first, then the text as stored in the
// certificate. The stored text is escaped because it comes from certificate bytes.
void AppendTime(const char* label, const std::string& stored, long long epoch, std::string* out) {
  out->append(label);
  out->append(IsoTime(epoch));
  out->append(" (");
  AppendEscaped(stored, out);
  out->append(")\n");
}

void AppendKey(const KeyInfo& key, std::string* out) {
  out->append("  key         ");
  AppendOid(key.algorithm, out);
  // A size of 0 is the model's marker for an unknown size, so it prints "size unknown" rather than
  // "0 bit".
  if (key.size) {
    out->append(", ");
    out->append(Decimal(key.size));
    out->append(" bit");
  } else {
    out->append(", size unknown");
  }
  if (!key.curve.empty()) {
    out->append(", curve ");
    AppendOid(key.curve, out);
  }
  out->push_back('\n');
}

// Indexed by keyUsage bit number, so bit 0 is digitalSignature and bit 8 is decipherOnly. Bits
// past the end print as "bit N".
const char* const kKeyUsages[] = {"Digital Signature", "Non Repudiation", "Key Encipherment",
                                  "Data Encipherment", "Key Agreement",   "Certificate Sign",
                                  "CRL Sign",          "Encipher Only",   "Decipher Only"};

void AppendGeneralName(const GeneralName& g, std::string* out) {
  switch (g.kind) {
    case GeneralName::kEmail:
      out->append("email:");
      AppendEscaped(g.text, out);
      break;
    case GeneralName::kDns:
      out->append("DNS:");
      AppendEscaped(g.text, out);
      break;
    case GeneralName::kUri:
      out->append("URI:");
      AppendEscaped(g.text, out);
      break;
    case GeneralName::kIp:
      out->append("IP Address:");
      // Left unescaped; the model supplies the address already in its usual text.
      out->append(g.text);
      break;
    case GeneralName::kRegisteredId:
      out->append("Registered ID:");
      AppendOid(g.text, out);
      break;
    case GeneralName::kDirectory:
      out->append("DirName:");
      // A directory name stays on one line, with its RDNs separated by commas.
      AppendRdns(g.directory, ", ", out);
      break;
    case GeneralName::kX400:
      out->append("X400Name:<unsupported>");
      break;
    case GeneralName::kEdiParty:
      out->append("EdiPartyName:<unsupported>");
      break;
    case GeneralName::kOther:
      out->append("othername:<unsupported>");
      break;
  }
}

// Only subjectAltName, basicConstraints and keyUsage have a value view here. A pathLen of -1 means
// the field was absent, so no pathlen is printed.
void AppendExtensionValue(const Extension& x, std::string* out) {
  if (x.oid == "2.5.29.17") {
    for (size_t i = 0; i < x.altNames.size(); ++i) {
      if (i) out->append(", ");
      AppendGeneralName(x.altNames[i], out);
    }
  } else if (x.oid == "2.5.29.19") {
    out->append(x.ca ? "CA:TRUE" : "CA:FALSE");
    if (x.pathLen >= 0) {
      out->append(", pathlen:");
      out->append(Decimal(x.pathLen));
    }
  } else if (x.oid == "2.5.29.15") {
    bool any = false;
    // Only the bits the BIT STRING holds are read. With keyUsage 0b101 and 3 bits, the output is
    // "Digital Signature, Key Encipherment".
    for (uint32_t i = 0; i < x.keyUsageBits; ++i) {
      if (!(x.keyUsage & (1u << i))) continue;
      if (any) out->append(", ");
      any = true;
      if (i < sizeof kKeyUsages / sizeof kKeyUsages[0]) {
        out->append(kKeyUsages[i]);
      } else {
        out->append("bit ");
        out->append(Decimal(i));
      }
    }
    // A keyUsage with no bit set prints "(none)" rather than nothing.
    if (!any) out->append("(none)");
  }
}

// Prints nothing for a certificate without extensions. The first extension sits on the label's
// line and each later one is indented by kIndent.
void AppendExtensions(const std::vector<Extension>& extensions, std::string* out) {
  if (extensions.empty()) return;
  out->append("  extensions  ");
  bool first = true;
  for (const Extension& x : extensions) {
    if (!first) out->append(kIndent);
    first = false;
    AppendOid(x.oid, out);
    if (x.critical) out->append(", critical");
    // For the three kinds with a value view, an undecoded value is reported as such. Every other
    // extension shows only its OID and critical flag.
    const bool known = x.oid == "2.5.29.17" || x.oid == "2.5.29.19" || x.oid == "2.5.29.15";
    if (known && x.decoded) {
      out->append(": ");
      AppendExtensionValue(x, out);
    } else if (known) {
      out->append(": (value not decodable)");
    }
    out->push_back('\n');
  }
}

// Writes the name as an array of [oid, text] pairs in certificate order. The sameRdn grouping is
// not carried into the JSON.
void AppendJsonName(const std::vector<NameAttribute>& name, std::string* out) {
  out->push_back('[');
  for (size_t i = 0; i < name.size(); ++i) {
    if (i) out->push_back(',');
    out->push_back('[');
    AppendJsonString(name[i].oid, out);
    out->push_back(',');
    AppendJsonString(name[i].text, out);
    out->push_back(']');
  }
  out->push_back(']');
}

// Writes the two low decimal digits of v, so a year of 2024 is written as Append2(20) then
// Append2(24).
void Append2(unsigned v, std::string* out) {
  out->push_back(static_cast<char>('0' + v / 10 % 10));
  out->push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

const char* OidName(const std::string& dotted) {
  for (const OidNameEntry& e : kOidNames) {
    if (dotted == e.oid) return e.name;
  }
  return nullptr;
}

// Epoch -1 gives days -1 and secs 86399, which prints as 1969-12-31T23:59:59Z.
std::string IsoTime(long long epoch) {
  // Days and seconds of the day, rounding toward minus infinity.
  long long days = epoch / 86400;
  long long secs = epoch % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  // Civil date of a day count (400-year eras of 146097 days, from 0000-03-01).
  const long long z = days + 719468;
  // Floor division, so days before 0000-03-01 fall in a negative era. doe is then the day within
  // the era, in the range 0..146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Gives the year of the era (0..399) after removing the leap days. For epoch 0: z is 719468, era
  // 4, doe 135080, and yoe is (135080 - 92 + 3 - 0) / 365 = 369.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March, so 0 is March and 11 is February. For epoch 0, doy is 306, which
  // gives mp 10, month 1 and day 1.
  const long long mp = (5 * doy + 2) / 153;
  const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year, because the computed years begin in March.
  // Epoch 0 gives 369 + 1600 + 1 = 1970.
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  std::string out;
  // Years from 0 to 9999 get four zero-padded digits. Any other year falls back to Decimal, which
  // may add a '-' or a fifth digit.
  if (year >= 0 && year < 10000) {
    Append2(static_cast<unsigned>(year / 100), &out);
    Append2(static_cast<unsigned>(year % 100), &out);
  } else {
    out = Decimal(year);
  }
  out.push_back('-');
  Append2(month, &out);
  out.push_back('-');
  Append2(day, &out);
  out.push_back('T');
  Append2(static_cast<unsigned>(secs / 3600), &out);
  out.push_back(':');
  Append2(static_cast<unsigned>(secs / 60 % 60), &out);
  out.push_back(':');
  Append2(static_cast<unsigned>(secs % 60), &out);
  out.push_back('Z');
  return out;
}

std::string Decimal(long long value) {
  // 24 bytes hold the 20 digits of 2^64 - 1 and a sign.
  char buf[24];
  char* p = buf + sizeof buf;
  // The negation is done in unsigned arithmetic, so LLONG_MIN becomes 2^63 with no signed
  // overflow.
  unsigned long long u = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                   : static_cast<unsigned long long>(value);
  // The do-while loop writes at least one digit, so a value of 0 gives "0".
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (value < 0) *--p = '-';
  return std::string(p, buf + sizeof buf);
}

void AppendEscaped(const std::string& text, std::string* out) {
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    // Backslash is doubled so that a literal "\x41" in the input comes out as "\\x41" and cannot
    // be mistaken for an escape.
    if (c == '\\') {
      out->append("\\\\");
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      AppendHexByte("\\x", c, out);
      ++i;
    } else if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++i;
    } else {
      uint32_t v = 0;
      const size_t n = ValidSequence(text, i, &v);
      // A byte that starts no valid sequence is escaped alone. The bytes after it are each
      // examined again, so a broken sequence of three bytes gives three \x escapes.
      if (n == 0) {
        AppendHexByte("\\x", c, out);
        ++i;
      } else if ((v >= 0x80 && v <= 0x9f) || (v >= 0x202a && v <= 0x202e) ||
                 (v >= 0x2066 && v <= 0x2069)) {
        AppendHexByte("\\u", static_cast<uint8_t>(v >> 8), out);
        AppendHexByte("", static_cast<uint8_t>(v), out);
        i += n;
      } else {
        out->append(text, i, n);
        i += n;
      }
    }
  }
}

std::string Escaped(const std::string& text) {
  std::string out;
  AppendEscaped(text, &out);
  return out;
}

// Escapes quotes, backslashes and control characters. Each byte that starts no valid UTF-8
// sequence becomes U+FFFD, so the string is always valid JSON in UTF-8.
void AppendJsonString(const std::string& text, std::string* out) {
  out->push_back('"');
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    uint32_t v;
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      AppendHexByte("\\u00", c, out);
      ++i;
    } else if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++i;
    } else if (const size_t n = ValidSequence(text, i, &v)) {
      out->append(text, i, n);
      i += n;
    } else {
      out->append("\xEF\xBF\xBD");
      ++i;
    }
  }
  out->push_back('"');
}

// The header is the escaped file name and the certificate's number in it, followed by the fields
// in a fixed order.
void AppendText(const std::string& file, size_t number, const CertificateInfo& cert,
                std::string* out) {
  AppendEscaped(file, out);
  out->append(" #");
  out->append(Decimal(static_cast<long long>(number)));
  out->append("\n  version     ");
  out->append(Decimal(cert.version));
  out->append("\n  serial      ");
  out->append(cert.serial);
  out->append("\n  signature   ");
  AppendOid(cert.signature, out);
  out->push_back('\n');
  AppendTextName("  issuer      ", cert.issuer, out);
  AppendTextName("  subject     ", cert.subject, out);
  AppendTime("  not before  ", cert.notBefore, cert.notBeforeEpoch, out);
  AppendTime("  not after   ", cert.notAfter, cert.notAfterEpoch, out);
  AppendKey(cert.key, out);
  AppendExtensions(cert.extensions, out);
  // A blank line ends each certificate's block.
  out->push_back('\n');
}

// Writes one object per line. Extensions appear only as [oid, critical] pairs, without their
// values.
void AppendJson(const std::string& file, const CertificateInfo& cert, std::string* out) {
  out->append("{\"file\":");
  AppendJsonString(file, out);
  // The serial and signature go in without AppendJsonString. As the model fills them, they hold
  // only digits, '-' and dots.
  out->append(",\"serial\":\"");
  out->append(cert.serial);
  out->append("\",\"signature\":\"");
  out->append(cert.signature);
  out->append("\",\"issuer\":");
  AppendJsonName(cert.issuer, out);
  out->append(",\"subject\":");
  AppendJsonName(cert.subject, out);
  out->append(",\"not_before\":");
  AppendJsonString(cert.notBefore, out);
  out->append(",\"not_after\":");
  AppendJsonString(cert.notAfter, out);
  out->append(",\"not_before_epoch\":");
  out->append(Decimal(cert.notBeforeEpoch));
  out->append(",\"not_after_epoch\":");
  out->append(Decimal(cert.notAfterEpoch));
  out->append(",\"key_bits\":");
  out->append(Decimal(cert.keyBits));
  out->append(",\"key_ones\":");
  out->append(Decimal(cert.keyOnes));
  out->append(",\"version\":");
  out->append(Decimal(cert.version));
  out->append(",\"key_algorithm\":");
  AppendJsonString(cert.key.algorithm, out);
  out->append(",\"key_size\":");
  // An unknown key size is written as null rather than 0.
  out->append(cert.key.size ? Decimal(cert.key.size) : std::string("null"));
  out->append(",\"extensions\":[");
  for (size_t i = 0; i < cert.extensions.size(); ++i) {
    if (i) out->push_back(',');
    out->push_back('[');
    AppendJsonString(cert.extensions[i].oid, out);
    out->append(cert.extensions[i].critical ? ",true]" : ",false]");
  }
  out->append("]}\n");
}

}  // namespace certinfo
