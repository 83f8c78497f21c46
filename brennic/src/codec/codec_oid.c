/* OBJECT IDENTIFIER and RELATIVE-OID into and out of ASN1OBJID and ASN1OID64. */
#include "codec/codec_values_internal.h"

/* Reads the subidentifiers of contents into arcs (at most capacity, each at most maxArc). With
 * firstSplit the first subidentifier gives two arcs. Returns the arc count or a negative status. */
static int readArcs(const uint8_t* p, size_t n, int firstSplit, uint64_t maxArc, uint32_t capacity,
                    uint32_t* arcs32, int64_t* arcs64) {
  if (n == 0 || (p[n - 1] & 0x80) != 0) return ASN1STAT_BAD_ENCODING;
  uint32_t count = 0;
  int tooBig = 0;
  size_t i = 0;
  while (i < n) {
    if (p[i] == 0x80) return ASN1STAT_BAD_ENCODING; /* leading zero bits: not minimal */
    uint64_t v = 0;
    int overflow = 0;
    uint8_t octet;
    do {
      octet = p[i++];
      if (v >> 57) overflow = 1; /* seven more bits would pass 64 */
      v = (v << 7) | (octet & 0x7F);
    } while (octet & 0x80);
    uint64_t values[2];
    int k = 0;
    if (firstSplit && count == 0) {
      /* The second arc of 2.x may be as large as any arc; keep the overflow check on it. */
      if (overflow) {
        tooBig = 1;
        values[k++] = 2;
        values[k++] = 0;
      } else {
        uint64_t first = v < 40 ? 0 : v < 80 ? 1 : 2;
        values[k++] = first;
        values[k++] = v - first * 40;
      }
    } else {
      if (overflow) tooBig = 1;
      values[k++] = v;
    }
    for (int j = 0; j < k; ++j) {
      if (values[j] > maxArc) tooBig = 1;
      if (count >= capacity) return ASN1STAT_BAD_VALUE;
      if (arcs32 != NULL) arcs32[count] = (uint32_t)values[j];
      if (arcs64 != NULL) arcs64[count] = (int64_t)values[j];
      ++count;
    }
  }
  /* The whole encoding is checked before a value error is reported, so that a malformed one gets
   * its own status. */
  return tooBig ? ASN1STAT_BAD_VALUE : (int)count;
}

static int decodeArcs(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, uint64_t maxArc,
                      uint32_t capacity, uint32_t* arcs32, int64_t* arcs64, uint32_t* pCount) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  int status = brnValPrimitive(pdec, tag, universal, &el, &p, &n);
  if (status != 0) return status;
  int count = readArcs(p, n, universal == ASN1_TAG_OBJECT_IDENTIFIER, maxArc, capacity, arcs32,
                       arcs64);
  if (count < 0) return brnValFail(pdec, &el, count);
  *pCount = (uint32_t)count;
  return 0;
}

int rtDecObjId(ASN1Decoder* pdec, ASN1TagWord tag, ASN1OBJID* pValue) {
  ASN1OBJID value;
  value.count = 0;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = decodeArcs(pdec, tag, ASN1_TAG_OBJECT_IDENTIFIER, UINT32_MAX, ASN1OBJID_MAXARCS,
                          value.arcs, NULL, &value.count);
  if (status == 0) {
    pValue->count = value.count;
    for (uint32_t i = 0; i < value.count; ++i) pValue->arcs[i] = value.arcs[i];
  }
  return status;
}

int rtDecRelOid(ASN1Decoder* pdec, ASN1TagWord tag, ASN1OBJID* pValue) {
  ASN1OBJID value;
  value.count = 0;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = decodeArcs(pdec, tag, ASN1_TAG_RELATIVE_OID, UINT32_MAX, ASN1OBJID_MAXARCS,
                          value.arcs, NULL, &value.count);
  if (status == 0) {
    pValue->count = value.count;
    for (uint32_t i = 0; i < value.count; ++i) pValue->arcs[i] = value.arcs[i];
  }
  return status;
}

int rtDecObjId64(ASN1Decoder* pdec, ASN1TagWord tag, ASN1OID64* pValue) {
  ASN1OID64 value;
  value.count = 0;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = decodeArcs(pdec, tag, ASN1_TAG_OBJECT_IDENTIFIER, INT64_MAX, ASN1OID64_MAXARCS,
                          NULL, value.arcs, &value.count);
  if (status == 0) {
    pValue->count = value.count;
    for (uint32_t i = 0; i < value.count; ++i) pValue->arcs[i] = value.arcs[i];
  }
  return status;
}

/* Appends the base-128 form of v to out; returns the octets written (at most 10). */
static size_t putSubidentifier(uint64_t v, uint8_t* out) {
  uint8_t tmp[10];
  size_t k = 0;
  do {
    tmp[k++] = (uint8_t)(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  for (size_t i = 0; i < k; ++i) out[i] = (uint8_t)(tmp[k - 1 - i] | (i + 1 < k ? 0x80 : 0));
  return k;
}

/* Encodes count arcs (given as 64-bit values by get) as identifier contents. */
static int encodeArcs(ASN1Encoder* penc, ASN1TagWord tag, uint32_t universal, uint32_t count,
                      uint32_t capacity, const uint32_t* arcs32, const int64_t* arcs64) {
  uint8_t contents[ASN1OID64_MAXARCS * 10];
  size_t n = 0;
  if (penc == NULL) return ASN1STAT_BAD_PARAM;
  const int isOid = universal == ASN1_TAG_OBJECT_IDENTIFIER;
  if (count > capacity || count < (isOid ? 2u : 1u)) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  for (uint32_t i = 0; i < count; ++i) {
    if (arcs64 != NULL && arcs64[i] < 0) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  }
#define ARC(i) (arcs32 != NULL ? (uint64_t)arcs32[i] : (uint64_t)arcs64[i])
  uint32_t i = 0;
  if (isOid) {
    uint64_t a0 = ARC(0), a1 = ARC(1);
    if (a0 > 2 || (a0 < 2 && a1 >= 40)) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
    /* a1 is below 2^63, so a0 * 40 + a1 fits 64 bits. */
    n += putSubidentifier(a0 * 40 + a1, contents + n);
    i = 2;
  }
  for (; i < count; ++i) n += putSubidentifier(ARC(i), contents + n);
#undef ARC
  return rtEncPrimitive(penc, brnValTag(tag, universal), contents, n);
}

int rtEncObjId(ASN1Encoder* penc, ASN1TagWord tag, const ASN1OBJID* pValue) {
  if (pValue == NULL) return ASN1STAT_BAD_PARAM;
  return encodeArcs(penc, tag, ASN1_TAG_OBJECT_IDENTIFIER, pValue->count, ASN1OBJID_MAXARCS,
                    pValue->arcs, NULL);
}

int rtEncObjId64(ASN1Encoder* penc, ASN1TagWord tag, const ASN1OID64* pValue) {
  if (pValue == NULL) return ASN1STAT_BAD_PARAM;
  return encodeArcs(penc, tag, ASN1_TAG_OBJECT_IDENTIFIER, pValue->count, ASN1OID64_MAXARCS, NULL,
                    pValue->arcs);
}

int rtEncRelOid(ASN1Encoder* penc, ASN1TagWord tag, const ASN1OBJID* pValue) {
  if (pValue == NULL) return ASN1STAT_BAD_PARAM;
  return encodeArcs(penc, tag, ASN1_TAG_RELATIVE_OID, pValue->count, ASN1OBJID_MAXARCS,
                    pValue->arcs, NULL);
}
