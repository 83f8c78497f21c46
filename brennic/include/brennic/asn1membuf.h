/* Growable memory buffer. */
#ifndef BRENNIC_ASN1MEMBUF_H
#define BRENNIC_ASN1MEMBUF_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1MEMBUF_H */
