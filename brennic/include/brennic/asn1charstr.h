/* 8-bit, wide and 32-bit character strings and UTF-8.
 *
 * Wide text is UTF-16 in 16-bit units (ASN1WCHAR): a character above U+FFFF is a surrogate pair
 * (a high unit D800..DBFF, then a low unit DC00..DFFF). A surrogate that is not half of such a
 * pair (a lone surrogate) is kept as it is by every conversion, so that any 16-bit text, a
 * Windows file name for one, survives a round trip: in UTF-8 it is the three-byte form of its
 * value (ED A0 80..ED BF BF), which is read back as that unit.
 *
 * UTF-8 between wide text and UTF-8 (rtUTF8ToWCS, rtWCSToUTF8) is that of RFC 3629: one to four
 * bytes a character, values up to U+10FFFF, only the shortest form of a value. The single
 * character functions (rtUTF8CharSize, rtUTF8EncodeChar, rtUTF8DecodeChar) and rtUTF8Len take the
 * original form of up to six bytes (31-bit values): lead bytes 00..7F (1 byte), C0..DF (2),
 * E0..EF (3), F0..F7 (4), F8..FB (5), FC..FD (6); continuation bytes 80..BF; here too only the
 * shortest form of a value is accepted. Bytes 80..BF as a lead byte and FE, FF are invalid.
 * Overlong forms (C0 80, C0 AF, E0 80 AF, F0 80 80 AF, ...) and text that ends inside a character
 * are refused, never read as a character.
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
 * text (UTF-16: a surrogate pair is one character, 0x10000..0x10FFFF; any other unit is its own
 * value, a lone surrogate included), keeping only the characters that pass pAlphabet (all of them
 * when it is null; a pair is judged as its character). data is new memory from the valueHeap
 * sized for every source unit; the old data is not freed. When that memory cannot be had (or the
 * text is too long for one block), the string is left empty: charCount 0 and data null. A null
 * text is the empty text. Return pString. */
BRENNIC_API Asn132BitCharString* rtCToUCSString(ASN1CTXT* pctxt, const char* text,
                                                Asn132BitCharString* pString,
                                                const Asn1PermittedChars* pAlphabet);
BRENNIC_API Asn132BitCharString* rtWCSToUCSString(ASN1CTXT* pctxt, const ASN1WCHAR* text,
                                                  Asn132BitCharString* pString,
                                                  const Asn1PermittedChars* pAlphabet);

/* Writes the characters of *pString to wcs (size units) as UTF-16: a value below 0x10000 as its
 * unit (surrogate values too), 0x10000..0x10FFFF as its surrogate pair, and a value above
 * 0x10FFFF, which UTF-16 cannot hold, as U+FFFD (the replacement character). A 0 unit follows the
 * last one written when there is room. When the array is full (the next character, or both units
 * of its pair, no longer fit) it is returned without a terminator; a pair is never split, so the
 * array's last unit may then be left as it was. Size the array 2 * charCount + 1 to hold any
 * string. A size of 0 writes nothing. Returns wcs. */
BRENNIC_API ASN1WCHAR* rtUCSToWCSString(const Asn132BitCharString* pString, ASN1WCHAR* wcs,
                                        uint32_t size);

/* Converts zero-terminated UTF-8 to UTF-16 in wcs (size units); no terminator is written. A
 * character above U+FFFF gives its surrogate pair (two units, written both or neither); the
 * three-byte form of a surrogate value gives that unit. With a null wcs the text is only checked.
 * pctxt is not used. A size above INT_MAX counts as INT_MAX. An array of as many units as the
 * text has bytes always suffices.
 *
 * RETURN VALUES
 *   n >= 0                 units written (0 with a null wcs)
 *   ASN1STAT_BUF_OVERFLOW  a character was left when the array was full (for a pair: fewer than
 *                          two units left); the units written stay. A full array is reported
 *                          before the character after it is looked at.
 *   ASN1STAT_BAD_UTF8      the text is not UTF-8: an invalid lead or continuation byte, an
 *                          overlong form, a value above U+10FFFF (the four-byte forms from F4 90
 *                          and the five- and six-byte forms), or a text that ends inside a
 *                          character; the units of the characters before stay */
BRENNIC_API int rtUTF8ToWCS(ASN1CTXT* pctxt, const char* utf8, ASN1WCHAR* wcs, size_t size);

/* Writes nunits units of UTF-16 as UTF-8 into buf (size bytes): a surrogate pair as the four
 * bytes of its character, any other unit as 1, 2 or 3 bytes (a lone surrogate as the three-byte
 * form of its value, which rtUTF8ToWCS reads back; a 0 unit as the byte 00). A high surrogate
 * that is the last of the nunits units is lone. No terminator is written. pctxt is not used; a
 * null wcs is taken as no units. A size above INT_MAX counts as INT_MAX. 3 * nunits bytes always
 * suffice.
 *
 * RETURN VALUES
 *   n >= 0                 bytes written
 *   ASN1STAT_BUF_OVERFLOW  the next character did not fit; the bytes written before it stay */
BRENNIC_API int rtWCSToUTF8(ASN1CTXT* pctxt, const ASN1WCHAR* wcs, size_t nunits, uint8_t* buf,
                            size_t size);

/* Number of characters of zero-terminated UTF-8 text (forms of up to six bytes): the number of
 * characters rtUTF8DecodeChar reads one after another. ASN1STAT_BAD_UTF8 when one of them is
 * not a character: an invalid lead byte, a missing continuation byte, an overlong form, or a
 * text that ends inside a character. 0 for null. */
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

/* Decodes the character at bytes, of which *pCount are available (forms of up to six bytes). On
 * success stores the number of bytes used through pCount and returns the value (0..0x7FFFFFFF;
 * surrogate values and values above 0x10FFFF are returned like any other). ASN1STAT_BAD_UTF8
 * for a null argument, a count of 0 or below (nothing is read), an invalid lead byte, a byte
 * that is not a continuation byte, a sequence longer than the bytes available, or an overlong
 * form (C0 AF is refused, not read as "/"). pctxt is not used. */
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
