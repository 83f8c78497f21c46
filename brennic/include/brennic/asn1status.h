/* Status codes, error information, diagnostics switch and hex dump.
 *
 * Every status is a 32-bit signed integer: 0 is success, every failure is negative. A function
 * that fails returns its code and, where it has a context, records it in the context's error
 * information by the set-if-empty rule: the code is stored only when the record holds 0, so the
 * first failure since the last reset wins. rtErrStatusText gives a short English text for a code.
 *
 * Every code is listed once in ASN1STAT_MAP below with its short text. A new code is a #define
 * here and a line in the map, which gives rtErrStatusText its text (the library's export check
 * refuses a code without a line). */
#ifndef BRENNIC_ASN1STATUS_H
#define BRENNIC_ASN1STATUS_H

#include <brennic/rtconfig.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* success */
#define ASN1STAT_OK 0
/* an output buffer is full and cannot grow */
#define ASN1STAT_BUF_OVERFLOW (-1)
/* decoding: the input (or the enclosing element) ends before the element does */
#define ASN1STAT_END_OF_INPUT (-2)
/* decoding: a malformed identifier, or an element of another tag than the one expected */
#define ASN1STAT_BAD_TAG (-3)
/* decoding: a malformed length, or contents that run past the element that holds them */
#define ASN1STAT_BAD_LENGTH (-4)
/* a fixed-capacity bit string would have to grow, or a caller's array is too short */
#define ASN1STAT_CAPACITY (-5)
/* decoding: an encoding the mode forbids (a BER form in DER, or a form X.690 forbids) */
#define ASN1STAT_BAD_ENCODING (-6)
/* decoding: elements nested deeper than the decoder's limit */
#define ASN1STAT_TOO_DEEP (-7)
/* an iterator moved past either end of its list */
#define ASN1STAT_END_OF_LIST (-8)
/* an allocation failed */
#define ASN1STAT_NO_MEMORY (-12)
/* a caller's character or byte array is too small for the result */
#define ASN1STAT_OUT_TOO_SMALL (-17)
/* a numeric text is empty, a lone sign, or holds a non-digit of its base */
#define ASN1STAT_BAD_NUMBER (-18)
/* a bit range ends before it starts */
#define ASN1STAT_BAD_RANGE (-24)
/* malformed UTF-8 */
#define ASN1STAT_BAD_UTF8 (-26)
/* the list changed behind the iterator's back */
#define ASN1STAT_LIST_CHANGED (-27)
/* the iterator has no current element */
#define ASN1STAT_NO_CURRENT (-28)
/* a bit index beyond the bit string's bounds */
#define ASN1STAT_BIT_INDEX (-29)
/* an invalid argument (null pointer, unsupported radix, no writable stream) */
#define ASN1STAT_BAD_PARAM (-30)
/* a value outside its range, or a malformed value text */
#define ASN1STAT_BAD_VALUE (-31)
/* the context (or stream) is not initialised for the operation */
#define ASN1STAT_NOT_INIT (-32)
/* the operation is not supported by this class */
#define ASN1STAT_NOT_SUPPORTED (-99)

/* Every status code and its short text (lower case, no full stop), in the manner of an X-macro:
 * XX(NAME, text) for ASN1STAT_NAME. Expand it with a macro of your own to build tables or switch
 * cases, for instance
 *   #define CASE(name, text) case ASN1STAT_##name: return #name;
 *   switch (status) { ASN1STAT_MAP(CASE) }
 * Texts are distinct, so that a text names its code. */
#define ASN1STAT_MAP(XX)                                         \
  XX(OK, "success")                                              \
  XX(BUF_OVERFLOW, "output buffer full")                         \
  XX(END_OF_INPUT, "input ends inside an element")               \
  XX(BAD_TAG, "malformed or unexpected tag")                     \
  XX(BAD_LENGTH, "malformed length or contents past their end")  \
  XX(CAPACITY, "fixed capacity exceeded")                        \
  XX(BAD_ENCODING, "encoding not allowed by the rules in use")   \
  XX(TOO_DEEP, "elements nested too deeply")                     \
  XX(END_OF_LIST, "iterator past the end of the list")           \
  XX(NO_MEMORY, "out of memory")                                 \
  XX(OUT_TOO_SMALL, "output array too small")                    \
  XX(BAD_NUMBER, "malformed number text")                        \
  XX(BAD_RANGE, "bit range ends before it starts")               \
  XX(BAD_UTF8, "malformed UTF-8")                                \
  XX(LIST_CHANGED, "list changed during iteration")              \
  XX(NO_CURRENT, "iterator has no current element")              \
  XX(BIT_INDEX, "bit index out of bounds")                       \
  XX(BAD_PARAM, "invalid argument")                              \
  XX(BAD_VALUE, "value out of range or malformed")               \
  XX(NOT_INIT, "not initialised")                                \
  XX(NOT_SUPPORTED, "operation not supported")

/* Error information of a context (its errInfo field). Only status is read or written by the
 * library; the room in front of it is reserved, zeroed with the context and never read. */
typedef struct Asn1ErrorInfo {
  void* reserved[4];
  int32_t status; /* 0, or the first failure recorded since initialisation or reset */
} Asn1ErrorInfo;

/* Records status by the set-if-empty rule. Returns the status given (not the one stored).
 * A null record records nothing. */
BRENNIC_API int rtErrSetData(Asn1ErrorInfo* pErrInfo, int status);

/* Clears the recorded status. Returns 0. */
BRENNIC_API int rtErrReset(Asn1ErrorInfo* pErrInfo);

/* Copies the source's status over the destination's, a 0 included. Returns that status
 * (0 when either record is null, in which case nothing is copied). */
BRENNIC_API int rtErrCopyData(const Asn1ErrorInfo* pSrc, Asn1ErrorInfo* pDest);

/* Writes "ASN.1 ERROR: Status %d\n" with the recorded status to standard output. A null record
 * prints nothing. */
BRENNIC_API void rtErrPrint(const Asn1ErrorInfo* pErrInfo);

/* Returns a constant empty text for any argument; for the text of a code see rtErrStatusText. */
BRENNIC_API const char* rtErrGetText(const void* unused);

/* A short English text for a status code, the one of ASN1STAT_MAP ("out of memory" for
 * ASN1STAT_NO_MEMORY); "unknown status" for any other value. The text is constant, never null,
 * and not to be freed. Useful with rtErrPrint's number:
 *   fprintf(stderr, "failed: %s (%d)\n", rtErrStatusText(ctxt.errInfo.status), ctxt.errInfo.status); */
BRENNIC_API const char* rtErrStatusText(int status);

/* Error parameters are not kept: both discard their argument and return 1. */
BRENNIC_API int rtErrAddIntParm(Asn1ErrorInfo* pErrInfo, int errParm);
BRENNIC_API int rtErrAddStrParm(Asn1ErrorInfo* pErrInfo, const char* errprm);

/* The process-wide diagnostics switch: 0 at load, any non-zero value turns diagnostics on. It is
 * a plain integer, read and written without locking. */
BRENNIC_API void rtSetDiag(int value);

/* With diagnostics on, formats to standard output as vprintf does; otherwise writes nothing. */
BRENNIC_API void rtdiag(const char* fmtspec, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* With diagnostics on, hex-dumps the bytes to standard output (element size 1). */
BRENNIC_API void rtDiagHexDump(const uint8_t* data, uint32_t numocts);

/* Hex dump of numocts bytes to fp, element size 1. Same result as rtHexDumpToFileEx. */
BRENNIC_API int rtHexDumpToFile(FILE* fp, const uint8_t* data, uint32_t numocts);

/* Hex dump of numocts bytes to fp, elemSize bytes (1, 2 or 4) per element.
 *
 * Each line shows 16 bytes: a 48-column hex column (each element as 2*elemSize lowercase hex
 * digits of its little-endian value, elements separated by one space), one space, and the bytes
 * as characters (0x20..0x7E as themselves, everything else as '.'). A full line is written as
 * "%48s %16s\n"; the last, partial line has the trailing spaces of its character column removed
 * and is written as "%48s %s\n". Trailing bytes that do not fill an element are not shown; no
 * element means no output.
 *
 * RETURN VALUES
 *   0                     the dump was written (or there was nothing to write)
 *   ASN1STAT_BAD_PARAM    fp is null, data is null with numocts > 0, or elemSize is not 1, 2 or
 *                         4; nothing is written */
BRENNIC_API int rtHexDumpToFileEx(FILE* fp, const uint8_t* data, uint32_t numocts, int elemSize);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1STATUS_H */
