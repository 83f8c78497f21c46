/* Object identifiers and their dotted text. */
#ifndef BRENNIC_ASN1OID_H
#define BRENNIC_ASN1OID_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1OID_H */
