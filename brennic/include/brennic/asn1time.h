/* UTCTime and GeneralizedTime text: parsing and writing. */
#ifndef BRENNIC_ASN1TIME_H
#define BRENNIC_ASN1TIME_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1TIME_H */
