/* BOOLEAN, INTEGER, ENUMERATED and NULL, and the steps every typed value shares: taking the next
 * element of a tag and recording a failure at it. */
#include <string.h>

#include "codec/codec_values_internal.h"

/* Hands the failure to brnDecFail with the decoder's source and the element's offset. */
int brnValFail(ASN1Decoder* pdec, const ASN1Element* pel, int status) {
  return brnDecFail(pdec->src, pel->offset, status);
}

/* The encoder keeps its first failing status; later ones only reach the context's error info,
   which is skipped without a context. */
int brnValEncFail(ASN1Encoder* penc, int status) {
  if (penc->status == 0) penc->status = status;
  if (penc->pctxt != NULL) rtErrSetData(&penc->pctxt->errInfo, status);
  return status;
}

/* A form of -1 accepts primitive and constructed; 0 or 1 must match the element's constructed
   flag. A wrong tag or form fails with ASN1STAT_BAD_TAG recorded at the element, while a failure
   of rtDecNext is returned as it stands. */
int brnValNext(ASN1Decoder* pdec, ASN1TagWord want, int form, ASN1Element* pel) {
  int status = rtDecNext(pdec, pel);
  if (status != 0) return status;
  if (ASN1_ELEM_TAG(pel) != want || (form >= 0 && pel->constructed != form)) {
    return brnValFail(pdec, pel, ASN1STAT_BAD_TAG);
  }
  return 0;
}

int brnValPrimitive(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, ASN1Element* pel,
                    const uint8_t** ppData, size_t* pLength) {
  /* Form 0: these values must be primitive, whereas brnValString passes -1 so that constructed
     strings reach rtDecString. */
  int status = brnValNext(pdec, brnValTag(tag, universal), 0, pel);
  if (status != 0) return status;
  return rtDecContents(pdec, pel, ppData, pLength);
}

int brnValString(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, ASN1Element* pel,
                 const uint8_t** ppData, size_t* pLength) {
  int status = brnValNext(pdec, brnValTag(tag, universal), -1, pel);
  if (status != 0) return status;
  return rtDecString(pdec, pel, ppData, pLength);
}

void* brnValAlloc(ASN1CTXT* pctxt, size_t n) {
  /* The heap takes a 32-bit size, so larger requests give null; a request for 0 bytes is made as
     1. */
  if (pctxt == NULL || n > (size_t)INT32_MAX) return NULL;
  return rtMemHeapAlloc(&pctxt->valueHeap, (int32_t)(n == 0 ? 1 : n));
}

/* Checks INTEGER (or ENUMERATED) contents: not empty, minimal in both modes. */
static int checkInteger(const uint8_t* p, size_t n) {
  /* Rejects a first octet that only repeats the sign of the next: 00 7F and FF 80 fail, while 00
     80 (128) and FF 7F (-129) pass. */
  if (n == 0) return ASN1STAT_BAD_ENCODING;
  if (n > 1 && ((p[0] == 0x00 && (p[1] & 0x80) == 0) || (p[0] == 0xFF && (p[1] & 0x80) != 0))) {
    return ASN1STAT_BAD_ENCODING;
  }
  return 0;
}

/* Minimal two's-complement contents of a value given as 65 bits: the sign and the low 64 bits.
 * Writes them to out (9 octets of room); returns their length. */
static size_t integerContents(int negative, uint64_t bits, uint8_t* out) {
  uint8_t full[9];
  full[0] = negative ? 0xFF : 0x00;
  for (int i = 8; i >= 1; --i) {
    full[i] = (uint8_t)bits;
    bits >>= 8;
  }
  /* Octets are dropped from the front while they repeat the sign and the next octet's top bit
     still shows it. For 128, full ends 00 80 and stops at first 7, giving 00 80. For -1, all
     octets are FF and it stops at 8, giving FF. For unsigned UINT64_MAX, 00 FF... stops at 0,
     giving 9 octets. */
  size_t first = 0;
  while (first < 8 && full[first] == full[0] && ((full[first + 1] ^ full[0]) & 0x80) == 0) ++first;
  memcpy(out, full + first, 9 - first);
  return 9 - first;
}

/* Reads INTEGER contents (checked) as a 64-bit pattern: *pNegative and the low 64 bits of the
 * value. ASN1STAT_BAD_VALUE when it needs more than 65 bits (9 octets, or 9 with a first octet
 * that is no sign extension). */
static int readInteger(const uint8_t* p, size_t n, int* pNegative, uint64_t* pBits) {
  int status = checkInteger(p, n);
  if (status != 0) return status;
  int negative = (p[0] & 0x80) != 0;
  /* Nine octets fit only when the first is pure sign extension. 00 FF FF FF FF FF FF FF FF
     (2^64-1) passes, and 01 00 00 00 00 00 00 00 00 (2^64) fails. */
  if (n > 9 || (n == 9 && p[0] != (negative ? 0xFF : 0x00))) return ASN1STAT_BAD_VALUE;
  /* Starting from all ones for a negative value sign-extends short contents: FF 7F shifts into
     ...FF FF 7F, the 64-bit pattern of -129. With 9 octets the sign octet is shifted out and
     survives only in *pNegative. */
  uint64_t bits = negative ? UINT64_MAX : 0;
  for (size_t i = 0; i < n; ++i) bits = (bits << 8) | p[i];
  *pNegative = negative;
  *pBits = bits;
  return 0;
}

static int decodeInteger(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, int* pNegative,
                         uint64_t* pBits, ASN1Element* pel) {
  const uint8_t* p;
  size_t n;
  int status = brnValPrimitive(pdec, tag, universal, pel, &p, &n);
  if (status != 0) return status;
  status = readInteger(p, n, pNegative, pBits);
  /* brnValPrimitive has already recorded its own failures; only a failure of the contents is
     recorded here. */
  return status != 0 ? brnValFail(pdec, pel, status) : 0;
}

int rtDecBool(ASN1Decoder* pdec, ASN1TagWord tag, uint8_t* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValPrimitive(pdec, tag, ASN1_TAG_BOOLEAN, &el, &p, &n);
  if (status != 0) return status;
  /* The contents are always one octet. Any non-zero octet is true in BER, while DER accepts only
     00 and FF. */
  if (n != 1) return brnValFail(pdec, &el, ASN1STAT_BAD_ENCODING);
  if (rtDecMode(pdec) == ASN1_DER && p[0] != 0x00 && p[0] != 0xFF) {
    return brnValFail(pdec, &el, ASN1STAT_BAD_ENCODING);
  }
  *pValue = p[0] != 0;
  return 0;
}

static int decodeInt32(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, int32_t* pValue) {
  ASN1Element el;
  int negative = 0;
  uint64_t bits = 0;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = decodeInteger(pdec, tag, universal, &negative, &bits, &el);
  if (status != 0) return status;
  int64_t v = (int64_t)bits;
  /* Checks first that the 65-bit value fits 64 signed bits, then the int32 range. 00 FF FF FF FF
     FF FF FF FF carries the bits of -1 but is 2^64-1, so it fails. */
  if ((negative && (bits >> 63) == 0) || (!negative && (bits >> 63) != 0) || v < INT32_MIN ||
      v > INT32_MAX) {
    return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  }
  *pValue = (int32_t)v;
  return 0;
}

int rtDecInt32(ASN1Decoder* pdec, ASN1TagWord tag, int32_t* pValue) {
  return decodeInt32(pdec, tag, ASN1_TAG_INTEGER, pValue);
}

int rtDecEnum(ASN1Decoder* pdec, ASN1TagWord tag, int32_t* pValue) {
  return decodeInt32(pdec, tag, ASN1_TAG_ENUMERATED, pValue);
}

int rtDecInt64(ASN1Decoder* pdec, ASN1TagWord tag, int64_t* pValue) {
  ASN1Element el;
  int negative = 0;
  uint64_t bits = 0;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = decodeInteger(pdec, tag, ASN1_TAG_INTEGER, &negative, &bits, &el);
  if (status != 0) return status;
  /* The 65-bit value fits 64 signed bits when its top bit agrees with the sign. */
  if ((int)(bits >> 63) != negative) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  *pValue = (int64_t)bits;
  return 0;
}

int rtDecUInt64(ASN1Decoder* pdec, ASN1TagWord tag, uint64_t* pValue) {
  ASN1Element el;
  int negative = 0;
  uint64_t bits = 0;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = decodeInteger(pdec, tag, ASN1_TAG_INTEGER, &negative, &bits, &el);
  if (status != 0) return status;
  /* Any non-negative value up to 2^64-1 is accepted, including 9-octet contents with a leading 00. */
  if (negative) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  *pValue = bits;
  return 0;
}

int rtDecBigInt(ASN1Decoder* pdec, ASN1TagWord tag, ASN1BigNumber* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValPrimitive(pdec, tag, ASN1_TAG_INTEGER, &el, &p, &n);
  if (status != 0) return status;
  status = checkInteger(p, n);
  /* Minimal form is checked first; the contents octets, of any length, then go to rtBigIntSetData. */
  if (status == 0) status = rtBigIntSetData(brnValCtxt(pdec), pValue, p, n);
  return status != 0 ? brnValFail(pdec, &el, status) : 0;
}

int rtDecNull(ASN1Decoder* pdec, ASN1TagWord tag) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValPrimitive(pdec, tag, ASN1_TAG_NULL, &el, &p, &n);
  if (status != 0) return status;
  return n != 0 ? brnValFail(pdec, &el, ASN1STAT_BAD_ENCODING) : 0;
}

/* ---- encoding ---- */

int rtEncBool(ASN1Encoder* penc, ASN1TagWord tag, int value) {
  /* True is always written as FF, the only form DER allows. */
  uint8_t octet = value ? 0xFF : 0x00;
  if (penc == NULL) return ASN1STAT_BAD_PARAM;
  return rtEncPrimitive(penc, brnValTag(tag, ASN1_TAG_BOOLEAN), &octet, 1);
}

static int encodeInteger(ASN1Encoder* penc, ASN1TagWord tag, uint32_t universal, int negative,
                         uint64_t bits) {
  uint8_t contents[9];
  if (penc == NULL) return ASN1STAT_BAD_PARAM;
  size_t n = integerContents(negative, bits, contents);
  return rtEncPrimitive(penc, brnValTag(tag, universal), contents, n);
}

int rtEncInt32(ASN1Encoder* penc, ASN1TagWord tag, int32_t value) {
  /* Widening through int64_t sign-extends: -1 becomes all ones, and integerContents reduces it to
     the single octet FF. */
  return encodeInteger(penc, tag, ASN1_TAG_INTEGER, value < 0, (uint64_t)(int64_t)value);
}

int rtEncInt64(ASN1Encoder* penc, ASN1TagWord tag, int64_t value) {
  return encodeInteger(penc, tag, ASN1_TAG_INTEGER, value < 0, (uint64_t)value);
}

int rtEncUInt64(ASN1Encoder* penc, ASN1TagWord tag, uint64_t value) {
  /* The sign is 0, so a value with its top bit set gets a leading 00 octet: 2^63 is encoded in 9
     octets. */
  return encodeInteger(penc, tag, ASN1_TAG_INTEGER, 0, value);
}

int rtEncEnum(ASN1Encoder* penc, ASN1TagWord tag, int32_t value) {
  return encodeInteger(penc, tag, ASN1_TAG_ENUMERATED, value < 0, (uint64_t)(int64_t)value);
}

int rtEncBigInt(ASN1Encoder* penc, ASN1TagWord tag, const ASN1BigNumber* pValue) {
  uint8_t local[64];
  if (penc == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int n = rtBigIntGetDataLen(pValue);
  /* A length of 0 or less is rejected. Contents of up to 64 octets use the stack buffer, and
     longer ones a value-heap block freed before returning. */
  if (n <= 0) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  uint8_t* buf = local;
  if ((size_t)n > sizeof local) {
    buf = (uint8_t*)brnValAlloc(penc->pctxt, (size_t)n);
    if (buf == NULL) return brnValEncFail(penc, ASN1STAT_NO_MEMORY);
  }
  int status = rtBigIntGetData(penc->pctxt, pValue, buf, n);
  /* A negative status from rtBigIntGetData is recorded on the encoder; otherwise n octets are
     encoded. */
  if (status >= 0) status = rtEncPrimitive(penc, brnValTag(tag, ASN1_TAG_INTEGER), buf, (size_t)n);
  else status = brnValEncFail(penc, status);
  if (buf != local) rtMemHeapFreePtr(&penc->pctxt->valueHeap, buf);
  return status;
}

int rtEncNull(ASN1Encoder* penc, ASN1TagWord tag) {
  if (penc == NULL) return ASN1STAT_BAD_PARAM;
  /* NULL has empty contents: a null pointer with length 0. */
  return rtEncPrimitive(penc, brnValTag(tag, ASN1_TAG_NULL), NULL, 0);
}
