// Object identifiers: copying, comparing, and the dotted text form.
#include <brennic/asn1oid.h>
#include <string.h>

#include "types/decimal_text.h"
#include "types/scan_text.h"

namespace {

using brennic::detail::decimalLength;
using brennic::detail::writeDecimal;

// Upper bound on the arcs this file reads or writes in an ASN1OBJID. A larger count may still be
// stored in count, but only this many arcs are ever touched.
const uint32_t kMaxArcs = ASN1OBJID_MAXARCS;

// Clamps a stored count to kMaxArcs so that an over-large count never indexes past the bound. For
// example, a count of kMaxArcs + 3 compares or copies only kMaxArcs arcs.
inline uint32_t storedArcs(uint32_t count) { return count < kMaxArcs ? count : kMaxArcs; }

// Returns an int 1 or 0 so that operator== can return it directly. Counts must match before the
// arcs are compared, so a value and its own prefix are never equal.
int sameValue(const ASN1OBJID& a, const ASN1OBJID& b) {
  if (a.count != b.count) return 0;
  uint32_t n = storedArcs(a.count);
  return memcmp(a.arcs, b.arcs, n * sizeof a.arcs[0]) == 0 ? 1 : 0;
}

// Shared by the 32-bit and 64-bit wrappers. Each arc is converted by plain assignment. The limit
// comes from the target's own array size, so a longer source is silently cut to that many arcs. A
// null arc list gives an empty identifier whatever the count says.
template <class Target, class Arc>
void copyArcs(Target* target, uint32_t count, const Arc* arcs) {
  const uint32_t capacity = sizeof target->arcs / sizeof target->arcs[0];
  uint32_t n = count < capacity ? count : capacity;
  if (arcs == nullptr) n = 0;
  target->count = n;
  for (uint32_t i = 0; i < n; ++i) target->arcs[i] = arcs[i];
}

}  // namespace

extern "C" {

// Null pointers make this a no-op. The count is copied as is, but only storedArcs of it are moved.
// memmove still gives the right result when target and source overlap or are the same object.
void rtSetOID(ASN1OBJID* target, const ASN1OBJID* source) {
  if (target == nullptr || source == nullptr) return;
  target->count = source->count;
  uint32_t n = storedArcs(source->count);
  memmove(target->arcs, source->arcs, n * sizeof target->arcs[0]);
}

// name and textBufSize are not read. The result is 1 only for two non-null, equal values. On a
// mismatch, a supplied textBuf is left as an empty string.
uint8_t rtCmpOIDValue(const char* name, const ASN1OBJID* value, const ASN1OBJID* expected,
                      char* textBuf, int textBufSize) {
  (void)name;
  if (value == nullptr || expected == nullptr) return 0;
  if (sameValue(*value, *expected)) return 1;
  (void)textBufSize;
  if (textBuf != nullptr) textBuf[0] = '\0';
  return 0;
}

uint8_t rtCmpOID(const char* name, const ASN1OBJID* value, const ASN1OBJID* expected, char* textBuf,
                 int textBufSize) {
  return rtCmpOIDValue(name, value, expected, textBuf, textBufSize);
}

// count is reset before anything else, so a failed conversion leaves only the arcs read so far.
// For example, "1.2.x" returns 0 with count 2. An empty text, a leading dot or a trailing dot all
// fail.
uint8_t rtStrToOid(const char* text, ASN1OBJID* oid) {
  if (oid == nullptr) return 0;
  oid->count = 0;
  if (text == nullptr) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (;;) {
    // An arc is one or more digits whose value fits 32 bits; nothing else converts.
    if (!brennic::detail::isDigit(*p)) return 0;
    uint64_t arc = 0;
    do {
      arc = arc * 10 + static_cast<unsigned>(*p++ - '0');
      // The value is built in 64 bits, so 4294967296 is caught here before it could wrap in 32
      // bits.
      if (arc > 0xFFFFFFFFu) return 0;
    } while (brennic::detail::isDigit(*p));
    if (oid->count >= kMaxArcs) return 0;
    oid->arcs[oid->count++] = static_cast<uint32_t>(arc);
    // A dot starts the next arc and the terminator ends with success. Any other character fails
    // the whole text.
    if (*p != '.') return *p == '\0' ? 1 : 0;
    ++p;
  }
}

// Whenever buf is usable it ends up terminated. When room runs out, the arcs written so far are
// kept. For example, {1,2,840} needs 8 bytes; with bufSize 7, the third piece fails its check (4 +
// 1 > 7 - 3) and leaves "1.2" with result 0.
uint8_t rtOidToStr(const ASN1OBJID* oid, char* buf, size_t bufSize) {
  if (buf == nullptr || bufSize == 0) return 0;
  buf[0] = '\0';
  if (oid == nullptr) return 0;
  uint32_t n = storedArcs(oid->count);
  size_t used = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t arc = oid->arcs[i];
    unsigned digits = decimalLength(arc);
    size_t piece = digits + (i != 0 ? 1 : 0);
    // The piece needs room for its dot, its digits and a terminator after them.
    if (bufSize - used < piece + 1) {
      buf[used] = '\0';
      return 0;
    }
    if (i != 0) buf[used++] = '.';
    writeDecimal(buf + used, arc, digits);
    used += digits;
  }
  buf[used] = '\0';
  // Text is written even for an over-long count, but then the result is 0 to signal that arcs were
  // dropped.
  return oid->count <= kMaxArcs ? 1 : 0;
}

// Returns the text length without the terminator: the digits of each arc plus one dot between
// neighbours. For example, {1,2,840} gives 2 + 5 = 7. A null or empty identifier gives 0.
size_t rtOidToStrLen(const ASN1OBJID* oid) {
  if (oid == nullptr) return 0;
  uint32_t n = storedArcs(oid->count);
  if (n == 0) return 0;
  size_t len = n - 1;
  for (uint32_t i = 0; i < n; ++i) len += decimalLength(oid->arcs[i]);
  return len;
}

}  // extern "C"

BRENNIC_API int operator==(const ASN1OBJID& a, const ASN1OBJID& b) { return sameValue(a, b); }

ASN1TObjId::ASN1TObjId() { count = 0; }

// numArcs is limited to this object's array capacity, and a null arcList gives an empty
// identifier.
ASN1TObjId::ASN1TObjId(unsigned char numArcs, const unsigned int* arcList) {
  copyArcs(this, numArcs, arcList);
}

ASN1TObjId::ASN1TObjId(const ASN1OBJID& oid) { copyArcs(this, oid.count, oid.arcs); }

ASN1TObjId::ASN1TObjId(const ASN1TObjId& oid) { copyArcs(this, oid.count, oid.arcs); }

void ASN1TObjId::operator=(const ASN1OBJID& oid) {
  if (this != &oid) copyArcs(this, oid.count, oid.arcs);
}

void ASN1TObjId::operator=(const ASN1TObjId& oid) {
  if (this != &oid) copyArcs(this, oid.count, oid.arcs);
}

ASN1TObjId64::ASN1TObjId64() { count = 0; }

ASN1TObjId64::ASN1TObjId64(unsigned char numArcs, const long long* arcList) {
  copyArcs(this, numArcs, arcList);
}

ASN1TObjId64::ASN1TObjId64(const ASN1OID64& oid) { copyArcs(this, oid.count, oid.arcs); }

ASN1TObjId64::ASN1TObjId64(const ASN1TObjId64& oid) { copyArcs(this, oid.count, oid.arcs); }

void ASN1TObjId64::operator=(const ASN1OID64& oid) {
  if (this != &oid) copyArcs(this, oid.count, oid.arcs);
}

void ASN1TObjId64::operator=(const ASN1TObjId64& oid) {
  if (this != &oid) copyArcs(this, oid.count, oid.arcs);
}
