/* Object identifiers and their dotted text. */
#ifndef BRENNIC_ASN1OID_H
#define BRENNIC_ASN1OID_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Capacity of an ASN1OBJID in arcs. */
#define ASN1OBJID_MAXARCS 128

/* An object identifier of up to ASN1OBJID_MAXARCS 32-bit arcs; arcs beyond count mean nothing. */
typedef struct ASN1OBJID {
  uint32_t count;                    /* number of arcs in use */
  uint32_t arcs[ASN1OBJID_MAXARCS];  /* first arc first */
} ASN1OBJID;


#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1OID_H */
