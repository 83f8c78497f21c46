/* The context record, memory heaps and the allocator table. */
#ifndef BRENNIC_ASN1CONTEXT_H
#define BRENNIC_ASN1CONTEXT_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CONTEXT_H */
