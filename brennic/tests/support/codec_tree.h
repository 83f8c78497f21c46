// The element tree of an encoding as the codec's walk sees it, in a canonical text that DER
// re-encoding must keep: end-of-contents octets dropped, a BER constructed string as the
// primitive its segments join to, the components of a SET in sorted order, and the contents of
// every primitive in hex, except those DER writes in a form of its own (BOOLEAN, BIT STRING,
// UTCTime, GeneralizedTime), of which only the place counts. Shared by the corpus check, the
// round-trip fuzz target and the peer tests; public headers only.
#ifndef BRENNIC_TESTS_CODEC_TREE_H
#define BRENNIC_TESTS_CODEC_TREE_H

#include <brennic/asn1codec.h>
#include <brennic/asn1context.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace codec_tree {

struct Visited {
  ASN1Element element;
  uint32_t depth;
  const uint8_t* contents;  // into the input (memory mode), primitives only
};

struct Walk {
  int status = 0;
  size_t errorOffset = 0;
  std::vector<Visited> elements;
};

inline int Collect(void* arg, const ASN1Element* pel, uint32_t depth, const uint8_t* contents) {
  static_cast<std::vector<Visited>*>(arg)->push_back(Visited{*pel, depth, contents});
  return 0;
}

// rtDecWalk over the input in the mode, with every element it visits.
inline Walk WalkAll(const uint8_t* data, size_t size, int mode, uint32_t maxDepth = 0) {
  Walk w;
  ASN1CTXT ctxt;
  if ((w.status = rtInitContext(&ctxt, nullptr)) != 0) return w;
  ASN1Decoder dec;
  w.status = rtDecInit(&dec, &ctxt, data, size, mode);
  if (w.status == 0) {
    if (maxDepth) w.status = rtDecSetMaxDepth(&dec, maxDepth);
    if (w.status == 0) w.status = rtDecWalk(&dec, Collect, &w.elements);
    if (w.status != 0) w.errorOffset = rtDecErrorOffset(&dec);
    rtDecEnd(&dec);
  }
  rtFreeContext(&ctxt);
  return w;
}

// The DER re-encoding of the input read in the mode (rtDecReencode); status in *status.
inline std::vector<uint8_t> Reencode(const uint8_t* data, size_t size, int mode, int* status) {
  std::vector<uint8_t> out;
  ASN1CTXT ctxt;
  if ((*status = rtInitContext(&ctxt, nullptr)) != 0) return out;
  ASN1Decoder dec;
  *status = rtDecInit(&dec, &ctxt, data, size, mode);
  if (*status == 0) {
    ASN1Encoder enc;
    *status = rtEncInit(&enc, &ctxt);
    if (*status == 0) {
      *status = rtDecReencode(&dec, &enc);
      const uint8_t* p = nullptr;
      size_t n = 0;
      if (*status == 0) *status = rtEncGetData(&enc, &p, &n);
      if (*status == 0) out.assign(p, p + n);
      rtEncFree(&enc);
    }
    rtDecEnd(&dec);
  }
  rtFreeContext(&ctxt);
  return out;
}

// The universal types BER may encode in segments (the character strings and times among them).
inline bool IsStringTag(uint32_t tag) {
  return tag == 3 || tag == 4 || tag == 7 || tag == 12 || (tag >= 18 && tag <= 28) || tag == 30;
}

inline bool RewrittenByDer(uint32_t tag) { return tag == 1 || tag == 3 || tag == 23 || tag == 24; }

inline void Hex(const uint8_t* p, size_t n, std::string* out) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    out->push_back(digits[p[i] >> 4]);
    out->push_back(digits[p[i] & 15]);
  }
}

inline bool IsEndOfContents(const ASN1Element& e) {
  return e.tagClass == ASN1_CLASS_UNIVERSAL && e.tagNumber == 0 && !e.constructed;
}

inline size_t Node(const std::vector<Visited>& els, size_t i, std::string* out,
                   std::string* joined);

// The elements from *i on at depth, canonical, each appended (sorted ones for a SET); with
// joined, the primitive contents are appended there instead (segments of a string).
inline std::string Level(const std::vector<Visited>& els, size_t* i, uint32_t depth, bool sorted,
                         std::string* joined) {
  std::vector<std::string> parts;
  while (*i < els.size() && els[*i].depth == depth) {
    if (IsEndOfContents(els[*i].element)) {
      ++*i;
      continue;
    }
    std::string part;
    *i = Node(els, *i, &part, joined);
    parts.push_back(part);
  }
  if (sorted) std::sort(parts.begin(), parts.end());
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

inline size_t Node(const std::vector<Visited>& els, size_t i, std::string* out,
                   std::string* joined) {
  const Visited& v = els[i++];
  const ASN1Element& e = v.element;
  const bool universal = e.tagClass == ASN1_CLASS_UNIVERSAL;
  const std::string id = std::to_string(e.tagClass) + "." + std::to_string(e.tagNumber);
  if (!e.constructed) {
    if (joined) {
      // A BIT STRING segment starts with its own count of unused bits.
      const size_t skip = (universal && e.tagNumber == 3 && e.length > 0) ? 1 : 0;
      joined->append(reinterpret_cast<const char*>(v.contents) + skip, e.length - skip);
      return i;
    }
    out->append("(" + id + " p ");
    if (!(universal && RewrittenByDer(e.tagNumber))) Hex(v.contents, e.length, out);
    out->append(")");
    return i;
  }
  if (joined || (universal && IsStringTag(e.tagNumber))) {
    std::string own;
    Level(els, &i, v.depth + 1, false, joined ? joined : &own);
    if (!joined) {
      out->append("(" + id + " p ");
      if (!RewrittenByDer(e.tagNumber))
        Hex(reinterpret_cast<const uint8_t*>(own.data()), own.size(), out);
      out->append(")");
    }
    return i;
  }
  out->append("(" + id + " c ");
  out->append(Level(els, &i, v.depth + 1, universal && e.tagNumber == ASN1_TAG_SET, nullptr));
  out->append(")");
  return i;
}

// The canonical text of a whole walk (its depth-0 elements and all within).
inline std::string Canonical(const std::vector<Visited>& els) {
  size_t i = 0;
  return Level(els, &i, 0, false, nullptr);
}

}  // namespace codec_tree

#endif  // BRENNIC_TESTS_CODEC_TREE_H
