/* Big integers and their text and two's-complement forms. */
#ifndef BRENNIC_ASN1BIGINT_H
#define BRENNIC_ASN1BIGINT_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1BIGINT_H */
