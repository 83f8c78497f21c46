/* Shared steps of the typed value functions (<brennic/asn1codecvalues.h>): taking the next
 * element of a tag, recording a failure at an element, value heap memory. Not exported. */
#ifndef BRENNIC_CODEC_VALUES_INTERNAL_H
#define BRENNIC_CODEC_VALUES_INTERNAL_H

#include <brennic/asn1codecvalues.h>

#include "codec/codec_internal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The tag to expect: the caller's, or the universal tag of the type for ASN1_TAG_DEFAULT. */
static inline ASN1TagWord brnValTag(ASN1TagWord tag, uint32_t universal) {
  return tag == ASN1_TAG_DEFAULT ? ASN1_UNIV_TAG(universal) : tag;
}

static inline ASN1CTXT* brnValCtxt(const ASN1Decoder* pdec) { return pdec->src->pctxt; }

/* Records status at the element's offset in the decoder and the context; returns it. */
int brnValFail(ASN1Decoder* pdec, const ASN1Element* pel, int status);

/* Records a refused value in the encoder and the context (first failure wins); returns it. */
int brnValEncFail(ASN1Encoder* penc, int status);

/* Reads the next element, which must carry the tag and (form 0 or 1; -1 for either) the form.
 * The header is read once; a mismatch fails the decoder with ASN1STAT_BAD_TAG at the element, as
 * rtDecExpect does. */
int brnValNext(ASN1Decoder* pdec, ASN1TagWord want, int form, ASN1Element* pel);

/* Reads the next element, primitive with the tag, and takes its contents. */
int brnValPrimitive(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, ASN1Element* pel,
                    const uint8_t** ppData, size_t* pLength);

/* Reads the next element with the tag in either form (BER strings may be constructed) and takes
 * its contents joined (rtDecString). */
int brnValString(ASN1Decoder* pdec, ASN1TagWord tag, uint32_t universal, ASN1Element* pel,
                 const uint8_t** ppData, size_t* pLength);

/* n bytes from the context's value heap (null when n does not fit the heap's size type or the
 * heap is out of memory). */
void* brnValAlloc(ASN1CTXT* pctxt, size_t n);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_CODEC_VALUES_INTERNAL_H */
