/* Object identifiers and their dotted text.
 *
 * An identifier is a fixed-capacity array of arcs. None of these functions allocates memory or
 * touches a context; the caller owns every record and buffer.
 *
 * Capacity: nothing here reads or writes beyond the ASN1OBJID_MAXARCS arcs of a record. A count
 * above the capacity (a damaged record) is handled as documented at each function. */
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
  uint32_t count;                   /* number of arcs in use */
  uint32_t arcs[ASN1OBJID_MAXARCS]; /* first arc first */
} ASN1OBJID;

/* Capacity of an ASN1OID64 in arcs. */
#define ASN1OID64_MAXARCS 128

/* An object identifier of up to ASN1OID64_MAXARCS 64-bit signed arcs. */
typedef struct ASN1OID64 {
  uint32_t count;                  /* number of arcs in use */
  int64_t arcs[ASN1OID64_MAXARCS]; /* first arc first */
} ASN1OID64;

/* Copies count as it stands, then the arcs: at most ASN1OBJID_MAXARCS of them. Null arguments
 * are ignored. */
BRENNIC_API void rtSetOID(ASN1OBJID* pTarget, const ASN1OBJID* pSource);

/* 1 when both values have the same count and equal arcs below it, else 0. When they differ, the
 * first byte of a non-null textBuf is set to 0, whatever textBufSize says (a non-null textBuf
 * must hold at least one byte); when they are equal textBuf is not touched. name and
 * textBufSize are not used. Two records with the same count above the capacity are compared on
 * their ASN1OBJID_MAXARCS stored arcs. A null record gives 0. */
BRENNIC_API uint8_t rtCmpOIDValue(const char* name, const ASN1OBJID* pValue,
                                  const ASN1OBJID* pExpected, char* textBuf, int textBufSize);

/* The same as rtCmpOIDValue. */
BRENNIC_API uint8_t rtCmpOID(const char* name, const ASN1OBJID* pValue, const ASN1OBJID* pExpected,
                             char* textBuf, int textBufSize);

/* Parses dotted text ("1.2.840.113549") into *pOID.
 *
 * The text is arcs separated by single dots; an arc is one or more decimal digits with a value
 * of at most 4294967295 (leading zeros are allowed). Anything else is refused: white space, a
 * sign, an empty arc ("1..2", ".1", "1."), the empty text, an arc that does not fit 32 bits.
 *
 * RETURN VALUES
 *   1  the whole text was read; count and arcs hold the value
 *   0  the text is malformed, it has more than ASN1OBJID_MAXARCS arcs (the first
 *      ASN1OBJID_MAXARCS are kept), or an argument is null; the record holds the arcs read
 *      before the fault (an arc of digits followed by another character is among them) */
BRENNIC_API uint8_t rtStrToOid(const char* text, ASN1OBJID* pOID);

/* Writes the dotted text of *pOID into buf (bufSize bytes, terminator included): "1.2.840".
 * Arcs are added whole; when the next one (with its dot) and the terminator do not fit, the
 * buffer keeps the complete arcs written so far, terminated.
 *
 * RETURN VALUES
 *   1  the whole value was written (an empty value gives the empty text)
 *   0  the buffer is too small; or bufSize is 0 or buf null (nothing written); or the count is
 *      above the capacity (at most the ASN1OBJID_MAXARCS stored arcs are written) */
BRENNIC_API uint8_t rtOidToStr(const ASN1OBJID* pOID, char* buf, size_t bufSize);

/* Length of the dotted text without its terminator; 0 for an empty value. A count above the
 * capacity counts the ASN1OBJID_MAXARCS stored arcs. */
BRENNIC_API size_t rtOidToStrLen(const ASN1OBJID* pOID);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* ASN1OBJID with constructors and assignment; a plain value. Every constructor and assignment
 * copies at most ASN1OBJID_MAXARCS arcs: a larger count is cut to the capacity, so the object
 * always holds a valid record. A null arc array gives an empty value. */
struct BRENNIC_API ASN1TObjId : public ASN1OBJID {
  ASN1TObjId();  // count 0; the arcs are left as they are
  ASN1TObjId(unsigned char numArcs, const unsigned int* arcList);
  ASN1TObjId(const ASN1OBJID& oid);
  ASN1TObjId(const ASN1TObjId& oid);
  void operator=(const ASN1OBJID& oid);
  void operator=(const ASN1TObjId& oid);
};

/* ASN1OID64 with constructors and assignment, under the same capacity rule. */
struct BRENNIC_API ASN1TObjId64 : public ASN1OID64 {
  ASN1TObjId64();  // count 0
  ASN1TObjId64(unsigned char numArcs, const long long* arcList);
  ASN1TObjId64(const ASN1OID64& oid);
  ASN1TObjId64(const ASN1TObjId64& oid);
  void operator=(const ASN1OID64& oid);
  void operator=(const ASN1TObjId64& oid);
};

/* 1 when both have the same count and equal arcs below it (as rtCmpOIDValue), else 0. */
BRENNIC_API int operator==(const ASN1OBJID& a, const ASN1OBJID& b);
#endif

#endif /* BRENNIC_ASN1OID_H */
