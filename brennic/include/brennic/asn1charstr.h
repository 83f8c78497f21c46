/* 8-bit, wide and 32-bit character strings and UTF-8. */
#ifndef BRENNIC_ASN1CHARSTR_H
#define BRENNIC_ASN1CHARSTR_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CHARSTR_H */
