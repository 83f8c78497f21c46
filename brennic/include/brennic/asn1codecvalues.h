/* Typed values of the codec: the universal types read into and written from the library's own
 * records (<brennic/asn1codec.h> gives the element cursor and the encoder they work on).
 *
 * TAGS. Every function takes a tag word (ASN1_TAG_WORD) for implicit tagging; ASN1_TAG_DEFAULT
 * means the type's own universal tag. An explicit tag is a constructed element around the value:
 * rtDecEnterExplicit enters it and rtDecLeave leaves it; rtEncStart and rtEncEnd write it.
 *
 * DECODING. A decoding function reads the next element of the cursor's level, which must carry the
 * tag (ASN1STAT_BAD_TAG otherwise, as rtDecExpect), checks its contents and stores the value. An
 * OPTIONAL or DEFAULT component is tested first with rtDecPeekTag: a failure of any kind, a tag
 * mismatch included, ends the decoder (every later call returns the same status). Failures
 * return a negative status, recorded in the context and in the decoder with the input offset of
 * the element (rtDecErrorOffset); the output record is then left as it was, except where a
 * function says otherwise. The status codes used for contents:
 *   ASN1STAT_BAD_ENCODING  contents that are no valid encoding of the type in any mode (an empty
 *                          or non-minimal INTEGER, a BOOLEAN or NULL of the wrong length, an
 *                          identifier arc with a leading 80 octet or cut off, a BIT STRING unused
 *                          count above 7, a BMPString of an odd length), or a form DER forbids in
 *                          DER mode (BOOLEAN other than 00/FF, padding bits set, a constructed
 *                          string, a time not in its DER form, SET OF elements out of order)
 *   ASN1STAT_BAD_VALUE     a valid encoding of a value the record cannot hold or the type does
 *                          not allow: an integer beyond the machine type, an arc beyond the
 *                          record's arc type or more arcs than its capacity, a character outside
 *                          the string type's alphabet, a NUL in a text, a time that names no
 *                          valid time
 *   ASN1STAT_BAD_UTF8      a UTF8String that is not UTF-8
 *   ASN1STAT_NO_MEMORY     the value heap could not supply the value's memory
 *
 * Memory: texts, joined strings, converted character strings and list elements come from the
 * context's value heap and go with it. In memory mode the bytes of a primitive OCTET STRING or
 * BIT STRING and of an open type point into the input, which must then outlive the value; in
 * stream mode they are copies in the value heap.
 *
 * ENCODING. An encoding function writes one element in DER: minimal INTEGER contents, BOOLEAN
 * true as FF, BIT STRING padding bits cleared, times in their DER forms. A value the type cannot
 * carry is refused with ASN1STAT_BAD_VALUE (ASN1STAT_BAD_UTF8 for a UTF8String text that is not
 * UTF-8) before anything is written, and recorded in the context and in the encoder, which then
 * stays failed as after any other failure of it.
 *
 * UTF-8 (UTF8String, in both directions) is checked strictly, as the Internet profile of UTF-8
 * has it: at most four octets a character, no overlong form, no surrogate (D800..DFFF), nothing
 * above 10FFFF. The library's general UTF-8 functions accept more (up to six octets); a UTF8String
 * must be readable by every other decoder. */
#ifndef BRENNIC_ASN1CODECVALUES_H
#define BRENNIC_ASN1CODECVALUES_H

#include <brennic/asn1bigint.h>
#include <brennic/asn1charstr.h>
#include <brennic/asn1codec.h>
#include <brennic/asn1list.h>
#include <brennic/asn1oid.h>
#include <brennic/asn1time.h>
#include <brennic/asn1values.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- BOOLEAN, INTEGER, ENUMERATED, NULL ---------------------------------------------------- */

/* BOOLEAN into 0 or 1. DER accepts the octets 00 and FF only; BER any non-zero octet as true. */
BRENNIC_API int rtDecBool(ASN1Decoder* pdec, ASN1TagWord tag, uint8_t* pValue);

/* INTEGER into a machine integer. Contents must be minimal in both modes (no first nine bits all
 * zero or all one; ASN1STAT_BAD_ENCODING, as for empty contents). A value outside the type (a
 * negative one for the unsigned type) is ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtDecInt32(ASN1Decoder* pdec, ASN1TagWord tag, int32_t* pValue);
BRENNIC_API int rtDecInt64(ASN1Decoder* pdec, ASN1TagWord tag, int64_t* pValue);
BRENNIC_API int rtDecUInt64(ASN1Decoder* pdec, ASN1TagWord tag, uint64_t* pValue);

/* INTEGER of any size into a big integer (rtBigIntSetData; its buffer rules apply). */
BRENNIC_API int rtDecBigInt(ASN1Decoder* pdec, ASN1TagWord tag, ASN1BigNumber* pValue);

/* ENUMERATED into a 32-bit value; the rules of rtDecInt32. */
BRENNIC_API int rtDecEnum(ASN1Decoder* pdec, ASN1TagWord tag, int32_t* pValue);

/* NULL: empty contents (ASN1STAT_BAD_ENCODING otherwise). */
BRENNIC_API int rtDecNull(ASN1Decoder* pdec, ASN1TagWord tag);

/* ---- Identifiers --------------------------------------------------------------------------- */

/* OBJECT IDENTIFIER. The first subidentifier gives the first two arcs (below 40: 0 and it; below
 * 80: 1 and it minus 40; else 2 and it minus 80). Every subidentifier must be minimal (no leading
 * 80 octet) and the last must end (ASN1STAT_BAD_ENCODING, as for empty contents). An arc beyond
 * the record's arc type, or more arcs than ASN1OBJID_MAXARCS / ASN1OID64_MAXARCS, is
 * ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtDecObjId(ASN1Decoder* pdec, ASN1TagWord tag, ASN1OBJID* pValue);
BRENNIC_API int rtDecObjId64(ASN1Decoder* pdec, ASN1TagWord tag, ASN1OID64* pValue);

/* RELATIVE-OID: every subidentifier is one arc; the rules of rtDecObjId otherwise. */
BRENNIC_API int rtDecRelOid(ASN1Decoder* pdec, ASN1TagWord tag, ASN1OBJID* pValue);

/* ---- Strings ------------------------------------------------------------------------------- */

/* BIT STRING. The unused-bit count must be 0..7, and 0 when no bit follows (both modes). DER: the
 * unused bits must be zero and the element primitive. BER: the segments of a constructed string
 * are joined (each but the last with an unused count of 0) into the value heap; padding bits are
 * left as they are (they lie beyond bitLength). A string of more than 2^32 - 1 bits is
 * ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtDecBitStr(ASN1Decoder* pdec, ASN1TagWord tag, ASN1DynBitStr* pValue);

/* OCTET STRING. DER: primitive only. BER: a constructed string is joined into the value heap. A
 * string of more than 2^32 - 1 octets is ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtDecOctStr(ASN1Decoder* pdec, ASN1TagWord tag, ASN1DynOctStr* pValue);

/* An 8-bit character string as zero-terminated text in the value heap. stringType is the
 * universal tag number of the type, which also gives the default tag:
 *   ASN1_TAG_UTF8_STRING       checked as UTF-8 (see above)
 *   ASN1_TAG_PRINTABLE_STRING  A-Z a-z 0-9 space ' ( ) + , - . / : = ?
 *   ASN1_TAG_IA5_STRING        01..7F
 *   ASN1_TAG_NUMERIC_STRING    0-9 and space
 *   ASN1_TAG_VISIBLE_STRING    20..7E
 *   ASN1_TAG_T61_STRING        any octets, taken as they are
 * A character outside the alphabet is ASN1STAT_BAD_VALUE; so is a NUL octet in any type, as the
 * text could not hold it. Another stringType is ASN1STAT_BAD_PARAM. */
BRENNIC_API int rtDecCharStr(ASN1Decoder* pdec, ASN1TagWord tag, int stringType,
                             const char** ppText);

/* The next element, whichever of the character string types it is (the universal tags of
 * UTF8String, PrintableString, IA5String, NumericString, VisibleString, T61String, BMPString and
 * UniversalString; another tag is ASN1STAT_BAD_TAG), as zero-terminated UTF-8 text in the value
 * heap, and its type (the universal tag number) through pStringType when that is not null: the
 * form a DirectoryString of a name is read in. The 8-bit types are checked as rtDecCharStr checks
 * them. Decided here: T61String octets are taken as Latin-1 (each octet the character of its
 * value), the reading most writers of T61String assume (T.61's own repertoire is not converted);
 * a BMPString is read as UTF-16
 * (surrogate pairs combined); a NUL, a surrogate without its pair and a UniversalString character
 * above 10FFFF are ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtDecTextUTF8(ASN1Decoder* pdec, const char** ppText, int* pStringType);

/* BMPString into 16-bit units (big-endian pairs; an odd length is ASN1STAT_BAD_ENCODING). data
 * comes from the value heap (null for an empty string). */
BRENNIC_API int rtDecBMPStr(ASN1Decoder* pdec, ASN1TagWord tag, Asn116BitCharString* pValue);

/* UniversalString into 32-bit characters (big-endian quadruples; a length that is not a multiple
 * of 4 is ASN1STAT_BAD_ENCODING; a character above 10FFFF is ASN1STAT_BAD_VALUE). */
BRENNIC_API int rtDecUnivStr(ASN1Decoder* pdec, ASN1TagWord tag, Asn132BitCharString* pValue);

/* ---- Times --------------------------------------------------------------------------------- */

/* UTCTime and GeneralizedTime into a time record and/or the text (either pointer may be null;
 * the text is a zero-terminated copy in the value heap, as it was encoded).
 *
 * The text must follow the type's syntax exactly, every field two (year four) digits:
 *   UTCTime          YYMMDDhhmm[ss](Z|(+|-)hhmm)
 *   GeneralizedTime  YYYYMMDDhh[mm[ss[(.|,)f...]]][Z|(+|-)hh[mm]]
 * and name a valid time (rtParseUTCTime / rtParseGeneralizedTime); ASN1STAT_BAD_VALUE otherwise.
 * DER mode accepts the DER forms only (ASN1STAT_BAD_ENCODING): YYMMDDhhmmssZ, and
 * YYYYMMDDhhmmss[.f...]Z with "." and no trailing zero in the fraction.
 *
 * Decided here: a fraction of a minute or an hour (no seconds before it) and a fraction of more
 * than ASN1TIME_MAXFRACTION digits are refused with ASN1STAT_BAD_VALUE, because the record cannot
 * hold them and would silently lose them. An offset of zero (+0000, -00) is stored as UTC
 * (utcFlag 1), because the record would otherwise read as local time. A GeneralizedTime without
 * a zone (local time, BER only) has utcFlag 0 and offsets 0. */
BRENNIC_API int rtDecUTCTime(ASN1Decoder* pdec, ASN1TagWord tag, ASN1TimeFields* pFields,
                             const char** ppText);
BRENNIC_API int rtDecGeneralizedTime(ASN1Decoder* pdec, ASN1TagWord tag, ASN1TimeFields* pFields,
                                     const char** ppText);

/* ---- Constructed types, lists, open types -------------------------------------------------- */

/* Reads the next element, which must be constructed with the tag (an explicit tag, or a SEQUENCE
 * or SET given as ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE) ...), and makes *pchild a cursor over its
 * contents. Leave it with rtDecLeave. ASN1_TAG_DEFAULT means SEQUENCE. */
BRENNIC_API int rtDecEnterExplicit(ASN1Decoder* pdec, ASN1TagWord tag, ASN1Decoder* pchild);

/* 1 when the level's next element carries the tag word (an OPTIONAL or DEFAULT component is
 * present), 0 when it carries another tag or the level is at its end. The tag is the element's
 * own (ASN1_TAG_DEFAULT, universal 0, matches nothing). A malformed header gives its negative
 * status, which ends the decoder. */
BRENNIC_API int rtDecPeekTag(ASN1Decoder* pdec, ASN1TagWord tag);

/* Decodes one element of a SEQUENCE OF or SET OF from the cursor into pElem (elemSize zeroed
 * bytes). Returns 0 or a negative status. */
typedef int (*ASN1DecElemFunc)(ASN1Decoder* pdec, void* pElem, void* arg);

/* SEQUENCE OF (setOf 0) or SET OF (setOf 1) into a list: for every element of the contents a
 * zeroed element of elemSize bytes, and its list node with it, is taken from the value heap
 * (rtMemHeapAllocZ_ELEMDNODE; rtDListFreeAll gives both back), filled by decodeElem and appended
 * to *pList. ASN1_TAG_DEFAULT is the universal SEQUENCE or SET tag. In DER mode the elements of a
 * SET OF must be in ascending order of their encodings (ASN1STAT_BAD_ENCODING; checked in memory
 * mode, where the encodings are at hand). A decodeElem that returns 0 without reading anything is
 * ASN1STAT_BAD_PARAM (it would never end). On failure the elements appended so far stay in the
 * list. */
BRENNIC_API int rtDecSeqOf(ASN1Decoder* pdec, ASN1TagWord tag, int setOf, size_t elemSize,
                           ASN1DecElemFunc decodeElem, void* arg, _Asn1RTDList* pList);

/* An open type: the next element, whatever its tag, kept whole (identifier, length, contents and
 * any end-of-contents octets) as the raw encoding (rtDecRawElement). */
BRENNIC_API int rtDecOpenType(ASN1Decoder* pdec, ASN1OpenType* pValue);

/* ---- Encoding ------------------------------------------------------------------------------ */

BRENNIC_API int rtEncBool(ASN1Encoder* penc, ASN1TagWord tag, int value); /* non-zero: FF */
BRENNIC_API int rtEncInt32(ASN1Encoder* penc, ASN1TagWord tag, int32_t value);
BRENNIC_API int rtEncInt64(ASN1Encoder* penc, ASN1TagWord tag, int64_t value);
BRENNIC_API int rtEncUInt64(ASN1Encoder* penc, ASN1TagWord tag, uint64_t value);
BRENNIC_API int rtEncBigInt(ASN1Encoder* penc, ASN1TagWord tag, const ASN1BigNumber* pValue);
BRENNIC_API int rtEncEnum(ASN1Encoder* penc, ASN1TagWord tag, int32_t value);
BRENNIC_API int rtEncNull(ASN1Encoder* penc, ASN1TagWord tag);

/* An OBJECT IDENTIFIER needs at least two arcs, a first arc of 0, 1 or 2 and, below 2, a second
 * arc below 40; an ASN1OID64 arc must not be negative. A RELATIVE-OID needs at least one arc.
 * ASN1STAT_BAD_VALUE otherwise (also for a count above the capacity). */
BRENNIC_API int rtEncObjId(ASN1Encoder* penc, ASN1TagWord tag, const ASN1OBJID* pValue);
BRENNIC_API int rtEncObjId64(ASN1Encoder* penc, ASN1TagWord tag, const ASN1OID64* pValue);
BRENNIC_API int rtEncRelOid(ASN1Encoder* penc, ASN1TagWord tag, const ASN1OBJID* pValue);

/* bitLength bits; the padding bits of the last octet are written as zero whatever the record
 * holds. Trailing zero bits are kept (dropping them is the rule of a type with named bits, which
 * the caller knows and this function does not). */
BRENNIC_API int rtEncBitStr(ASN1Encoder* penc, ASN1TagWord tag, const ASN1DynBitStr* pValue);
BRENNIC_API int rtEncOctStr(ASN1Encoder* penc, ASN1TagWord tag, const ASN1DynOctStr* pValue);

/* Zero-terminated text as the string type (the types and alphabets of rtDecCharStr); a text
 * outside the alphabet is ASN1STAT_BAD_VALUE, a null text ASN1STAT_BAD_PARAM. */
BRENNIC_API int rtEncCharStr(ASN1Encoder* penc, ASN1TagWord tag, int stringType, const char* text);
BRENNIC_API int rtEncBMPStr(ASN1Encoder* penc, ASN1TagWord tag, const Asn116BitCharString* pValue);
/* A character above 10FFFF is ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtEncUnivStr(ASN1Encoder* penc, ASN1TagWord tag,
                             const Asn132BitCharString* pValue);

/* Times in their DER forms: a time with an offset is converted to UTC first; a local time (no
 * zone) cannot be placed in UTC and is ASN1STAT_BAD_VALUE, as is a UTCTime outside 1950..2049 or
 * with a fraction of a second other than zeros (UTCTime has no fraction), and a field out of range
 * (those of rtTimeFieldsToEpoch). GeneralizedTime drops trailing zeros of the fraction (and the "." with
 * them when none is left). */
BRENNIC_API int rtEncUTCTime(ASN1Encoder* penc, ASN1TagWord tag, const ASN1TimeFields* pFields);
BRENNIC_API int rtEncGeneralizedTime(ASN1Encoder* penc, ASN1TagWord tag,
                                     const ASN1TimeFields* pFields);

/* Encodes one element of a SEQUENCE OF or SET OF. Returns 0 or a negative status. */
typedef int (*ASN1EncElemFunc)(ASN1Encoder* penc, const void* pElem, void* arg);

/* SEQUENCE OF (setOf 0) or SET OF (setOf 1, its elements sorted by rtEncEndSetOf) of the list's
 * elements in list order. ASN1_TAG_DEFAULT is the universal SEQUENCE or SET tag. */
BRENNIC_API int rtEncSeqOf(ASN1Encoder* penc, ASN1TagWord tag, int setOf, const _Asn1RTDList* pList,
                           ASN1EncElemFunc encodeElem, void* arg);

/* The raw encoding as it stands (it is not checked). An empty value is ASN1STAT_BAD_VALUE. */
BRENNIC_API int rtEncOpenType(ASN1Encoder* penc, const ASN1OpenType* pValue);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CODECVALUES_H */
