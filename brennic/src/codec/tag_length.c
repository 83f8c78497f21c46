/* Identifiers, lengths and the checks of universal primitives. */
#include <string.h>

#include "codec/codec_internal.h"

/* On a refused form, *pBad is the offset from p of the octet at fault. ASN1STAT_END_OF_INPUT means
   the octets ran out and leaves *pBad unset. headerLength is set only on success. */
int brnParseHeader(const uint8_t* p, size_t avail, int mode, ASN1Element* pel, size_t* pBad) {
  size_t i = 0;
  uint32_t number;
  uint8_t first;
  /* Two octets are the least any header takes. */
  if (avail < 2) return ASN1STAT_END_OF_INPUT;
  first = p[i++];
  pel->tagClass = (uint8_t)(first >> 6);
  pel->constructed = (uint8_t)((first >> 5) & 1);
  number = first & 0x1f;
  if (number == 0x1f) {
    /* High-tag-number form: base-128 octets, the last with the top bit clear. */
    number = 0;
    for (;;) {
      uint8_t b;
      if (i >= avail) return ASN1STAT_END_OF_INPUT;
      b = p[i];
      if (number == 0 && b == 0x80) { /* a leading zero octet */
        *pBad = i;
        return ASN1STAT_BAD_TAG;
      }
      /* The bound is tested before the shift, so number cannot overflow. */
      if (number > (ASN1_TAG_NUMBER_MAX >> 7)) { /* beyond the largest tag number */
        *pBad = i;
        return ASN1STAT_BAD_TAG;
      }
      number = (number << 7) | (b & 0x7fu);
      i++;
      if (!(b & 0x80)) break;
    }
    /* For example, 1F 05 is refused, since 05 fits in the first octet. */
    if (number < 0x1f) { /* fits the low-tag-number form */
      *pBad = 1;
      return ASN1STAT_BAD_TAG;
    }
  }
  pel->tagNumber = number;
  pel->indefinite = 0;
  pel->reserved = 0;
  if (i >= avail) return ASN1STAT_END_OF_INPUT;
  {
    const size_t lenAt = i;
    const uint8_t l0 = p[i++];
    if (l0 < 0x80) {
      pel->length = l0;
    } else if (l0 == 0x80) {
      /* An indefinite length is allowed only for a constructed element, and never in DER. */
      if (!pel->constructed) {
        *pBad = lenAt;
        return ASN1STAT_BAD_LENGTH;
      }
      if (mode == ASN1_DER) {
        *pBad = lenAt;
        return ASN1STAT_BAD_ENCODING;
      }
      pel->indefinite = 1;
      pel->length = 0;
    } else if (l0 == 0xff) {
      *pBad = lenAt;
      return ASN1STAT_BAD_LENGTH;
    } else {
      size_t n = l0 & 0x7fu, k;
      uint64_t value = 0;
      /* More than eight length octets cannot fit the 64-bit value. */
      if (n > 8) {
        *pBad = lenAt;
        return ASN1STAT_BAD_LENGTH;
      }
      if (avail - i < n) return ASN1STAT_END_OF_INPUT;
      for (k = 0; k < n; k++) value = (value << 8) | p[i + k];
      if (value > (uint64_t)(SIZE_MAX / 2) || value > (uint64_t)INT64_MAX) {
        *pBad = lenAt;
        return ASN1STAT_BAD_LENGTH;
      }
      /* In DER, 81 7F is refused (7F fits the short form), and so is 82 00 90 (a leading zero
         octet). */
      if (mode == ASN1_DER && (p[i] == 0 || value < 0x80)) { /* not the shortest form */
        *pBad = lenAt;
        return ASN1STAT_BAD_ENCODING;
      }
      i += n;
      pel->length = (size_t)value;
    }
  }
  /* Universal 0 is end-of-contents only: primitive, empty, and only where a level ends. */
  if (pel->tagClass == ASN1_CLASS_UNIVERSAL && number == ASN1_TAG_EOC) {
    *pBad = 0;
    /* A well-formed 00 00 gets BAD_ENCODING, while any other universal 0 gets BAD_TAG;
       fastWalkLoop reads 00 00 itself in an indefinite level before calling here. */
    return (pel->constructed || pel->length != 0) ? ASN1STAT_BAD_TAG : ASN1STAT_BAD_ENCODING;
  }
  pel->headerLength = (uint32_t)i;
  return 0;
}

/* The time types count as strings, so the walks accept them constructed in BER and the re-encoder
   joins their segments. */
int brnIsStringTag(uint32_t number) {
  switch (number) {
    case ASN1_TAG_BIT_STRING:
    case ASN1_TAG_OCTET_STRING:
    case ASN1_TAG_OBJECT_DESCRIPTOR:
    case ASN1_TAG_UTF8_STRING:
    case ASN1_TAG_NUMERIC_STRING:
    case ASN1_TAG_PRINTABLE_STRING:
    case ASN1_TAG_T61_STRING:
    case ASN1_TAG_VIDEOTEX_STRING:
    case ASN1_TAG_IA5_STRING:
    case ASN1_TAG_UTC_TIME:
    case ASN1_TAG_GENERALIZED_TIME:
    case ASN1_TAG_GRAPHIC_STRING:
    case ASN1_TAG_VISIBLE_STRING:
    case ASN1_TAG_GENERAL_STRING:
    case ASN1_TAG_UNIVERSAL_STRING:
    case ASN1_TAG_BMP_STRING:
      return 1;
    default:
      return 0;
  }
}

/* Subidentifiers: at least one, none starting with 80, the last one ended. */
static int checkSubidentifiers(const uint8_t* c, size_t n, size_t* pBad) {
  size_t i;
  int atStart = 1;
  if (n == 0) {
    *pBad = 0;
    return ASN1STAT_BAD_ENCODING;
  }
  for (i = 0; i < n; i++) {
    if (atStart && c[i] == 0x80) {
      *pBad = i;
      return ASN1STAT_BAD_ENCODING;
    }
    /* atStart tells whether the next octet begins a subidentifier. For example, 2A 86 48 passes,
       80 01 fails at offset 0, and 2A 86 fails at its last octet. */
    atStart = !(c[i] & 0x80);
  }
  if (!atStart) {
    *pBad = n - 1;
    return ASN1STAT_BAD_ENCODING;
  }
  return 0;
}

/* *pBad is zeroed and then moved only for a BIT STRING's last octet or a bad subidentifier. */
int brnCheckPrimitive(int mode, uint32_t number, const uint8_t* c, size_t n, size_t* pBad) {
  *pBad = 0;
  switch (number) {
    case ASN1_TAG_BOOLEAN:
      if (n != 1) return ASN1STAT_BAD_LENGTH;
      /* BER accepts any non-zero octet as true. */
      if (mode == ASN1_DER && c[0] != 0 && c[0] != 0xff) return ASN1STAT_BAD_ENCODING;
      return 0;
    case ASN1_TAG_INTEGER:
    case ASN1_TAG_ENUMERATED:
      if (n == 0) return ASN1STAT_BAD_LENGTH;
      /* Nine leading bits all equal: a shorter form exists, in every encoding. */
      if (n > 1 && ((c[0] == 0 && !(c[1] & 0x80)) || (c[0] == 0xff && (c[1] & 0x80)))) {
        return ASN1STAT_BAD_ENCODING;
      }
      return 0;
    case ASN1_TAG_NULL:
      return n == 0 ? 0 : ASN1STAT_BAD_LENGTH;
    case ASN1_TAG_BIT_STRING:
      if (n == 0) return ASN1STAT_BAD_LENGTH;
      /* The first octet counts unused bits (0 to 7), and an empty string must have none. */
      if (c[0] > 7 || (n == 1 && c[0] != 0)) return ASN1STAT_BAD_ENCODING;
      /* In DER the unused bits must be zero; for example, 3 unused bits test the last octet with
         mask 07. */
      if (mode == ASN1_DER && c[0] != 0 && (c[n - 1] & ((1u << c[0]) - 1u))) {
        *pBad = n - 1;
        return ASN1STAT_BAD_ENCODING;
      }
      return 0;
    case ASN1_TAG_OBJECT_IDENTIFIER:
    case ASN1_TAG_RELATIVE_OID:
      return checkSubidentifiers(c, n, pBad);
    case ASN1_TAG_UTC_TIME:
    case ASN1_TAG_GENERALIZED_TIME:
      if (mode == ASN1_DER && !brnIsDerTime(number, c, n)) return ASN1STAT_BAD_ENCODING;
      return 0;
    case ASN1_TAG_SEQUENCE:
    case ASN1_TAG_SET:
    case ASN1_TAG_EXTERNAL:
    case ASN1_TAG_EMBEDDED_PDV:
      return ASN1STAT_BAD_TAG; /* always constructed */
    default:
      return 0;
  }
}
