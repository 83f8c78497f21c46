/* Bit functions and, for C++, the bit string class. */
#ifndef BRENNIC_ASN1BITSTR_H
#define BRENNIC_ASN1BITSTR_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1BITSTR_H */
