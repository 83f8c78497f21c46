/* Byte streams attached to a context. */
#ifndef BRENNIC_ASN1STREAM_H
#define BRENNIC_ASN1STREAM_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1STREAM_H */
