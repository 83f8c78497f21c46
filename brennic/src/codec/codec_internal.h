/* Shared machinery of the codec: the input record behind every cursor, header parsing, the
 * primitive checks of the DER and X.690 rules, and the walk that the public walk and the
 * re-encoder share. Not exported. */
#ifndef BRENNIC_CODEC_INTERNAL_H
#define BRENNIC_CODEC_INTERNAL_H

#include <brennic/asn1codec.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The input of a decoder and of every cursor made from it. */
struct ASN1DecSource {
  ASN1CTXT* pctxt;
  const uint8_t* data; /* memory mode: the input; stream mode: the window */
  size_t base;         /* input offset of data[0] */
  size_t len;          /* valid octets at data */
  size_t keepFrom;     /* stream mode: octets from this offset on stay in the window */
  uint8_t* window;     /* stream mode: the window's memory (from the value heap) */
  size_t windowCap;
  uint32_t maxDepth;
  int mode;     /* ASN1_DER or ASN1_BER */
  int isStream; /* 1: data is a window of the context's stream */
  int eof;      /* stream mode: the stream has no more octets */
  int status;   /* first failure */
  size_t errOffset;
};

/* Records a failure at an input offset: in the source (first one wins) and in the context. */
int brnDecFail(struct ASN1DecSource* src, size_t offset, int status);

/* Makes the n octets at input offset `offset` readable at brnDecAt(src, offset). Memory mode: 0
 * when they lie inside the input, else ASN1STAT_END_OF_INPUT (not recorded). Stream mode: reads
 * the stream as needed; octets before keepFrom may be dropped. */
int brnDecEnsure(struct ASN1DecSource* src, size_t offset, size_t n);

/* Pointer to the octet at an input offset that brnDecEnsure made readable. */
static inline const uint8_t* brnDecAt(const struct ASN1DecSource* src, size_t offset) {
  return src->data + (offset - src->base);
}

/* Parses an identifier and length from avail octets at p, by the rules of mode. The element's
 * offset field is left to the caller. Returns 0, ASN1STAT_END_OF_INPUT when the octets end inside
 * the header, or the status of the broken rule with *pBad set to the index of the octet at fault. */
int brnParseHeader(const uint8_t* p, size_t avail, int mode, ASN1Element* pel, size_t* pBad);

/* The universal tags whose values are strings of octets (OCTET STRING, BIT STRING and the
 * character string types), which BER may split into constructed segments. */
#define BRN_STRING_TAGS                                                                        \
  ((1u << ASN1_TAG_BIT_STRING) | (1u << ASN1_TAG_OCTET_STRING) |                               \
   (1u << ASN1_TAG_OBJECT_DESCRIPTOR) | (1u << ASN1_TAG_UTF8_STRING) |                          \
   (1u << ASN1_TAG_NUMERIC_STRING) | (1u << ASN1_TAG_PRINTABLE_STRING) |                        \
   (1u << ASN1_TAG_T61_STRING) | (1u << ASN1_TAG_VIDEOTEX_STRING) | (1u << ASN1_TAG_IA5_STRING) | \
   (1u << ASN1_TAG_UTC_TIME) | (1u << ASN1_TAG_GENERALIZED_TIME) |                              \
   (1u << ASN1_TAG_GRAPHIC_STRING) | (1u << ASN1_TAG_VISIBLE_STRING) |                          \
   (1u << ASN1_TAG_GENERAL_STRING) | (1u << ASN1_TAG_UNIVERSAL_STRING) |                        \
   (1u << ASN1_TAG_BMP_STRING))

/* The universal primitives whose contents brnCheckPrimitive examines (the others: any octets). */
#define BRN_CHECKED_TAGS                                                                       \
  ((1u << ASN1_TAG_BOOLEAN) | (1u << ASN1_TAG_INTEGER) | (1u << ASN1_TAG_BIT_STRING) |          \
   (1u << ASN1_TAG_NULL) | (1u << ASN1_TAG_OBJECT_IDENTIFIER) | (1u << ASN1_TAG_EXTERNAL) |      \
   (1u << ASN1_TAG_ENUMERATED) | (1u << ASN1_TAG_EMBEDDED_PDV) | (1u << ASN1_TAG_RELATIVE_OID) | \
   (1u << ASN1_TAG_SEQUENCE) | (1u << ASN1_TAG_SET) | (1u << ASN1_TAG_UTC_TIME) |               \
   (1u << ASN1_TAG_GENERALIZED_TIME))

static inline int brnIsStringTag(uint32_t number) {
  return number < 32 && ((BRN_STRING_TAGS >> number) & 1u);
}

/* Checks the contents of a universal primitive against the rules of mode: those X.690 sets for
 * every encoding and, in DER, the distinguished forms. Returns 0 or the status, with *pBad the
 * index of the octet at fault within the contents. */
int brnCheckPrimitive(int mode, uint32_t number, const uint8_t* contents, size_t length,
                      size_t* pBad);

/* Time texts (codec_time_form.cpp): 1 when the contents are the DER form of a UTCTime (number 23)
 * or GeneralizedTime (24) and name a valid time. */
int brnIsDerTime(uint32_t number, const uint8_t* contents, size_t length);

/* Writes the DER form of a BER time text into out (room for 40 octets); returns its length, or a
 * negative status for a text that is no valid time of its type. */
int brnDerTimeForm(uint32_t number, const uint8_t* contents, size_t length, uint8_t* out);

/* The walk shared by rtDecWalk and rtDecReencode. */
typedef struct BrnWalkHooks {
  /* Called for every element; contents is set for primitives (taken already). For a constructed
   * element the hook may consume it through the cursor (return 1: not entered); 0 enters it. */
  int (*element)(void* arg, ASN1Decoder* cursor, const ASN1Element* pel, uint32_t depth,
                 const uint8_t* contents);
  /* Called when a constructed element has been left; isSet tells a universal SET. */
  int (*leave)(void* arg, const ASN1Element* pel, int isSet);
  /* Called for the end-of-contents octets of an indefinite length. */
  int (*eoc)(void* arg, const ASN1Element* pel, uint32_t depth);
  void* arg;
  int checkSetOrder; /* DER mode: SET contents must be in ascending order (memory mode only) */
  int headersOnly;   /* the contents of primitives are not examined (rtDecWalkHeaders) */
} BrnWalkHooks;

/* The test build exports it, so the tests can hold the faster walk of rtDecWalk against it. */
#ifdef BRENNIC_ALLOC_HOOK
BRENNIC_API
#endif
int brnWalk(ASN1Decoder* pdec, const BrnWalkHooks* hooks);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_CODEC_INTERNAL_H */
