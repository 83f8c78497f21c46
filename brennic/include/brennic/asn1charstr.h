/* 8-bit, wide and 32-bit character strings and UTF-8.
 *
 * UTF-8 here is the original form of up to six bytes per character (31-bit values): lead bytes
 * 00..7F (1 byte), C0..DF (2), E0..EF (3), F0..F7 (4), F8..FB (5), FC..FD (6); continuation
 * bytes 80..BF. Bytes 80..BF as a lead byte and FE, FF are invalid. Overlong forms and surrogate
 * values are not rejected. Wide text is 16-bit units (ASN1WCHAR); characters above 0xFFFF are
 * not represented as surrogate pairs.
 *
 * Results: ASN1STAT_BUF_OVERFLOW (-1) for a full output array, ASN1STAT_BAD_UTF8 (-26) for
 * malformed UTF-8. None of these functions records a status in a context. Memory, where any is
 * taken, comes from the context's valueHeap. */
#ifndef BRENNIC_ASN1CHARSTR_H
#define BRENNIC_ASN1CHARSTR_H

#include <brennic/rtconfig.h>
#include <brennic/asn1context.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A string of 16-bit units (BMPString), no terminator. */
typedef struct Asn116BitCharString {
  uint32_t charCount; /* number of characters */
  ASN1WCHAR* data;    /* the characters */
} Asn116BitCharString;

/* A string of 32-bit units (UniversalString), no terminator. */
typedef struct Asn132BitCharString {
  uint32_t charCount; /* number of characters */
  uint32_t* data;     /* the characters */
} Asn132BitCharString;

/* A permitted alphabet: a value c passes when lowChar <= c <= highChar and, when charCount is not
 * 0, c is one of the charCount entries of chars. */
typedef struct Asn1PermittedChars {
  uint32_t charCount;    /* entries in chars; 0: only the range applies */
  const uint32_t* chars; /* the permitted characters */
  uint32_t lowChar;      /* smallest permitted value */
  uint32_t highChar;     /* largest permitted value */
} Asn1PermittedChars;

/* Build *pString from zero-terminated 8-bit text (each byte is its own value, 0..255) or 16-bit
 * text (each unit 0..65535), keeping only the units that pass pAlphabet (all of them when it is
 * null). data is new memory from the valueHeap sized for every source unit; the old data is not
 * freed. When that memory cannot be had (or the text is too long for one block), the string is
 * left empty: charCount 0 and data null. A null text is the empty text. Return pString. */
BRENNIC_API Asn132BitCharString* rtCToUCSString(ASN1CTXT* pctxt, const char* text,
                                                Asn132BitCharString* pString,
                                                const Asn1PermittedChars* pAlphabet);
BRENNIC_API Asn132BitCharString* rtWCSToUCSString(ASN1CTXT* pctxt, const ASN1WCHAR* text,
                                                  Asn132BitCharString* pString,
                                                  const Asn1PermittedChars* pAlphabet);

/* Writes the units of *pString below 0x10000 to wcs (size units); units of 0x10000 and above are
 * dropped. A 0 unit follows the last one written when there is room; when the units fill the
 * array it is returned without a terminator. A size of 0 writes nothing. Returns wcs. */
BRENNIC_API ASN1WCHAR* rtUCSToWCSString(const Asn132BitCharString* pString, ASN1WCHAR* wcs,
                                        uint32_t size);

/* Converts zero-terminated UTF-8 to wide units in wcs (size units); no terminator is written.
 * Each character is kept in 16 bits: one above 0xFFFF yields its low 16 bits. A sequence cut off
 * by the end of the text is taken with the bits read so far. With a null wcs the text is only
 * checked. pctxt is not used. A size above INT_MAX counts as INT_MAX.
 *
 * RETURN VALUES
 *   n >= 0                 units written (0 with a null wcs)
 *   ASN1STAT_BUF_OVERFLOW  a character was left when the array was full; the units written stay
 *   ASN1STAT_BAD_UTF8      invalid lead or continuation byte; the earlier units stay */
BRENNIC_API int rtUTF8ToWCS(ASN1CTXT* pctxt, const char* utf8, ASN1WCHAR* wcs, size_t size);

/* Writes nunits wide units as UTF-8 into buf (size bytes): 1, 2 or 3 bytes per unit, each unit
 * on its own (a surrogate unit becomes three bytes; a 0 unit the byte 00). No terminator is
 * written. pctxt is not used; a null wcs is taken as no units. A size above INT_MAX counts as
 * INT_MAX.
 *
 * RETURN VALUES
 *   n >= 0                 bytes written
 *   ASN1STAT_BUF_OVERFLOW  the next unit did not fit; the bytes written before it stay */
BRENNIC_API int rtWCSToUTF8(ASN1CTXT* pctxt, const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf,
                            size_t size);

/* Number of characters of zero-terminated UTF-8 text: each valid lead byte counts one and skips
 * the continuation bytes its form announces without checking them (stopping at the terminator,
 * so a cut-off sequence still counts). ASN1STAT_BAD_UTF8 for an invalid lead byte; 0 for null. */
BRENNIC_API int rtUTF8Len(const char* utf8);

/* Bytes of the UTF-8 form of value: 1 below 0x80, 2 below 0x800, 3 below 0x10000, 4 below
 * 0x200000, 5 below 0x4000000, else 6. Values of 0x80000000 and above, which no six-byte form
 * holds, also give 6 (so a size computed with this function is never too small). */
BRENNIC_API int rtUTF8CharSize(uint32_t value);

/* Writes the UTF-8 form of value into buf (size bytes); no terminator.
 *
 * RETURN VALUES
 *   n >= 1                 bytes written
 *   ASN1STAT_BUF_OVERFLOW  the form needs more than size bytes (a size of 0 or below writes
 *                          nothing)
 *   ASN1STAT_BAD_UTF8      value is 0x80000000 or above: it has no UTF-8 form; nothing written */
BRENNIC_API int rtUTF8EncodeChar(uint32_t value, uint8_t* buf, int32_t size);

/* Decodes the character at bytes, of which *pCount are available. On success stores the number
 * of bytes used through pCount and returns the value (0..0x7FFFFFFF). ASN1STAT_BAD_UTF8 for a
 * null argument, a count of 0 or below (nothing is read), an invalid lead byte, a byte that is
 * not a continuation byte, or a sequence longer than the bytes available. pctxt is not used. */
BRENNIC_API int32_t rtUTF8DecodeChar(ASN1CTXT* pctxt, const uint8_t* bytes, int32_t* pCount);

/* Length in bytes of zero-terminated text; 0 for null. */
BRENNIC_API size_t rtUTF8LenBytes(const char* utf8);

/* A copy of the text (terminator included) in the context's valueHeap; a null text gives an
 * empty string. Null when the memory cannot be had. */
BRENNIC_API char* rtUTF8Strdup(ASN1CTXT* pctxt, const char* utf8);


#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CHARSTR_H */
