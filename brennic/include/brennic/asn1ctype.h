/* ASN1Context, ASN1CtxtPtr, message buffers and the ASN1CType base class. C++ only. */
#ifndef BRENNIC_ASN1CTYPE_H
#define BRENNIC_ASN1CTYPE_H

#include <brennic/rtconfig.h>

#endif /* BRENNIC_ASN1CTYPE_H */
