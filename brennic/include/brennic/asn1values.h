/* Value records (octet, bit and open-type values) and, for C++, the value structs and stream value wrappers. */
#ifndef BRENNIC_ASN1VALUES_H
#define BRENNIC_ASN1VALUES_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1VALUES_H */
