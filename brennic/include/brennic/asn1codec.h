/* The BER/DER codec: identifiers, lengths, the element cursor, the encoder and the generic walk.
 *
 * DECODING
 * A decoder reads the elements of one input: a byte range in memory, or the context's stream (a
 * window of it at a time, so memory does not grow with the input). It is a cursor over one level
 * of the element tree: rtDecNext reads the identifier and length of the next element of the level;
 * the caller then takes the element's contents (rtDecContents, rtDecString, or a typed function of
 * <brennic/asn1codecvalues.h>), skips them (rtDecSkip), or enters them (rtDecEnter gives a child
 * cursor over the contents of a constructed element) and, when done with the child, leaves it
 * (rtDecLeave). Every element is checked against the level that holds it before its contents are
 * touched, so no read goes past the input or past an enclosing element, whatever the lengths say.
 *
 *   ASN1Decoder top, seq;
 *   ASN1Element el;
 *   rtDecInit(&top, pctxt, data, size, ASN1_DER);
 *   rtDecExpect(&top, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE), 1, &el);   // SEQUENCE {
 *   rtDecEnter(&top, &el, &seq);
 *   rtDecInt64(&seq, 0, &version);                                 //   INTEGER
 *   ...
 *   rtDecLeave(&top, &seq);                                        // }
 *
 * Nested cursors share their input; in stream mode only the innermost cursor may read.
 *
 * Modes. ASN1_DER accepts exactly the distinguished encoding of X.690: definite lengths in the
 * fewest octets, primitive strings only, BOOLEAN 00 or FF, zero padding bits in a BIT STRING,
 * UTCTime "YYMMDDHHMMSSZ", GeneralizedTime "YYYYMMDDHHMMSS[.f]Z" without trailing zeros in the
 * fraction, SET OF elements in ascending order of their encodings. ASN1_BER accepts every form
 * X.690 allows: long-form lengths, indefinite lengths ending with end-of-contents octets, and
 * constructed strings, which are joined when decoded. Both refuse what X.690 forbids in every
 * mode: a non-minimal INTEGER or ENUMERATED, a tag number below 31 in the high-tag-number form or
 * with a leading 80 octet, the reserved length octet FF, an indefinite length on a primitive
 * element, end-of-contents octets outside an indefinite length.
 *
 * Failures. A decoding function returns 0 or a negative status and records the first failure in
 * the context (set-if-empty). The decoder remembers the input offset of the element (or of the
 * octet) where decoding stopped: rtDecErrorOffset. A failed decoder stays failed: every later
 * call on it, or on a cursor made from it, returns the same status.
 *
 * Memory. In memory mode, contents are pointers into the input: the input must outlive every
 * value decoded from it. Values that cannot point into the input (joined BER strings, texts that
 * need a terminator, stream-mode contents) are allocated from the context's value heap and go
 * with it. In stream mode a pointer from rtDecContents stays valid until the next read.
 *
 * Nesting. A decoder enters at most maxDepth levels (ASN1_DEC_DEFAULT_DEPTH unless set with
 * rtDecSetMaxDepth); deeper input gives ASN1STAT_TOO_DEEP, so hostile input cannot exhaust the
 * stack of a recursive caller. Skipping an element of indefinite length walks it without recursion.
 *
 * ENCODING
 * An encoder appends to the context's message buffer (a dynamic buffer grows; a caller's buffer
 * that is full gives ASN1STAT_BUF_OVERFLOW). The output is always DER.
 *
 * DER puts each length before its contents. The encoder writes front to back in one pass: a
 * constructed element is opened (rtEncStart) with one octet reserved for its length, its components
 * are written in their natural order, and closing it (rtEncEnd) writes the length, moving the
 * contents up by the extra octets when the long form is needed. Callers (hand-written or
 * generated) thus write components in the order they are declared, with no size pass over the
 * value; the cost of a move is one memmove of the element's contents per enclosing element
 * longer than 127 octets, which measures well below the cost of computing sizes first for the
 * records this library holds. SET OF contents are sorted on closing (rtEncEndSetOf).
 *
 * An encoder cannot write to a context with an attached stream (ASN1STAT_NOT_SUPPORTED): closing
 * an element may move bytes already written. Encode into the message buffer, then write it. */
#ifndef BRENNIC_ASN1CODEC_H
#define BRENNIC_ASN1CODEC_H

#include <brennic/asn1context.h>
#include <brennic/asn1status.h>
#include <brennic/rtconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Encoding rules. */
#define ASN1_DER 0
#define ASN1_BER 1

/* Tag classes, as in the top two bits of an identifier octet. */
#define ASN1_CLASS_UNIVERSAL 0
#define ASN1_CLASS_APPLICATION 1
#define ASN1_CLASS_CONTEXT 2
#define ASN1_CLASS_PRIVATE 3

/* Universal tag numbers. */
#define ASN1_TAG_EOC 0
#define ASN1_TAG_BOOLEAN 1
#define ASN1_TAG_INTEGER 2
#define ASN1_TAG_BIT_STRING 3
#define ASN1_TAG_OCTET_STRING 4
#define ASN1_TAG_NULL 5
#define ASN1_TAG_OBJECT_IDENTIFIER 6
#define ASN1_TAG_OBJECT_DESCRIPTOR 7
#define ASN1_TAG_EXTERNAL 8
#define ASN1_TAG_REAL 9
#define ASN1_TAG_ENUMERATED 10
#define ASN1_TAG_EMBEDDED_PDV 11
#define ASN1_TAG_UTF8_STRING 12
#define ASN1_TAG_RELATIVE_OID 13
#define ASN1_TAG_SEQUENCE 16
#define ASN1_TAG_SET 17
#define ASN1_TAG_NUMERIC_STRING 18
#define ASN1_TAG_PRINTABLE_STRING 19
#define ASN1_TAG_T61_STRING 20
#define ASN1_TAG_VIDEOTEX_STRING 21
#define ASN1_TAG_IA5_STRING 22
#define ASN1_TAG_UTC_TIME 23
#define ASN1_TAG_GENERALIZED_TIME 24
#define ASN1_TAG_GRAPHIC_STRING 25
#define ASN1_TAG_VISIBLE_STRING 26
#define ASN1_TAG_GENERAL_STRING 27
#define ASN1_TAG_UNIVERSAL_STRING 28
#define ASN1_TAG_BMP_STRING 30

/* A tag as one word: the class in the top two bits, the number (below 2^30) in the rest. The
 * typed functions take a tag word for implicit tagging; ASN1_TAG_DEFAULT (0, which is no valid
 * tag of a value: universal 0 is end-of-contents) means the type's own universal tag. */
typedef uint32_t ASN1TagWord;
#define ASN1_TAG_DEFAULT 0u
#define ASN1_TAG_WORD(cls, number) ((((uint32_t)(cls)) << 30) | ((uint32_t)(number)&0x3fffffffu))
#define ASN1_UNIV_TAG(number) ASN1_TAG_WORD(ASN1_CLASS_UNIVERSAL, number)
#define ASN1_CTX_TAG(number) ASN1_TAG_WORD(ASN1_CLASS_CONTEXT, number)
#define ASN1_APP_TAG(number) ASN1_TAG_WORD(ASN1_CLASS_APPLICATION, number)
#define ASN1_PRIV_TAG(number) ASN1_TAG_WORD(ASN1_CLASS_PRIVATE, number)
#define ASN1_TAG_CLASS(word) ((int)((word) >> 30))
#define ASN1_TAG_NUMBER(word) ((word)&0x3fffffffu)
/* Largest tag number the codec reads or writes. */
#define ASN1_TAG_NUMBER_MAX 0x3fffffffu

/* Default and largest nesting limit of a decoder, in levels entered. */
#define ASN1_DEC_DEFAULT_DEPTH 64
#define ASN1_DEC_MAX_DEPTH 4096

/* Size of the window a stream decoder starts with; it grows to hold the largest primitive
 * element whose contents are taken, and no further. */
#define ASN1_DEC_STREAM_WINDOW 65536

/* One element as read by rtDecNext. Offsets are from the start of the input. */
typedef struct ASN1Element {
  size_t offset;          /* of the identifier octet */
  uint32_t headerLength;  /* identifier and length octets */
  uint32_t tagNumber;     /* the tag number */
  uint8_t tagClass;       /* ASN1_CLASS_... */
  uint8_t constructed;    /* 1: constructed, 0: primitive */
  uint8_t indefinite;     /* 1: BER indefinite length; length is then 0 and unknown */
  uint8_t reserved;
  size_t length;          /* contents octets (definite length) */
} ASN1Element;

/* The tag word of an element. */
#define ASN1_ELEM_TAG(pel) ASN1_TAG_WORD((pel)->tagClass, (pel)->tagNumber)

struct ASN1DecSource; /* the input shared by a decoder and the cursors made from it (internal) */

/* A cursor over one level of the input. Plain data: the caller owns it (usually on the stack);
 * the library's own fields are not to be touched. */
typedef struct ASN1Decoder {
  struct ASN1DecSource* src; /* shared input state */
  size_t pos;                /* input offset of the next octet of this level */
  size_t end;                /* input offset where this level ends (definite levels) */
  uint32_t depth;            /* levels entered above this cursor */
  uint8_t indefinite;        /* the level ends with end-of-contents octets */
  uint8_t atEnd;             /* an indefinite level's end-of-contents was read */
  uint8_t pending;           /* an element header was read and its contents not yet consumed */
  uint8_t reserved;
  ASN1Element current;       /* the element rtDecNext read last */
} ASN1Decoder;

/* Starts decoding size bytes at data in mode ASN1_DER or ASN1_BER. The source record comes from
 * the context's value heap. RETURN VALUES: 0; ASN1STAT_BAD_PARAM (null argument, unknown mode);
 * ASN1STAT_NO_MEMORY. */
BRENNIC_API int rtDecInit(ASN1Decoder* pdec, ASN1CTXT* pctxt, const uint8_t* data, size_t size,
                          int mode);

/* Starts decoding the context's stream (opened for reading), reading it a window at a time.
 * RETURN VALUES: 0; ASN1STAT_BAD_PARAM; ASN1STAT_NOT_INIT (no readable stream); ASN1STAT_NO_MEMORY. */
BRENNIC_API int rtDecInitStream(ASN1Decoder* pdec, ASN1CTXT* pctxt, int mode);

/* Sets the nesting limit of the decoder and of the cursors made from it (1..ASN1_DEC_MAX_DEPTH;
 * ASN1STAT_BAD_PARAM otherwise). */
BRENNIC_API int rtDecSetMaxDepth(ASN1Decoder* pdec, uint32_t maxDepth);

/* 1 when the level has no more elements (for an indefinite level: its end-of-contents octets are
 * next, or were read), else 0. At the top level of a stream, reads ahead to find out. */
BRENNIC_API int rtDecAtEnd(ASN1Decoder* pdec);

/* Reads the identifier and length of the next element of the level into *pel.
 * RETURN VALUES
 *   0                         *pel holds the element; its contents are next
 *   ASN1STAT_END_OF_INPUT     the level has no more elements, or the input ends inside the header
 *   ASN1STAT_BAD_TAG          malformed identifier (see the mode rules above)
 *   ASN1STAT_BAD_LENGTH       malformed length, or contents that run past the enclosing level
 *   ASN1STAT_BAD_ENCODING     a form the mode forbids (indefinite length in DER, ...)
 * A previous element's contents that were neither taken, skipped nor entered are skipped first. */
BRENNIC_API int rtDecNext(ASN1Decoder* pdec, ASN1Element* pel);

/* rtDecNext that also requires the tag word and form; ASN1STAT_BAD_TAG when they differ, which
 * fails the decoder as any other failure does. To test for an OPTIONAL element, use rtDecPeek
 * (or rtDecPeekTag of <brennic/asn1codecvalues.h>) first. */
BRENNIC_API int rtDecExpect(ASN1Decoder* pdec, ASN1TagWord tag, int constructed, ASN1Element* pel);

/* Reads the next element's header without consuming it. 0 or the status of rtDecNext. */
BRENNIC_API int rtDecPeek(ASN1Decoder* pdec, ASN1Element* pel);

/* The contents of the primitive element just read: *ppData points at length octets (into the input
 * in memory mode, into the window in stream mode). ASN1STAT_BAD_PARAM for a constructed element or
 * when pel is not the element just read. */
BRENNIC_API int rtDecContents(ASN1Decoder* pdec, const ASN1Element* pel, const uint8_t** ppData,
                              size_t* pLength);

/* The contents of a string element just read, primitive or (BER) constructed of segments of the
 * same universal tag, joined into one range (from the value heap when joined or in stream mode).
 * ASN1STAT_BAD_ENCODING for a constructed string in DER. */
BRENNIC_API int rtDecString(ASN1Decoder* pdec, const ASN1Element* pel, const uint8_t** ppData,
                            size_t* pLength);

/* Skips the contents of the element just read (an indefinite one to the octets after its
 * end-of-contents). */
BRENNIC_API int rtDecSkip(ASN1Decoder* pdec, const ASN1Element* pel);

/* The whole encoding (header, contents, end-of-contents) of the element just read, as an open
 * type keeps it: a pointer into the input in memory mode, a copy from the value heap in stream
 * mode. Consumes the element. In DER mode the element is checked as rtDecWalk checks it. */
BRENNIC_API int rtDecRawElement(ASN1Decoder* pdec, const ASN1Element* pel, const uint8_t** ppData,
                                size_t* pLength);

/* Makes *pchild a cursor over the contents of the constructed element just read.
 * ASN1STAT_TOO_DEEP beyond the nesting limit; ASN1STAT_BAD_PARAM for a primitive element. */
BRENNIC_API int rtDecEnter(ASN1Decoder* pdec, const ASN1Element* pel, ASN1Decoder* pchild);

/* Ends the child: it must be at its end (ASN1STAT_BAD_LENGTH for octets left over); the parent
 * continues after the element (and its end-of-contents octets). */
BRENNIC_API int rtDecLeave(ASN1Decoder* pdec, ASN1Decoder* pchild);

/* Input offset where decoding stopped at the first failure (0 before any). */
BRENNIC_API size_t rtDecErrorOffset(const ASN1Decoder* pdec);

/* The first failure of the decoder (0 for none). */
BRENNIC_API int rtDecStatus(const ASN1Decoder* pdec);

/* The mode the decoder was started with. */
BRENNIC_API int rtDecMode(const ASN1Decoder* pdec);

/* Gives back the decoder's source record and window (the values decoded stay in the heap). A
 * decoder must be ended once; its cursors need no ending. */
BRENNIC_API void rtDecEnd(ASN1Decoder* pdec);

/* The generic walk: visits every element of the level and, depth first, of every constructed
 * element within, in input order. End-of-contents octets of an indefinite length are visited as
 * an element of their own (universal 0, primitive, length 0) at the depth of the elements they
 * end. depth is 0 for the elements of the level walked. In DER mode every universal primitive is
 * checked against the DER rules, and every SET against DER order. In BER mode the segments of a
 * constructed string are checked as rtDecString joins them: OCTET STRINGs (BIT STRINGs, with
 * unused bits in the last one only, for a bit string); time texts are left as they are, so that a
 * listing of a broken file still shows them (rtDecReencode refuses a text that is no time). A
 * visit that returns non-zero stops the walk with that value. visit may be null: the walk then
 * only checks the encoding, the fastest way to know whether a whole input is well formed.
 * Returns 0 or the first failure. */
typedef int (*ASN1WalkFunc)(void* arg, const ASN1Element* pel, uint32_t depth,
                            const uint8_t* contents);
BRENNIC_API int rtDecWalk(ASN1Decoder* pdec, ASN1WalkFunc visit, void* arg);

/* The walk of the headers only: every identifier and length is read and checked as rtDecWalk
 * checks them (their forms, in DER the shortest ones; each element inside what holds it; the
 * nesting limit; the constructed forms X.690 allows, and in DER no constructed string; no
 * primitive SEQUENCE or SET; the tags of a constructed string's segments; end-of-contents only
 * where an indefinite length ends), and the contents of primitives are left unexamined, with the
 * order of a SET's elements: what a loop of tag-and-length reads finds, for a caller who checks
 * the values it takes itself or only needs where the elements are. The visits are those of
 * rtDecWalk. */
BRENNIC_API int rtDecWalkHeaders(ASN1Decoder* pdec, ASN1WalkFunc visit, void* arg);

/* The encoder. Plain data owned by the caller; its fields are the library's own. */
typedef struct ASN1Encoder {
  ASN1CTXT* pctxt;
  uint32_t start;      /* byteIndex where this encoder began */
  uint32_t depth;      /* open elements */
  uint32_t capacity;   /* entries of open */
  uint32_t* open;      /* offsets of the open elements' reserved length octet */
  uint32_t inlineOpen[16];
  int status;          /* first failure */
} ASN1Encoder;

/* Starts encoding at the message buffer's byteIndex (a context without a buffer gets a dynamic
 * one). RETURN VALUES: 0; ASN1STAT_BAD_PARAM; ASN1STAT_NOT_SUPPORTED (a stream is attached);
 * ASN1STAT_NO_MEMORY. */
BRENNIC_API int rtEncInit(ASN1Encoder* penc, ASN1CTXT* pctxt);

/* Writes an identifier (tag word and form) and a length. */
BRENNIC_API int rtEncHeader(ASN1Encoder* penc, ASN1TagWord tag, int constructed, size_t length);

/* Writes a whole primitive element. */
BRENNIC_API int rtEncPrimitive(ASN1Encoder* penc, ASN1TagWord tag, const uint8_t* contents,
                               size_t length);

/* Appends octets as they stand (an element encoded elsewhere, an open type). */
BRENNIC_API int rtEncRaw(ASN1Encoder* penc, const uint8_t* data, size_t length);

/* Opens a constructed element; what is written until the matching rtEncEnd is its contents. */
BRENNIC_API int rtEncStart(ASN1Encoder* penc, ASN1TagWord tag);

/* Closes the innermost open element. ASN1STAT_BAD_PARAM when none is open. */
BRENNIC_API int rtEncEnd(ASN1Encoder* penc);

/* Closes the innermost open element as a SET OF: its elements are put in ascending order of their
 * encodings first. */
BRENNIC_API int rtEncEndSetOf(ASN1Encoder* penc);

/* The octets written since rtEncInit (all elements closed: ASN1STAT_BAD_PARAM while one is open).
 * The pointer is into the message buffer and valid until it is written to again. */
BRENNIC_API int rtEncGetData(ASN1Encoder* penc, const uint8_t** ppData, size_t* pLength);

/* Gives back the encoder's own memory; the message buffer stays. */
BRENNIC_API void rtEncFree(ASN1Encoder* penc);

/* Re-encodes the rest of the decoder's level as DER: lengths in their shortest form, indefinite
 * lengths made definite, constructed strings joined, BOOLEAN true as FF, BIT STRING padding bits
 * cleared, UTCTime and GeneralizedTime in their DER forms, SET contents sorted. For DER input the
 * output is the input. Returns 0 or the first failure of either side. */
BRENNIC_API int rtDecReencode(ASN1Decoder* pdec, ASN1Encoder* penc);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_ASN1CODEC_H */
