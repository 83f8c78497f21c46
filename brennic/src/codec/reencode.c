/* Re-encoding a decoded level as DER, element by element, through the shared walk. */
#include <string.h>

#include "codec/codec_internal.h"

/* Carries the encoder to the hooks through brnWalk's arg pointer. */
typedef struct ReencodeArg {
  ASN1Encoder* penc;
} ReencodeArg;

/* Writes a universal primitive in its DER form. */
static int writePrimitive(ASN1Encoder* penc, const ASN1Element* pel, const uint8_t* c, size_t n) {
  const ASN1TagWord tag = ASN1_TAG_WORD(pel->tagClass, pel->tagNumber);
  if (pel->tagClass == ASN1_CLASS_UNIVERSAL) {
    switch (pel->tagNumber) {
      case ASN1_TAG_BOOLEAN:
        /* A true BOOLEAN other than FF is written as FF. */
        if (n == 1 && c[0] != 0 && c[0] != 0xff) {
          static const uint8_t yes = 0xff;
          return rtEncPrimitive(penc, tag, &yes, 1);
        }
        break;
      case ASN1_TAG_BIT_STRING:
        /* Non-zero unused bits are cleared and the length is kept. For example, 3 unused bits with
           a last octet of 2F give 28. */
        if (n > 1 && c[0] != 0 && c[0] <= 7 && (c[n - 1] & ((1u << c[0]) - 1u))) {
          const uint8_t last = (uint8_t)(c[n - 1] & ~((1u << c[0]) - 1u));
          int stat = rtEncHeader(penc, tag, 0, n);
          if (stat == 0) stat = rtEncRaw(penc, c, n - 1);
          if (stat == 0) stat = rtEncRaw(penc, &last, 1);
          return stat;
        }
        break;
      case ASN1_TAG_UTC_TIME:
      case ASN1_TAG_GENERALIZED_TIME:
        if (!brnIsDerTime(pel->tagNumber, c, n)) {
          uint8_t form[40];
          const int len = brnDerTimeForm(pel->tagNumber, c, n, form);
          /* A negative result from brnDerTimeForm is passed up and nothing is written. */
          if (len < 0) return len;
          return rtEncPrimitive(penc, tag, form, (size_t)len);
        }
        break;
      default:
        break;
    }
  }
  return rtEncPrimitive(penc, tag, c, n);
}

static int onElement(void* arg, ASN1Decoder* cursor, const ASN1Element* pel, uint32_t depth,
                     const uint8_t* contents) {
  ASN1Encoder* penc = ((ReencodeArg*)arg)->penc;
  int stat;
  (void)depth;
  if (!pel->constructed) return writePrimitive(penc, pel, contents, pel->length);
  if (pel->tagClass == ASN1_CLASS_UNIVERSAL && brnIsStringTag(pel->tagNumber)) {
    /* A BER string in segments: joined, then written as one primitive. */
    ASN1Element joined = *pel;
    const uint8_t* c;
    size_t n, bad;
    /* The segments are read as one joined value and checked as a BER primitive before being
       written. */
    stat = rtDecString(cursor, pel, &c, &n);
    if (stat != 0) return stat;
    stat = brnCheckPrimitive(ASN1_BER, pel->tagNumber, c, n, &bad);
    if (stat != 0) return stat;
    joined.constructed = 0;
    joined.length = n;
    stat = writePrimitive(penc, &joined, c, n);
    /* brnWalk enters a constructed element only on a zero result, so 1 keeps it from visiting the
       segments as elements of their own. */
    return stat != 0 ? stat : 1;
  }
  /* Any other constructed element is opened here, and onLeave closes it once brnWalk has left its
     contents. */
  return rtEncStart(penc, ASN1_TAG_WORD(pel->tagClass, pel->tagNumber));
}

static int onLeave(void* arg, const ASN1Element* pel, int isSet) {
  ASN1Encoder* penc = ((ReencodeArg*)arg)->penc;
  (void)pel;
  /* Every universal SET is closed through rtEncEndSetOf, which sorts its elements whatever order
     they had on input. */
  return isSet ? rtEncEndSetOf(penc) : rtEncEnd(penc);
}

int rtDecReencode(ASN1Decoder* pdec, ASN1Encoder* penc) {
  ReencodeArg ra;
  BrnWalkHooks hooks;
  const uint32_t openBefore = penc != NULL ? penc->depth : 0;
  int stat = rtDecStatus(pdec);
  if (stat != 0) return stat;
  if (penc == NULL || penc->pctxt == NULL) return ASN1STAT_BAD_PARAM;
  if (penc->status != 0) return penc->status;
  ra.penc = penc;
  memset(&hooks, 0, sizeof hooks);
  hooks.element = onElement;
  hooks.leave = onLeave;
  hooks.arg = &ra;
  /* A DER decoder over memory refuses a SET out of order, while other inputs are reordered when
     their SETs close. */
  hooks.checkSetOrder = pdec->src->mode == ASN1_DER && !pdec->src->isStream;
  stat = brnWalk(pdec, &hooks);
  /* A failure inside leaves elements open: close them so the encoder stays usable. */
  while (stat != 0 && penc->depth > openBefore) penc->depth--;
  /* On failure only the depth is restored; octets already written stay in the buffer. */
  return stat;
}
