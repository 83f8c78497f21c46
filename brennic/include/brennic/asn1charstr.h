/* 8-bit, wide and 32-bit character strings and UTF-8. */
#ifndef BRENNIC_ASN1CHARSTR_H
#define BRENNIC_ASN1CHARSTR_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A string of 16-bit units (BMPString), no terminator. */
typedef struct Asn116BitCharString {
  uint32_t charCount; /* number of characters */
  ASN1WCHAR* data;    /* the characters */
} Asn116BitCharString;

/* A string of 32-bit units (UniversalString), no terminator. */
typedef struct Asn132BitCharString {
  uint32_t charCount; /* number of characters */
  uint32_t* data;     /* the characters */
} Asn132BitCharString;


#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CHARSTR_H */
