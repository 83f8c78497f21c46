#include "cert_output.h"

#include <brennic/asn1charstr.h>

#include <cstdint>

namespace certinfo {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes in a valid UTF-8 sequence at text[i], or 0 when none starts there.
size_t ValidSequence(const std::string& text, size_t i) {
  const uint8_t c = static_cast<uint8_t>(text[i]);
  if (c < 0x80) return 1;
  int32_t count = static_cast<int32_t>(text.size() - i > 8 ? 8 : text.size() - i);
  const int32_t v =
      rtUTF8DecodeChar(nullptr, reinterpret_cast<const uint8_t*>(text.data() + i), &count);
  if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ||
      rtUTF8CharSize(static_cast<uint32_t>(v)) != count) {
    return 0;
  }
  return static_cast<size_t>(count);
}

void AppendTextValue(const std::string& text, std::string* out) {
  for (const char ch : text) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7f) {
      out->append("\\x");
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    } else {
      out->push_back(ch);
    }
  }
}

void AppendTextName(const char* label, const std::vector<NameAttribute>& name, std::string* out) {
  out->append(label);
  if (name.empty()) out->push_back('\n');
  bool first = true;
  for (const NameAttribute& a : name) {
    if (!first) out->append("              ");
    first = false;
    out->append(a.oid);
    out->push_back('=');
    AppendTextValue(a.text, out);
    out->push_back('\n');
  }
}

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

}  // namespace

std::string Decimal(long long value) {
  char buf[24];
  char* p = buf + sizeof buf;
  unsigned long long u = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                   : static_cast<unsigned long long>(value);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (value < 0) *--p = '-';
  return std::string(p, buf + sizeof buf);
}

void AppendJsonString(const std::string& text, std::string* out) {
  out->push_back('"');
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      out->append("\\u00");
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
      ++i;
    } else if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++i;
    } else if (const size_t n = ValidSequence(text, i)) {
      out->append(text, i, n);
      i += n;
    } else {
      out->append("\xEF\xBF\xBD");
      ++i;
    }
  }
  out->push_back('"');
}

void AppendText(const std::string& file, size_t number, const CertificateInfo& cert,
                std::string* out) {
  AppendTextValue(file, out);
  out->append(" #");
  out->append(Decimal(static_cast<long long>(number)));
  out->append("\n  serial      ");
  out->append(cert.serial);
  out->append("\n  signature   ");
  out->append(cert.signature);
  out->push_back('\n');
  AppendTextName("  issuer      ", cert.issuer, out);
  AppendTextName("  subject     ", cert.subject, out);
  out->append("  not before  ");
  out->append(cert.notBefore);
  out->append(" (");
  out->append(Decimal(cert.notBeforeEpoch));
  out->append(")\n  not after   ");
  out->append(cert.notAfter);
  out->append(" (");
  out->append(Decimal(cert.notAfterEpoch));
  out->append(")\n  key         ");
  out->append(Decimal(cert.keyBits));
  out->append(" bits, ");
  out->append(Decimal(cert.keyOnes));
  out->append(" set\n\n");
}

void AppendJson(const std::string& file, const CertificateInfo& cert, std::string* out) {
  out->append("{\"file\":");
  AppendJsonString(file, out);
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
  out->append("}\n");
}

}  // namespace certinfo
