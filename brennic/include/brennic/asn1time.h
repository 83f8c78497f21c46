/* UTCTime and GeneralizedTime text: parsing and writing.
 *
 * The parsers read the text forms into a broken-down ASN1TimeFields record; the writer makes
 * GeneralizedTime text from one. They keep no state. Failures return a negative status and
 * record it in the context's error information by the set-if-empty rule.
 *
 * Calendar: January..December have 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 days; February
 * has 29 in a Gregorian leap year (divisible by 4 and either not by 100 or by 400), judged on the
 * four-digit year. A digit is one of the ASCII characters 0..9. */
#ifndef BRENNIC_ASN1TIME_H
#define BRENNIC_ASN1TIME_H

#include <brennic/asn1context.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Longest fraction of a second, in digits. */
#define ASN1TIME_MAXFRACTION 20

/* A broken-down time. A time with utcFlag 0 and both offsets 0 is local time (no zone). */
typedef struct ASN1TimeFields {
  int16_t year;       /* full year (0..9999 for writing) */
  int16_t month;      /* 1..12 */
  int16_t day;        /* 1..days of the month */
  int16_t hour;       /* 0..23 */
  int16_t minute;     /* 0..59; 0 when the text had none */
  int16_t second;     /* 0..59; 0 when the text had none */
  int16_t diffHour;   /* offset from UTC in hours, -12..12, negative west of UTC */
  int16_t diffMinute; /* offset minutes, -59..59, with the sign of the offset */
  char fraction[ASN1TIME_MAXFRACTION + 1]; /* digits of the fraction of a second, terminated;
                                              empty for none */
  uint8_t utcFlag; /* 1: UTC ("Z"); the offsets are then 0 and not written */
} ASN1TimeFields;

/* Parses zero-terminated GeneralizedTime text: YYYYMMDDHH[MM[SS[(.|,)fraction]]][Z|(+|-)hh[mm]].
 *
 * Every field is exactly its digits at its fixed position (year 0-3, month 4-5, day 6-7, hour
 * 8-9, minute 10-11, second 12-13, then the offset's hh and mm): white space, a sign or a single
 * digit where a field is gives ASN1STAT_BAD_VALUE. Missing minutes or seconds are 0. A fraction
 * needs the seconds; up to 20 digits are kept and further digits are read over. The text ends
 * after the zone ("Z" or the offset), or after the last field of a time without a zone: anything
 * else after them gives ASN1STAT_BAD_VALUE, and so does a text of 64 characters or more (only
 * that many are looked at). Offsets: hours at most 12, minutes
 * 0..59, both negative after "-". An offset of zero ("+0000", "-00") is UTC: utcFlag 1, as for
 * "Z". No position beyond the terminator is read: a text that ends
 * early simply lacks the later components.
 *
 * RETURN VALUES
 *   0                   *pFields holds the time (fraction empty when there was none)
 *   ASN1STAT_BAD_VALUE  the text is malformed or a field is out of range; *pFields is unchanged
 *   ASN1STAT_BAD_PARAM  text or pFields is null */
BRENNIC_API int rtParseGeneralizedTime(ASN1CTXT* pctxt, const char* text, ASN1TimeFields* pFields);

/* Parses zero-terminated UTCTime text: YYMMDDHHMM[SS](Z|(+|-)hhmm).
 *
 * Every field is exactly its two digits at its fixed position, as for rtParseGeneralizedTime;
 * years 0..49 become 2000..2049 and 50..99 become 1950..1999. Hour and minute (positions 6 and 8)
 * are required, the second (position 10) is optional; a zone is required and no fraction is
 * accepted. An offset of zero ("+0000", "-0000") is UTC: utcFlag 1, as for "Z". The zone ends
 * the text: anything after it gives ASN1STAT_BAD_VALUE. The fraction of the record is set empty.
 *
 * RETURN VALUES
 *   0                   *pFields holds the time
 *   ASN1STAT_BAD_VALUE  malformed text or a field out of range; *pFields is unchanged
 *   ASN1STAT_BAD_PARAM  text or pFields is null */
BRENNIC_API int rtParseUTCTime(ASN1CTXT* pctxt, const char* text, ASN1TimeFields* pFields);

/* Writes GeneralizedTime text from *pFields: YYYYMMDDHHMMSS (always 14 digits), ".fraction" when
 * the fraction is not empty, then "Z" when utcFlag is set, or the offset as (+|-)hhmm when either
 * offset field is not 0 ("-" when either is negative, then the absolute values), or nothing for
 * local time. The text is at most 40 characters.
 *
 * With outSize 0 the text is copied into new memory of the context's valueHeap and its address
 * stored in *ppOut. Otherwise *ppOut is the caller's buffer of outSize bytes and the text and its
 * terminator are copied there. On failure *ppOut and the caller's buffer are left untouched.
 *
 * RETURN VALUES
 *   0                       the text was delivered
 *   ASN1STAT_BAD_VALUE      a field is out of range (year 0..9999, month 1..12, day 1..days of
 *                           the month, hour 0..23, minute and second 0..59, diffHour -12..12,
 *                           diffMinute -59..59), or the fraction is not 0..20 digits terminated
 *                           inside the record
 *   ASN1STAT_OUT_TOO_SMALL  outSize is not greater than the text's length
 *   ASN1STAT_NO_MEMORY      the heap copy could not be allocated
 *   ASN1STAT_BAD_PARAM      pFields or ppOut is null, or *ppOut is null with outSize above 0 */
BRENNIC_API int rtMakeGeneralizedTime(ASN1CTXT* pctxt, const ASN1TimeFields* pFields, char** ppOut,
                                      size_t outSize);

/* Seconds since 1970-01-01T00:00:00Z of a time record, in the proleptic Gregorian calendar:
 * the fields less the offset (utcFlag set: the offsets are ignored). The fraction is not counted:
 * the result is the whole second the time lies in (rounded down).
 *
 * A local time (utcFlag 0, both offsets 0) names no single instant and is refused: the caller
 * who knows the zone applies it first. The parsers record an offset of zero (+0000) that way
 * too; the codec's time decoders store such a time as UTC.
 *
 * RETURN VALUES
 *   0                   *pSeconds holds the count
 *   ASN1STAT_BAD_VALUE  local time, or a field out of the ranges of rtMakeGeneralizedTime
 *                       (offsets of opposite signs included); *pSeconds is unchanged
 *   ASN1STAT_BAD_PARAM  a null argument
 * Nothing is recorded: the function has no context. */
BRENNIC_API int rtTimeFieldsToEpoch(const ASN1TimeFields* pFields, int64_t* pSeconds);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1TIME_H */
