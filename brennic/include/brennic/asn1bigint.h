/* Big integers and their text and two's-complement forms.
 *
 * A value is a sign and an unsigned big-endian magnitude. Texts are read in radix 2, 8, 10 or 16
 * and written in the same radices; rtBigIntGetData gives the minimal two's-complement bytes (the
 * contents octets of an INTEGER). Memory comes from the context's valueHeap; failures are
 * returned and, where noted, recorded in the context's error information (set-if-empty).
 *
 * Typical use:
 *   ASN1BigNumber n;
 *   rtBigIntInit(&n);
 *   if (rtBigIntSetStr(&ctxt, &n, "-129", 10) == 0)
 *     rtBigIntToString(&ctxt, &n, 16, text, sizeof text);   // "ff7f"
 *   rtBigIntFree(&ctxt, &n); */
#ifndef BRENNIC_ASN1BIGINT_H
#define BRENNIC_ASN1BIGINT_H

#include <brennic/asn1context.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A big integer. After a successful rtBigIntSetStr the magnitude has no leading zero byte; zero
 * has signum 0 and byteCount 0.
 *
 * A caller may lend a buffer (bytes and capacity set, ownsBuffer 0). When a value needs more than
 * capacity bytes, rtBigIntSetStr reallocates an owned buffer, or allocates a new one from the
 * valueHeap for a lent buffer (or none) and sets ownsBuffer; a lent buffer is never freed. */
typedef struct ASN1BigNumber {
  int32_t byteCount;  /* magnitude bytes in use; 0 for zero */
  uint8_t* bytes;     /* the magnitude, most significant byte first */
  int32_t signum;     /* -1, 0 or +1 */
  int32_t capacity;   /* bytes that bytes can hold */
  uint8_t ownsBuffer; /* 1: bytes came from the valueHeap through these functions */
} ASN1BigNumber;

/* Clears every field (null bytes). Returns 0. */
BRENNIC_API int rtBigIntInit(ASN1BigNumber* pInt);

/* Reads a number from zero-terminated text.
 *
 * Leading spaces (0x20) are skipped. Radix 0 picks the radix from a prefix: "0x" 16, "0b" 2,
 * "0o" 8 (lower case only), otherwise 10.
 * - Radix 2 and 16: the digits are a two's-complement bit pattern, right-aligned in whole bytes;
 *   a first byte of 0x80 or more makes the value negative ("ff" is -1, "0ff" is 255). Digits are
 *   0-9, a-f, A-F (0 and 1 in radix 2); nothing else, no sign.
 * - Radix 8 and 10: an optional "-", then the digits, read two characters at a time from the left
 *   (the first group is one character when the count is odd), each group as strtol reads it: so a
 *   two-character group may also be a blank or "+" followed by a digit, or "-0" ("+5" is 5, while
 *   "+15" is refused because its first group is the lone "+").
 *
 * RETURN VALUES
 *   0                    *pInt holds the value
 *   ASN1STAT_BAD_NUMBER  no digits, a lone "-", or a character that is not accepted (recorded)
 *   ASN1STAT_BAD_PARAM   radix other than 0, 2, 8, 10, 16, or a null argument (recorded)
 *   ASN1STAT_NO_MEMORY   the buffer could not grow (also when the text is too long for a 32-bit
 *                        byte count) (recorded)
 * On failure *pInt keeps its previous value and buffer. */
BRENNIC_API int rtBigIntSetStr(ASN1CTXT* pctxt, ASN1BigNumber* pInt, const char* value, int radix);

/* Length of the minimal two's-complement form: at least 1 (zero is one 00 byte). */
BRENNIC_API int rtBigIntGetDataLen(const ASN1BigNumber* pInt);

/* Writes the minimal two's-complement form (rtBigIntGetDataLen bytes) into buffer.
 * RETURN VALUES: the length written; ASN1STAT_OUT_TOO_SMALL when bufSize is below it (recorded);
 * ASN1STAT_BAD_PARAM for a null argument (recorded). */
BRENNIC_API int rtBigIntGetData(ASN1CTXT* pctxt, const ASN1BigNumber* pInt, uint8_t* buffer,
                                int bufSize);

/* Sets *pInt from a two's-complement form, most significant octet first (the contents octets of
 * an INTEGER): the inverse of rtBigIntGetData. Any form is read, minimal or not (00 00 01 is 1);
 * no octets give zero. The buffer rules of rtBigIntSetStr apply (a lent buffer that is too small
 * is replaced by value heap memory).
 * RETURN VALUES: 0; ASN1STAT_BAD_PARAM for a null record, or null contents with n above 0
 * (recorded); ASN1STAT_NO_MEMORY when the buffer could not grow (also for more than 2^31 - 1
 * magnitude octets) (recorded). On failure *pInt keeps its previous value and buffer. */
BRENNIC_API int rtBigIntSetData(ASN1CTXT* pctxt, ASN1BigNumber* pInt, const uint8_t* contents,
                                size_t n);

/* An estimate of the digits of the magnitude in the radix (one spare byte included):
 * (byteCount + 1) * 8192 / ceil(1024 * log2(radix rounded down to even)). Radices 2..17 are
 * estimated this way; any other radix gives 0.
 * It is not a buffer size for rtBigIntToString: it counts no sign and no terminator, the octal
 * text of a negative value can be two digits longer (-8388609 has 12 digits, estimate 10), and in
 * radix 10 it falls below the digit count from 5852 magnitude bytes on. Allocate the sizes given
 * at rtBigIntToString. */
BRENNIC_API int rtBigIntDigitsNum(const ASN1BigNumber* pInt, int radix);

/* Writes the value as zero-terminated text into str (strSize bytes).
 * - Radix 2 and 16: the two's-complement bit pattern of rtBigIntGetData, 8 or 2 digits a byte,
 *   lower-case ("00" for zero, "00ff" for 255, "ff7f" for -129).
 * - Radix 10: the digits, with "-" in front of a negative value; zero is "0".
 * - Radix 8: the octal digits of the magnitude, or of the two's-complement bytes of a negative
 *   value (no sign), always an even number of digits ("0377" for 255 and for -1); zero is "00".
 *
 * Bytes to allocate for str, terminator included, with len = rtBigIntGetDataLen(pInt):
 *   radix 16: 2 * len + 1 (exact)        radix 8:  2 * ((4 * len + 2) / 3) + 1
 *   radix 2:  8 * len + 1 (exact)        radix 10: pInt->byteCount * 241 / 100 + 3
 * 8 * len + 1 is enough in every radix.
 *
 * RETURN VALUES
 *   0                       the text was written
 *   ASN1STAT_OUT_TOO_SMALL  the text and its terminator do not fit (recorded in radix 2 and 16)
 *   ASN1STAT_BAD_PARAM      radix other than 2, 8, 10, 16, or a null argument (recorded)
 *   ASN1STAT_NO_MEMORY      the working copy of a long value could not be allocated (recorded) */
BRENNIC_API int rtBigIntToString(ASN1CTXT* pctxt, const ASN1BigNumber* pInt, int radix, char* str,
                                 int strSize);

/* Compares the values of two texts read as rtBigIntSetStr reads them with radix 0: -1, 0 or +1.
 * Defined only for texts that parse; a text that does not parse compares as zero. */
BRENNIC_API int rtBigIntStrCompare(ASN1CTXT* pctxt, const char* arg1, const char* arg2);

/* Gives an owned buffer back to the valueHeap and clears the record as rtBigIntInit does (zero,
 * no buffer), so that a second free does nothing and the record can be set again. A lent buffer
 * is not freed and the record is then left as it is; so it is without a context. A null record
 * is ignored. */
BRENNIC_API void rtBigIntFree(ASN1CTXT* pctxt, ASN1BigNumber* pInt);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1BIGINT_H */
