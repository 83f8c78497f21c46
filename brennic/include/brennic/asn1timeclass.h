/* Time classes: ASN1CTime, ASN1CUTCTime, ASN1CGeneralizedTime. C++ only. */
#ifndef BRENNIC_ASN1TIMECLASS_H
#define BRENNIC_ASN1TIMECLASS_H

#include <brennic/rtconfig.h>

#endif /* BRENNIC_ASN1TIMECLASS_H */
