/* BIT STRING, OCTET STRING and the character string types into and out of the library's records. */
#include <string.h>

#include "codec/codec_values_internal.h"

/* ---- BIT STRING ---- */

/* Checks the initial octet of primitive BIT STRING contents. */
static int checkBitContents(int mode, const uint8_t* p, size_t n) {
  /* The first octet counts the unused bits of the last octet and must be 0 to 7. Empty contents
     fail, and so does a lone initial octet that names unused bits when there are no bits at all. */
  if (n == 0 || p[0] > 7 || (n == 1 && p[0] != 0)) return ASN1STAT_BAD_ENCODING;
  /* DER wants the unused bits to be zero. The mask (1 << p[0]) - 1 picks them out: with p[0] = 4
     it is 0x0F, so a last octet of 0xF0 passes and 0xF8 fails. */
  if (mode == ASN1_DER && n > 1 && (p[n - 1] & ((1u << p[0]) - 1u)) != 0) {
    return ASN1STAT_BAD_ENCODING;
  }
  return 0;
}

/* The bound keeps octets * 8 inside uint32_t. For example, 3 octets with 4 unused give bitLength
   20. data points at the given bytes rather than a copy, and it is NULL when there are none. */
static int storeBits(ASN1DynBitStr* pValue, const uint8_t* bytes, size_t octets, unsigned unused) {
  if (octets > (UINT32_MAX / 8u)) return ASN1STAT_BAD_VALUE;
  pValue->bitLength = (uint32_t)(octets * 8u - unused);
  pValue->data = octets == 0 ? NULL : bytes;
  return 0;
}

/* The result is built in a local and written to *pValue only on success, so a failure leaves the
   caller's record as it was. */
int rtDecBitStr(ASN1Decoder* pdec, ASN1TagWord tag, ASN1DynBitStr* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  ASN1DynBitStr value;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  /* rtDecString: a pointer into the input for a primitive string in memory mode; the segments of
   * a constructed one (BER) joined behind one initial octet, the last segment's unused count. */
  int status = brnValString(pdec, tag, ASN1_TAG_BIT_STRING, &el, &p, &n);
  if (status != 0) return status;
  status = checkBitContents(rtDecMode(pdec), p, n);
  /* checkBitContents has already ensured n >= 1, so n - 1 cannot wrap. p + 1 skips the initial
     octet. */
  if (status == 0) status = storeBits(&value, p + 1, n - 1, p[0]);
  if (status != 0) return brnValFail(pdec, &el, status);
  *pValue = value;
  return 0;
}

/* The BIT STRING is always written in primitive form: one initial octet, then ceil(bitLength / 8)
   octets. For example, bitLength 13 gives octets 2, unused 3 and a content length of 3. bitLength
   0 gives the single contents octet 00. */
int rtEncBitStr(ASN1Encoder* penc, ASN1TagWord tag, const ASN1DynBitStr* pValue) {
  if (penc == NULL || pValue == NULL || (pValue->data == NULL && pValue->bitLength != 0)) {
    return ASN1STAT_BAD_PARAM;
  }
  size_t octets = ((size_t)pValue->bitLength + 7) / 8;
  uint8_t unused = (uint8_t)(octets * 8 - pValue->bitLength);
  int status = rtEncHeader(penc, brnValTag(tag, ASN1_TAG_BIT_STRING), 0, octets + 1);
  if (status == 0) status = rtEncRaw(penc, &unused, 1);
  /* Every octet but the last is copied unchanged. The last one is masked so that its unused bits
     go out as zero, as DER wants, whatever the caller left there. With unused 3 the kept bits are
     0xF8. */
  if (status == 0 && octets > 1) status = rtEncRaw(penc, pValue->data, octets - 1);
  if (status == 0 && octets > 0) {
    uint8_t last = (uint8_t)(pValue->data[octets - 1] & (0xFFu << unused));
    status = rtEncRaw(penc, &last, 1);
  }
  return status;
}

/* ---- OCTET STRING ---- */

int rtDecOctStr(ASN1Decoder* pdec, ASN1TagWord tag, ASN1DynOctStr* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValString(pdec, tag, ASN1_TAG_OCTET_STRING, &el, &p, &n);
  if (status != 0) return status;
  if (n > UINT32_MAX) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  pValue->length = (uint32_t)n;
  pValue->data = p;
  return 0;
}

/* A NULL data is accepted only together with length 0. The value is always written in primitive
   form. */
int rtEncOctStr(ASN1Encoder* penc, ASN1TagWord tag, const ASN1DynOctStr* pValue) {
  if (penc == NULL || pValue == NULL || (pValue->data == NULL && pValue->length != 0)) {
    return ASN1STAT_BAD_PARAM;
  }
  return rtEncPrimitive(penc, brnValTag(tag, ASN1_TAG_OCTET_STRING), pValue->data, pValue->length);
}

/* ---- 8-bit character strings ---- */

static int isPrintable(uint8_t c) {
  /* This is the PrintableString alphabet: letters, digits, space and the eleven marks listed
     below. */
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
  switch (c) {
    case ' ': case '\'': case '(': case ')': case '+': case ',': case '-': case '.': case '/':
    case ':': case '=': case '?':
      return 1;
    default:
      return 0;
  }
}

/* Strict UTF-8: the library's decoder for the form, then the limits of the Internet profile. */
static int checkUTF8(const uint8_t* p, size_t n) {
  /* ASCII octets are taken directly, except NUL. NUL fails as a value error, not as a UTF-8 error. */
  size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      if (p[i] == 0) return ASN1STAT_BAD_VALUE;
      ++i;
      continue;
    }
    /* At most six octets, and never more than remain, are offered to rtUTF8DecodeChar. It sets
       count to the octets it consumed. */
    int32_t count = n - i > 6 ? 6 : (int32_t)(n - i);
    int32_t value = rtUTF8DecodeChar(NULL, p + i, &count);
    /* This rejects sequences longer than four octets, values beyond 10FFFF, surrogates and
       overlong forms. An overlong form is caught because rtUTF8CharSize of the value differs from
       the octets used: C0 80 decodes to 0 in two octets where one would do. */
    if (value < 0 || count > 4 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        rtUTF8CharSize((uint32_t)value) != count) {
      return ASN1STAT_BAD_UTF8;
    }
    i += (size_t)count;
  }
  return 0;
}

/* This list must match the cases in checkText. Any other type would reach its default case and
   fail as BAD_PARAM. */
static int knownTextType(int stringType) {
  switch (stringType) {
    case ASN1_TAG_UTF8_STRING: case ASN1_TAG_PRINTABLE_STRING: case ASN1_TAG_IA5_STRING:
    case ASN1_TAG_NUMERIC_STRING: case ASN1_TAG_VISIBLE_STRING: case ASN1_TAG_T61_STRING:
      return 1;
    default:
      return 0;
  }
}

/* Checks 8-bit text against the string type. ASN1STAT_BAD_PARAM for an unknown type. */
static int checkText(int stringType, const uint8_t* p, size_t n) {
  size_t i;
  switch (stringType) {
    case ASN1_TAG_UTF8_STRING:
      return checkUTF8(p, n);
    case ASN1_TAG_PRINTABLE_STRING:
      for (i = 0; i < n; ++i) if (!isPrintable(p[i])) return ASN1STAT_BAD_VALUE;
      return 0;
    case ASN1_TAG_IA5_STRING:
      /* IA5String is 7-bit, with NUL excluded. */
      for (i = 0; i < n; ++i) if (p[i] == 0 || p[i] > 0x7F) return ASN1STAT_BAD_VALUE;
      return 0;
    case ASN1_TAG_NUMERIC_STRING:
      for (i = 0; i < n; ++i) if (p[i] != ' ' && (p[i] < '0' || p[i] > '9')) return ASN1STAT_BAD_VALUE;
      return 0;
    case ASN1_TAG_VISIBLE_STRING:
      for (i = 0; i < n; ++i) if (p[i] < 0x20 || p[i] > 0x7E) return ASN1STAT_BAD_VALUE;
      return 0;
    case ASN1_TAG_T61_STRING:
      /* T61String takes any octet but NUL. The n check means memchr is never called for empty
         contents. */
      return n != 0 && memchr(p, 0, n) != NULL ? ASN1STAT_BAD_VALUE : 0;
    default:
      return ASN1STAT_BAD_PARAM;
  }
}

/* The text is copied into the value heap with a terminator. Each of the six accepted types rejects
   NUL, so strlen of the result equals the contents length. */
int rtDecCharStr(ASN1Decoder* pdec, ASN1TagWord tag, int stringType, const char** ppText) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  /* stringType doubles as the universal tag number that brnValString expects. */
  if (pdec == NULL || ppText == NULL || !knownTextType(stringType)) {
    return ASN1STAT_BAD_PARAM;
  }
  int status = brnValString(pdec, tag, (uint32_t)stringType, &el, &p, &n);
  if (status != 0) return status;
  status = checkText(stringType, p, n);
  if (status != 0) return brnValFail(pdec, &el, status);
  char* text = (char*)brnValAlloc(brnValCtxt(pdec), n + 1);
  if (text == NULL) return brnValFail(pdec, &el, ASN1STAT_NO_MEMORY);
  if (n != 0) memcpy(text, p, n);
  text[n] = '\0';
  *ppText = text;
  return 0;
}

int rtEncCharStr(ASN1Encoder* penc, ASN1TagWord tag, int stringType, const char* text) {
  if (penc == NULL || text == NULL || !knownTextType(stringType)) {
    return ASN1STAT_BAD_PARAM;
  }
  /* Taking the length from strlen means the text can never hold a NUL. It is checked before
     anything is written, so a rejected text produces no output. */
  size_t n = strlen(text);
  int status = checkText(stringType, (const uint8_t*)text, n);
  if (status != 0) return brnValEncFail(penc, status);
  return rtEncPrimitive(penc, brnValTag(tag, (uint32_t)stringType), (const uint8_t*)text, n);
}

/* ---- BMPString and UniversalString ---- */

int rtDecBMPStr(ASN1Decoder* pdec, ASN1TagWord tag, Asn116BitCharString* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValString(pdec, tag, ASN1_TAG_BMP_STRING, &el, &p, &n);
  if (status != 0) return status;
  /* BMPString holds two octets per character, so an odd length is an encoding error. */
  if (n % 2 != 0) return brnValFail(pdec, &el, ASN1STAT_BAD_ENCODING);
  size_t count = n / 2;
  if (count > UINT32_MAX) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  ASN1WCHAR* units = NULL;
  if (count != 0) {
    units = (ASN1WCHAR*)brnValAlloc(brnValCtxt(pdec), n);
    if (units == NULL) return brnValFail(pdec, &el, ASN1STAT_NO_MEMORY);
    /* The units are big-endian, so octets 00 41 give 0x0041. */
    for (size_t i = 0; i < count; ++i) units[i] = (ASN1WCHAR)((p[2 * i] << 8) | p[2 * i + 1]);
  }
  pValue->charCount = (uint32_t)count;
  pValue->data = units;
  return 0;
}

int rtDecUnivStr(ASN1Decoder* pdec, ASN1TagWord tag, Asn132BitCharString* pValue) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || pValue == NULL) return ASN1STAT_BAD_PARAM;
  int status = brnValString(pdec, tag, ASN1_TAG_UNIVERSAL_STRING, &el, &p, &n);
  if (status != 0) return status;
  if (n % 4 != 0) return brnValFail(pdec, &el, ASN1STAT_BAD_ENCODING);
  size_t count = n / 4;
  if (count > UINT32_MAX) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  for (size_t i = 0; i < n; i += 4) {
    /* The first octet must be 0 and the second at most 0x10, which keeps each character at or
       below 10FFFF. For example, 00 11 00 00 fails. */
    if (p[i] != 0 || p[i + 1] > 0x10) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
  }
  uint32_t* chars = NULL;
  if (count != 0) {
    chars = (uint32_t*)brnValAlloc(brnValCtxt(pdec), n);
    if (chars == NULL) return brnValFail(pdec, &el, ASN1STAT_NO_MEMORY);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* q = p + 4 * i;
      /* The characters are stored big-endian, four octets each, which is why n octets of heap hold
         exactly count values. */
      chars[i] = ((uint32_t)q[0] << 24) | ((uint32_t)q[1] << 16) | ((uint32_t)q[2] << 8) | q[3];
    }
  }
  pValue->charCount = (uint32_t)count;
  pValue->data = chars;
  return 0;
}

int rtEncBMPStr(ASN1Encoder* penc, ASN1TagWord tag, const Asn116BitCharString* pValue) {
  uint8_t chunk[256];
  if (penc == NULL || pValue == NULL || (pValue->data == NULL && pValue->charCount != 0)) {
    return ASN1STAT_BAD_PARAM;
  }
  size_t count = pValue->charCount;
  /* The header carries the full length count * 2 up front. The units then go out in 256-octet
     chunks, 128 units each; k grows by 2, so it stops at exactly 256. Only the low 16 bits of each
     unit are encoded. */
  int status = rtEncHeader(penc, brnValTag(tag, ASN1_TAG_BMP_STRING), 0, count * 2);
  for (size_t i = 0; status == 0 && i < count;) {
    size_t k = 0;
    for (; i < count && k < sizeof chunk; ++i) {
      uint16_t u = (uint16_t)pValue->data[i];
      chunk[k++] = (uint8_t)(u >> 8);
      chunk[k++] = (uint8_t)u;
    }
    status = rtEncRaw(penc, chunk, k);
  }
  return status;
}

int rtEncUnivStr(ASN1Encoder* penc, ASN1TagWord tag, const Asn132BitCharString* pValue) {
  uint8_t chunk[256];
  if (penc == NULL || pValue == NULL || (pValue->data == NULL && pValue->charCount != 0)) {
    return ASN1STAT_BAD_PARAM;
  }
  size_t count = pValue->charCount;
  /* All characters are checked before the header is written, so a failure writes nothing. */
  for (size_t i = 0; i < count; ++i) {
    if (pValue->data[i] > 0x10FFFF) return brnValEncFail(penc, ASN1STAT_BAD_VALUE);
  }
  int status = rtEncHeader(penc, brnValTag(tag, ASN1_TAG_UNIVERSAL_STRING), 0, count * 4);
  for (size_t i = 0; status == 0 && i < count;) {
    size_t k = 0;
    /* k grows by 4 here, so each 256-octet chunk carries exactly 64 characters. */
    for (; i < count && k < sizeof chunk; ++i) {
      uint32_t c = pValue->data[i];
      chunk[k++] = (uint8_t)(c >> 24);
      chunk[k++] = (uint8_t)(c >> 16);
      chunk[k++] = (uint8_t)(c >> 8);
      chunk[k++] = (uint8_t)c;
    }
    status = rtEncRaw(penc, chunk, k);
  }
  return status;
}

/* ---- any character string as UTF-8 ---- */

/* Appends the UTF-8 form of c (at most 10FFFF) to out; returns the octets written. */
static size_t putUTF8(uint32_t c, uint8_t* out) {
  /* The caller keeps surrogates away from this function. */
  if (c < 0x80) {
    out[0] = (uint8_t)c;
    return 1;
  }
  if (c < 0x800) {
    out[0] = (uint8_t)(0xC0 | (c >> 6));
    out[1] = (uint8_t)(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = (uint8_t)(0xE0 | (c >> 12));
    out[1] = (uint8_t)(0x80 | ((c >> 6) & 0x3F));
    out[2] = (uint8_t)(0x80 | (c & 0x3F));
    return 3;
  }
  /* This is the four-octet form for 10000 to 10FFFF. For example, 0x1F600 gives F0 9F 98 80. */
  out[0] = (uint8_t)(0xF0 | (c >> 18));
  out[1] = (uint8_t)(0x80 | ((c >> 12) & 0x3F));
  out[2] = (uint8_t)(0x80 | ((c >> 6) & 0x3F));
  out[3] = (uint8_t)(0x80 | (c & 0x3F));
  return 4;
}

/* The i-th character of contents of width 1 (Latin-1), 2 (UTF-16) or 4 octets; *pUnits is the
 * units it took. Returns the character, or -1 for one that has no place in UTF-8 text (NUL, a
 * surrogate that is not part of a pair, beyond 10FFFF). */
static int32_t wideChar(const uint8_t* p, size_t n, size_t i, int width, size_t* pUnits) {
  uint32_t c;
  *pUnits = 1;
  /* In width 1 each octet is its own code point. For example, 0xE9 later becomes the two UTF-8
     octets C3 A9. */
  if (width == 1) {
    c = p[i];
  } else if (width == 2) {
    c = ((uint32_t)p[2 * i] << 8) | p[2 * i + 1];
    /* A high surrogate is joined only when another unit follows and that unit is a low surrogate.
       For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate
       falls through and returns -1. */
    if (c >= 0xD800 && c <= 0xDBFF && 2 * (i + 1) < n) {
      uint32_t low = ((uint32_t)p[2 * i + 2] << 8) | p[2 * i + 3];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        *pUnits = 2;
        return (int32_t)(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
      }
    }
  } else {
    const uint8_t* q = p + 4 * i;
    c = ((uint32_t)q[0] << 24) | ((uint32_t)q[1] << 16) | ((uint32_t)q[2] << 8) | q[3];
  }
  if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return -1;
  return (int32_t)c;
}

/* This accepts any of the listed universal string types and always returns UTF-8 text, reporting
   which type it found. */
int rtDecTextUTF8(ASN1Decoder* pdec, const char** ppText, int* pStringType) {
  ASN1Element el;
  const uint8_t* p;
  size_t n;
  if (pdec == NULL || ppText == NULL) return ASN1STAT_BAD_PARAM;
  int status = rtDecNext(pdec, &el);
  if (status != 0) return status;
  const uint32_t type = el.tagNumber;
  int width = 0; /* 0: 8-bit text of its own alphabet, else octets a character */
  /* A context or application tag gives no string type, so it is rejected before the contents are
     read. */
  if (el.tagClass != ASN1_CLASS_UNIVERSAL) return brnValFail(pdec, &el, ASN1STAT_BAD_TAG);
  switch (type) {
    case ASN1_TAG_UTF8_STRING: case ASN1_TAG_PRINTABLE_STRING: case ASN1_TAG_IA5_STRING:
    case ASN1_TAG_NUMERIC_STRING: case ASN1_TAG_VISIBLE_STRING:
      break;
    case ASN1_TAG_T61_STRING: width = 1; break;
    case ASN1_TAG_BMP_STRING: width = 2; break;
    case ASN1_TAG_UNIVERSAL_STRING: width = 4; break;
    default: return brnValFail(pdec, &el, ASN1STAT_BAD_TAG);
  }
  /* The contents are read only after the type is known, so an unsupported tag fails without them
     being taken. */
  status = rtDecString(pdec, &el, &p, &n);
  if (status != 0) return status;
  ASN1CTXT* pctxt = brnValCtxt(pdec);
  char* text;
  /* These five alphabets are subsets of UTF-8, or UTF-8 itself, so once checked they are copied
     unchanged. */
  if (width == 0) {
    status = checkText((int)type, p, n);
    if (status != 0) return brnValFail(pdec, &el, status);
    text = (char*)brnValAlloc(pctxt, n + 1);
    if (text == NULL) return brnValFail(pdec, &el, ASN1STAT_NO_MEMORY);
    if (n != 0) memcpy(text, p, n);
    text[n] = '\0';
  } else {
    /* The first pass validates every character and sums its UTF-8 size, so the allocation is
       exact. The second pass can then trust wideChar to return non-negative values. units moves i
       by 2 across a surrogate pair and by 1 otherwise. */
    if (n % (size_t)width != 0) return brnValFail(pdec, &el, ASN1STAT_BAD_ENCODING);
    const size_t count = n / (size_t)width;
    size_t units, size = 0;
    for (size_t i = 0; i < count; i += units) {
      int32_t c = wideChar(p, n, i, width, &units);
      if (c < 0) return brnValFail(pdec, &el, ASN1STAT_BAD_VALUE);
      size += (size_t)rtUTF8CharSize((uint32_t)c);
    }
    text = (char*)brnValAlloc(pctxt, size + 1);
    if (text == NULL) return brnValFail(pdec, &el, ASN1STAT_NO_MEMORY);
    size_t k = 0;
    for (size_t i = 0; i < count; i += units) {
      k += putUTF8((uint32_t)wideChar(p, n, i, width, &units), (uint8_t*)text + k);
    }
    text[k] = '\0';
  }
  *ppText = text;
  /* pStringType is optional. */
  if (pStringType != NULL) *pStringType = (int)type;
  return 0;
}
