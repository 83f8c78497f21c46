/* Value records (octet, bit and open-type values) and, for C++, the value structs and stream value wrappers. */
#ifndef BRENNIC_ASN1VALUES_H
#define BRENNIC_ASN1VALUES_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A byte string of dynamic length. */
typedef struct ASN1DynOctStr {
  uint32_t length;     /* number of bytes */
  const uint8_t* data; /* the bytes */
} ASN1DynOctStr;

/* A bit string of dynamic length, most significant bit of the first byte first. */
typedef struct ASN1DynBitStr {
  uint32_t bitLength;  /* number of bits */
  const uint8_t* data; /* (bitLength + 7) / 8 bytes */
} ASN1DynBitStr;

/* The encoded bytes of an open-type value (the layout of ASN1TOpenType). */
typedef struct ASN1OpenType {
  uint32_t length;     /* number of bytes */
  const uint8_t* data; /* the encoded bytes */
} ASN1OpenType;


#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1VALUES_H */
