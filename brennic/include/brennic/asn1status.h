/* Status codes, error information, diagnostics switch and hex dump. */
#ifndef BRENNIC_ASN1STATUS_H
#define BRENNIC_ASN1STATUS_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1STATUS_H */
