/* ASN1CSeqOfList and its iterator. C++ only. */
#ifndef BRENNIC_ASN1SEQOFLIST_H
#define BRENNIC_ASN1SEQOFLIST_H

#include <brennic/rtconfig.h>

#endif /* BRENNIC_ASN1SEQOFLIST_H */
