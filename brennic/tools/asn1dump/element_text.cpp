#include "element_text.h"

#include <cstdio>
#include <vector>

namespace asn1dump {

namespace {

const char* const kUniversalNames[31] = {"EOC",
                                         "BOOLEAN",
                                         "INTEGER",
                                         "BIT STRING",
                                         "OCTET STRING",
                                         "NULL",
                                         "OBJECT",
                                         "OBJECT DESCRIPTOR",
                                         "EXTERNAL",
                                         "REAL",
                                         "ENUMERATED",
                                         "<ASN1 11>",
                                         "UTF8STRING",
                                         "<ASN1 13>",
                                         "<ASN1 14>",
                                         "<ASN1 15>",
                                         "SEQUENCE",
                                         "SET",
                                         "NUMERICSTRING",
                                         "PRINTABLESTRING",
                                         "T61STRING",
                                         "VIDEOTEXSTRING",
                                         "IA5STRING",
                                         "UTCTIME",
                                         "GENERALIZEDTIME",
                                         "GRAPHICSTRING",
                                         "VISIBLESTRING",
                                         "GENERALSTRING",
                                         "UNIVERSALSTRING",
                                         "<ASN1 29>",
                                         "BMPSTRING"};

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(const uint8_t* data, size_t size, std::string* out) {
  for (size_t i = 0; i < size; ++i) {
    out->push_back(kHexDigits[data[i] >> 4]);
    out->push_back(kHexDigits[data[i] & 15]);
  }
}

// value right-aligned in width columns (never cut).
void AppendRight(unsigned long long value, size_t width, std::string* out) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out->append(width - digits.size(), ' ');
  out->append(digits);
}

void AppendLeft(const std::string& text, size_t width, std::string* out) {
  out->append(text);
  if (text.size() < width) out->append(width - text.size(), ' ');
}

// Length of the valid UTF-8 sequence at data (at most size bytes), 0 when there is none.
size_t Utf8Sequence(const uint8_t* data, size_t size) {
  const uint8_t c = data[0];
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (size < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((data[i] & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (data[i] & 0x3f);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff))) return 0;
  if (cp >= 0xd800 && cp <= 0xdfff) return 0;
  if (cp >= 0x80 && cp <= 0x9f) return 0;  // C1 controls are escaped like C0
  return n;
}

// Decimal digits of a number given as 7-bit groups, base 10^9 limbs (least significant first).
using Limbs = std::vector<uint32_t>;

void MulAdd(Limbs* n, uint32_t mul, uint32_t add) {
  uint64_t carry = add;
  for (uint32_t& limb : *n) {
    const uint64_t v = static_cast<uint64_t>(limb) * mul + carry;
    limb = static_cast<uint32_t>(v % 1000000000u);
    carry = v / 1000000000u;
  }
  while (carry) {
    n->push_back(static_cast<uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

// n -= v, for n >= v.
void Subtract(Limbs* n, uint32_t v) {
  uint64_t borrow = v;
  for (size_t i = 0; i < n->size() && borrow; ++i) {
    const uint64_t limb = (*n)[i];
    if (limb >= borrow) {
      (*n)[i] = static_cast<uint32_t>(limb - borrow);
      borrow = 0;
    } else {
      (*n)[i] = static_cast<uint32_t>(limb + 1000000000u - borrow);
      borrow = 1;
    }
  }
  while (n->size() > 1 && n->back() == 0) n->pop_back();
}

bool LessThan(const Limbs& n, uint32_t v) { return n.size() == 1 && n[0] < v; }

void AppendDecimal(const Limbs& n, std::string* out) {
  char buf[16];
  snprintf(buf, sizeof buf, "%u", n.empty() ? 0u : n.back());
  out->append(buf);
  for (size_t i = n.size() > 1 ? n.size() - 1 : 0; i-- > 0;) {
    snprintf(buf, sizeof buf, "%09u", n[i]);
    out->append(buf);
  }
}

// The value of the 7-bit groups data[from .. to), less `minus`, in hex ("0x..."): the form of
// arcs too long to convert to decimal in linear time.
void AppendArcHex(const uint8_t* data, size_t from, size_t to, unsigned minus, std::string* out) {
  std::vector<uint8_t> bits;  // most significant first
  for (size_t i = from; i < to; ++i)
    for (int b = 6; b >= 0; --b) bits.push_back((data[i] >> b) & 1);
  bits.insert(bits.begin(), (4 - bits.size() % 4) % 4, 0);
  std::vector<int> nibbles;
  for (size_t i = 0; i < bits.size(); i += 4)
    nibbles.push_back(bits[i] * 8 + bits[i + 1] * 4 + bits[i + 2] * 2 + bits[i + 3]);
  int borrow = 0;
  for (size_t i = nibbles.size(); i-- > 0;) {
    int v = nibbles[i] - static_cast<int>(minus & 15) - borrow;
    minus >>= 4;
    borrow = v < 0;
    nibbles[i] = v < 0 ? v + 16 : v;
  }
  size_t first = 0;
  while (first + 1 < nibbles.size() && nibbles[first] == 0) ++first;
  out->append("0x");
  for (size_t i = first; i < nibbles.size(); ++i) out->push_back(kHexDigits[nibbles[i]]);
}

}  // namespace

std::string TagName(int tagClass, uint32_t tagNumber) {
  char buf[48];
  switch (tagClass) {
    case ASN1_CLASS_PRIVATE:
      snprintf(buf, sizeof buf, "priv [ %lu ] ", static_cast<unsigned long>(tagNumber));
      return buf;
    case ASN1_CLASS_CONTEXT:
      snprintf(buf, sizeof buf, "cont [ %lu ]", static_cast<unsigned long>(tagNumber));
      return buf;
    case ASN1_CLASS_APPLICATION:
      snprintf(buf, sizeof buf, "appl [ %lu ]", static_cast<unsigned long>(tagNumber));
      return buf;
    default:
      if (tagNumber <= 30) return kUniversalNames[tagNumber];
      snprintf(buf, sizeof buf, "<ASN1 %lu>", static_cast<unsigned long>(tagNumber));
      return buf;
  }
}

void AppendEscaped(const uint8_t* data, size_t size, std::string* out) {
  for (size_t i = 0; i < size;) {
    const uint8_t c = data[i];
    const size_t n = (c >= 0x20 && c != 0x7f) ? Utf8Sequence(data + i, size - i) : 0;
    if (n > 0 && c != '\\') {
      out->append(reinterpret_cast<const char*>(data + i), n);
      i += n;
      continue;
    }
    switch (c) {
      case '\n':
        out->append("\\n");
        break;
      case '\r':
        out->append("\\r");
        break;
      case '\t':
        out->append("\\t");
        break;
      case '\\':
        out->append("\\\\");
        break;
      default:
        out->append("\\x");
        out->push_back(kHexDigits[c >> 4]);
        out->push_back(kHexDigits[c & 15]);
    }
    ++i;
  }
}

std::string Escaped(const std::string& text) {
  std::string out;
  AppendEscaped(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &out);
  return out;
}

bool DottedOid(const uint8_t* data, size_t size, std::string* out) {
  // Longer arcs are printed in hex: decimal conversion costs the square of their length.
  constexpr size_t kMaxDecimalGroups = 4096 / 7;
  if (size == 0 || (data[size - 1] & 0x80)) return false;
  std::string text;
  Limbs arc;
  size_t arcStart = 0;
  for (size_t i = 0; i < size; ++i) {
    if (i == arcStart) {
      if (data[i] == 0x80) return false;
      arc.assign(1, 0);
    }
    if (i - arcStart < kMaxDecimalGroups) MulAdd(&arc, 128, data[i] & 0x7f);
    if (data[i] & 0x80) continue;
    const bool longArc = i + 1 - arcStart > kMaxDecimalGroups;
    if (arcStart == 0) {
      // The first subidentifier holds the first two arcs.
      if (!longArc && LessThan(arc, 40)) {
        text.append("0.");
      } else if (!longArc && LessThan(arc, 80)) {
        text.append("1.");
        Subtract(&arc, 40);
      } else {
        text.append("2.");
        Subtract(&arc, 80);
      }
    } else {
      text.push_back('.');
    }
    if (longArc) {
      AppendArcHex(data, arcStart, i + 1, arcStart == 0 ? 80 : 0, &text);
    } else {
      AppendDecimal(arc, &text);
    }
    arcStart = i + 1;
  }
  out->append(text);
  return true;
}

bool IntegerHex(const uint8_t* data, size_t size, std::string* out) {
  if (size == 0) return false;
  if (size > 1 && ((data[0] == 0 && !(data[1] & 0x80)) || (data[0] == 0xff && (data[1] & 0x80))))
    return false;
  if (!(data[0] & 0x80)) {
    const size_t skip = (size > 1 && data[0] == 0) ? 1 : 0;
    AppendHex(data + skip, size - skip, out);
    return true;
  }
  // The magnitude of a negative value: its two's complement, without leading zero octets.
  std::vector<uint8_t> mag(data, data + size);
  unsigned carry = 1;
  for (size_t i = size; i-- > 0;) {
    const unsigned v = static_cast<uint8_t>(~mag[i]) + carry;
    mag[i] = static_cast<uint8_t>(v);
    carry = v >> 8;
  }
  size_t skip = 0;
  while (skip + 1 < mag.size() && mag[skip] == 0) ++skip;
  out->push_back('-');
  AppendHex(mag.data() + skip, mag.size() - skip, out);
  return true;
}

void AppendElementLine(const ASN1Element& el, uint32_t depth, const uint8_t* contents, bool indent,
                       std::string* out) {
  AppendRight(el.offset, 5, out);
  out->append(":d=");
  AppendLeft(std::to_string(depth), 2, out);
  out->append(" hl=");
  out->append(std::to_string(el.headerLength));
  if (el.indefinite) {
    out->append(" l=inf  ");
  } else {
    out->append(" l=");
    AppendRight(el.length, 4, out);
    out->push_back(' ');
  }
  out->append(el.constructed ? "cons: " : "prim: ");
  if (indent) out->append(depth, ' ');
  AppendLeft(TagName(el.tagClass, el.tagNumber), 18, out);

  const size_t len = el.length;
  if (el.constructed || el.tagClass != ASN1_CLASS_UNIVERSAL || (len > 0 && contents == nullptr)) {
    out->push_back('\n');
    return;
  }
  switch (el.tagNumber) {
    case ASN1_TAG_PRINTABLE_STRING:
    case ASN1_TAG_T61_STRING:
    case ASN1_TAG_IA5_STRING:
    case ASN1_TAG_VISIBLE_STRING:
    case ASN1_TAG_NUMERIC_STRING:
    case ASN1_TAG_UTF8_STRING:
    case ASN1_TAG_UTC_TIME:
    case ASN1_TAG_GENERALIZED_TIME:
      if (len > 0) {
        out->push_back(':');
        AppendEscaped(contents, len, out);
      }
      break;
    case ASN1_TAG_OBJECT_IDENTIFIER: {
      std::string dotted;
      if (DottedOid(contents, len, &dotted)) {
        out->push_back(':');
        out->append(dotted);
      } else {
        out->append(":BAD OBJECT:[");
        AppendHex(contents, len, out);
        out->push_back(']');
      }
      break;
    }
    case ASN1_TAG_BOOLEAN:
      if (len != 1) out->append(":BAD BOOLEAN");
      if (len > 0) out->append(":").append(std::to_string(contents[0]));
      if (len != 1) {
        out->append(":[");
        AppendHex(contents, len, out);
        out->push_back(']');
      }
      break;
    case ASN1_TAG_OCTET_STRING: {
      if (len == 0) break;
      bool printable = true;
      for (size_t i = 0; i < len && printable; ++i) {
        const uint8_t c = contents[i];
        printable = (c >= ' ' && c <= '~') || c == '\n' || c == '\r' || c == '\t';
      }
      if (printable) {
        out->push_back(':');
        AppendEscaped(contents, len, out);
      } else {
        out->append("[HEX DUMP]:");
        AppendHex(contents, len, out);
      }
      break;
    }
    case ASN1_TAG_INTEGER:
    case ASN1_TAG_ENUMERATED: {
      std::string hex;
      if (IntegerHex(contents, len, &hex)) {
        out->push_back(':');
        out->append(hex);
      } else {
        out->append(el.tagNumber == ASN1_TAG_INTEGER ? ":BAD INTEGER:[" : ":BAD ENUMERATED:[");
        AppendHex(contents, len, out);
        out->push_back(']');
      }
      break;
    }
    default:
      break;
  }
  out->push_back('\n');
}

void AppendElementJson(const ASN1Element& el, uint32_t depth, std::string* out) {
  static const char* const kClasses[4] = {"universal", "application", "context", "private"};
  out->append("{\"offset\":").append(std::to_string(el.offset));
  out->append(",\"depth\":").append(std::to_string(depth));
  out->append(",\"header_length\":").append(std::to_string(el.headerLength));
  out->append(",\"length\":");
  out->append(el.indefinite ? std::string("null") : std::to_string(el.length));
  out->append(",\"class\":\"").append(kClasses[el.tagClass & 3]);
  out->append("\",\"constructed\":").append(el.constructed ? "true" : "false");
  out->append(",\"tag\":").append(std::to_string(el.tagNumber)).append("}\n");
}

}  // namespace asn1dump
