/* Exception classes. C++ only. */
#ifndef BRENNIC_ASN1EXCEPTION_H
#define BRENNIC_ASN1EXCEPTION_H

#include <brennic/rtconfig.h>

#endif /* BRENNIC_ASN1EXCEPTION_H */
