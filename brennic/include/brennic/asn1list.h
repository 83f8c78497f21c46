/* Doubly- and singly-linked lists of element pointers. */
#ifndef BRENNIC_ASN1LIST_H
#define BRENNIC_ASN1LIST_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1LIST_H */
