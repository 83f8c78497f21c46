/* Value copies and message buffer checks. */
#ifndef BRENNIC_ASN1COPY_H
#define BRENNIC_ASN1COPY_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1COPY_H */
