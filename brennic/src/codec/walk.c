/* The generic walk: every element of a level and of the levels within, depth first, without
 * recursion; the cursors of the open levels live in an array from the value heap. */
#include <string.h>

#include "codec/codec_internal.h"
#include "core/core_internal.h"
#include "internal/portability.h"

typedef struct WalkLevel {
  ASN1Decoder cursor;
  ASN1Element element; /* the constructed element this level is the contents of */
  size_t prevStart;    /* the previous element of a SET level, for the order check */
  size_t prevLength;
  int isSet;
  int hasPrev;
  uint32_t segment; /* the contents of a constructed string: the tag its segments must have */
} WalkLevel;

/* Universal constructed elements X.690 allows. */
#define BRN_CONSTRUCTED_TAGS                                            \
  (BRN_STRING_TAGS | (1u << ASN1_TAG_SEQUENCE) | (1u << ASN1_TAG_SET) | \
   (1u << ASN1_TAG_EXTERNAL) | (1u << ASN1_TAG_EMBEDDED_PDV))

/* Universal types whose encoding is always constructed. */
#define BRN_ALWAYS_CONSTRUCTED                                                    \
  ((1u << ASN1_TAG_SEQUENCE) | (1u << ASN1_TAG_SET) | (1u << ASN1_TAG_EXTERNAL) | \
   (1u << ASN1_TAG_EMBEDDED_PDV))

static int mayBeConstructed(uint32_t number) {
  return number < 32 && ((BRN_CONSTRUCTED_TAGS >> number) & 1u);
}

/* Orders two encodings as DER orders the elements of a SET OF: octet by octet, a shorter one
 * first when it is a prefix of the other. */
static int compareEncodings(const uint8_t* a, size_t na, const uint8_t* b, size_t nb) {
  int c = memcmp(a, b, na < nb ? na : nb);
  if (c != 0) return c;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

static int checkSetOrder(struct ASN1DecSource* src, WalkLevel* level, size_t start, size_t end) {
  if (level->hasPrev) {
    const uint8_t* prev = brnDecAt(src, level->prevStart);
    if (compareEncodings(prev, level->prevLength, brnDecAt(src, start), end - start) > 0) {
      return brnDecFail(src, start, ASN1STAT_BAD_ENCODING);
    }
  }
  level->prevStart = start;
  level->prevLength = end - start;
  level->hasPrev = 1;
  return 0;
}

static int growLevels(ASN1CTXT* pctxt, WalkLevel** levels, uint32_t* cap) {
  uint32_t n = *cap ? *cap * 2 : 16;
  WalkLevel* grown = (WalkLevel*)brnHeapResize(&pctxt->valueHeap, *levels,
                                               *levels ? *cap * sizeof **levels : BRN_SIZE_UNKNOWN,
                                               n * sizeof **levels);
  if (grown == NULL) return ASN1STAT_NO_MEMORY;
  *levels = grown;
  *cap = n;
  return 0;
}

int brnWalk(ASN1Decoder* pdec, const BrnWalkHooks* hooks) {
  struct ASN1DecSource* src;
  WalkLevel* levels = NULL;
  uint32_t cap = 0, top = 0;
  int padded = 0; /* a bit string segment with unused bits was read: no other may follow */
  int stat = rtDecStatus(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (growLevels(src->pctxt, &levels, &cap) != 0)
    return brnDecFail(src, pdec->pos, ASN1STAT_NO_MEMORY);
  memset(&levels[0], 0, sizeof levels[0]);
  levels[0].cursor = *pdec;
  for (;;) {
    WalkLevel* level = &levels[top];
    ASN1Decoder* cur = &level->cursor;
    ASN1Element el;
    const uint8_t* contents = NULL;
    size_t bad = 0;
    if (rtDecAtEnd(cur)) {
      stat = rtDecStatus(cur);
      if (stat != 0 || top == 0) break;
      if (cur->indefinite && hooks->eoc != NULL) {
        ASN1Element eoc;
        memset(&eoc, 0, sizeof eoc);
        eoc.offset = cur->pos;
        eoc.headerLength = 2;
        stat = hooks->eoc(hooks->arg, &eoc, top);
        if (stat != 0) break;
      }
      stat = rtDecLeave(&levels[top - 1].cursor, cur);
      if (stat != 0) break;
      top--;
      if (levels[top].isSet && hooks->checkSetOrder) {
        stat = checkSetOrder(src, &levels[top], level->element.offset, levels[top].cursor.pos);
        if (stat != 0) break;
      }
      if (hooks->leave != NULL) {
        stat = hooks->leave(hooks->arg, &level->element, level->isSet);
        if (stat != 0) break;
      }
      continue;
    }
    stat = rtDecNext(cur, &el);
    if (stat != 0) break;
    if (level->segment != 0 &&
        (el.tagClass != ASN1_CLASS_UNIVERSAL || el.tagNumber != level->segment)) {
      stat = brnDecFail(src, el.offset, ASN1STAT_BAD_TAG);
      break;
    }
    if (el.tagClass == ASN1_CLASS_UNIVERSAL) {
      if (el.constructed && !mayBeConstructed(el.tagNumber)) {
        stat = brnDecFail(src, el.offset, ASN1STAT_BAD_TAG);
        break;
      }
      if (el.constructed && src->mode == ASN1_DER && brnIsStringTag(el.tagNumber)) {
        stat = brnDecFail(src, el.offset, ASN1STAT_BAD_ENCODING);
        break;
      }
    }
    if (!el.constructed) {
      size_t n;
      stat = rtDecContents(cur, &el, &contents, &n);
      if (stat != 0) break;
      if (el.tagClass == ASN1_CLASS_UNIVERSAL &&
          (!hooks->headersOnly ||
           (el.tagNumber < 32 && ((BRN_ALWAYS_CONSTRUCTED >> el.tagNumber) & 1u)))) {
        stat = brnCheckPrimitive(src->mode, el.tagNumber, contents, n, &bad);
        if (stat != 0) {
          stat = brnDecFail(src, el.offset + el.headerLength + bad, stat);
          break;
        }
      }
      if (level->segment == ASN1_TAG_BIT_STRING && !hooks->headersOnly) {
        /* Unused bits in a segment of a bit string that is not its last. */
        if (padded) {
          stat = brnDecFail(src, el.offset, ASN1STAT_BAD_ENCODING);
          break;
        }
        padded = contents[0] != 0;
      }
    }
    if (hooks->element != NULL) {
      stat = hooks->element(hooks->arg, cur, &el, top, contents);
      if (stat < 0) break;
    } else {
      stat = 0;
    }
    if (stat == 0 && el.constructed) {
      if (top + 1 >= cap && growLevels(src->pctxt, &levels, &cap) != 0) {
        stat = brnDecFail(src, el.offset, ASN1STAT_NO_MEMORY);
        break;
      }
      level = &levels[top];
      memset(&levels[top + 1], 0, sizeof levels[0]);
      stat = rtDecEnter(&level->cursor, &el, &levels[top + 1].cursor);
      if (stat != 0) break;
      levels[top + 1].element = el;
      levels[top + 1].isSet = el.tagClass == ASN1_CLASS_UNIVERSAL && el.tagNumber == ASN1_TAG_SET;
      levels[top + 1].segment = level->segment;
      if (level->segment == 0 && el.tagClass == ASN1_CLASS_UNIVERSAL &&
          brnIsStringTag(el.tagNumber)) {
        /* A string's segments are OCTET STRINGs, or BIT STRINGs for a bit string. */
        levels[top + 1].segment =
            el.tagNumber == ASN1_TAG_BIT_STRING ? ASN1_TAG_BIT_STRING : ASN1_TAG_OCTET_STRING;
        padded = 0;
      }
      top++;
      continue;
    }
    stat = 0;
    if (level->isSet && hooks->checkSetOrder) {
      stat = checkSetOrder(src, level, el.offset, cur->pos);
      if (stat != 0) break;
    }
  }
  if (stat == 0) stat = rtDecStatus(&levels[0].cursor);
  *pdec = levels[0].cursor;
  rtMemHeapFreePtr(&src->pctxt->valueHeap, levels);
  return stat;
}

/* The walk of a decoder over memory, as one loop: the levels are a stack of end offsets, the
 * identifier octets of low tag numbers are classified by a table, lengths of up to two octets are
 * read in place, and one dispatch on the element's kind leads to the in-place check of a common
 * primitive's contents or into a constructed element; the contents of a constructed string have
 * a table of their own, which admits only its segments. The loop is compiled four times: with a
 * visit and without one (a visit per element costs a call and the element record), checking the
 * contents or the headers only (rtDecWalkHeaders). It checks, refuses
 * and reports exactly as brnWalk over the cursor functions does. Whatever it does not read in
 * place (high tag numbers, universal 0, longer or refused lengths, a header cut short) goes
 * through brnParseHeader, and the contents it does not pass in place go through
 * brnCheckPrimitive, which names the fault. */
typedef struct FastLevel {
  size_t end;       /* where the level ends (the enclosing definite end for an indefinite one) */
  size_t start;     /* offset of the constructed element whose contents the level is */
  size_t prevStart; /* the previous element of a SET level */
  size_t prevLength;
  uint8_t indefinite;
  uint8_t inSet;   /* a SET level whose order is checked */
  uint8_t segment; /* the contents of a constructed string: the tag its segments must have */
  uint8_t hasPrev;
} FastLevel;

#define FAST_INLINE_LEVELS 32

/* What the walk does with an element, by its identifier octet. */
enum {
  WA_PRIM,         /* primitive, contents not examined */
  WA_OID,          /* OBJECT IDENTIFIER or RELATIVE-OID */
  WA_INT,          /* INTEGER or ENUMERATED */
  WA_NULL,         /* NULL */
  WA_BOOL,         /* BOOLEAN */
  WA_BITS,         /* BIT STRING */
  WA_TIME,         /* UTCTime or GeneralizedTime */
  WA_CHECK,        /* a universal primitive of a type that is always constructed: refused */
  WA_CONS,         /* constructed: entered */
  WA_SET,          /* universal SET: entered, its elements' order checked in DER */
  WA_STRING,       /* universal constructed string (BER): entered, its segments checked */
  WA_SEGMENT_BITS, /* a BIT STRING segment of a constructed bit string */
  WA_BAD_TAG,      /* universal constructed that X.690 does not allow */
  WA_BAD_ENC,      /* constructed string in DER */
  WA_SLOW,         /* high tag number or universal 0: the identifier goes through brnParseHeader */
  WA_NOT_SEGMENT   /* in a constructed string, an element of another tag: refused once its
                      header is read (brnParseHeader) */
};

#define WA_NUM(b) ((unsigned)(b)&0x1fu)
/* clang-format off */
#define WA_CONSTRUCTED(n, der)                                   \
  (!((BRN_CONSTRUCTED_TAGS >> (n)) & 1u)          ? WA_BAD_TAG    \
   : ((der) && ((BRN_STRING_TAGS >> (n)) & 1u))   ? WA_BAD_ENC    \
   : (n) == ASN1_TAG_SET                          ? WA_SET        \
   : ((BRN_STRING_TAGS >> (n)) & 1u)              ? WA_STRING     \
                                                  : WA_CONS)
#define WA_PRIMITIVE(n)                                                         \
  ((n) == ASN1_TAG_OBJECT_IDENTIFIER || (n) == ASN1_TAG_RELATIVE_OID ? WA_OID    \
   : (n) == ASN1_TAG_INTEGER || (n) == ASN1_TAG_ENUMERATED           ? WA_INT    \
   : (n) == ASN1_TAG_NULL                                            ? WA_NULL   \
   : (n) == ASN1_TAG_BOOLEAN                                         ? WA_BOOL   \
   : (n) == ASN1_TAG_BIT_STRING                                      ? WA_BITS   \
   : (n) == ASN1_TAG_UTC_TIME || (n) == ASN1_TAG_GENERALIZED_TIME    ? WA_TIME   \
   : ((BRN_CHECKED_TAGS >> (n)) & 1u)                                ? WA_CHECK  \
                                                                     : WA_PRIM)
#define WA_OF(b, der)                                                            \
  (WA_NUM(b) == 0x1f || ((b) & 0xdf) == 0 ? WA_SLOW                              \
   : ((b) >> 6) != ASN1_CLASS_UNIVERSAL   ? ((b) & 0x20 ? WA_CONS : WA_PRIM)     \
   : (b) & 0x20                           ? WA_CONSTRUCTED(WA_NUM(b), der)       \
                                          : WA_PRIMITIVE(WA_NUM(b)))
/* clang-format on */
#define WA4(b, d) WA_OF(b, d), WA_OF((b) + 1, d), WA_OF((b) + 2, d), WA_OF((b) + 3, d)
#define WA16(b, d) WA4(b, d), WA4((b) + 4, d), WA4((b) + 8, d), WA4((b) + 12, d)
#define WA64(b, d) WA16(b, d), WA16((b) + 16, d), WA16((b) + 32, d), WA16((b) + 48, d)
#define WA256(d) WA64(0, d), WA64(64, d), WA64(128, d), WA64(192, d)

static const uint8_t walkActions[2][256] = {{WA256(0)}, {WA256(1)}}; /* [BER, DER] */

/* The actions in the contents of a constructed string (BER only), whose elements must be
 * segments: OCTET STRINGs, or BIT STRINGs for a bit string. Every other identifier octet leads
 * to the header's parse and the refusal, so that the loop itself never asks where it is. */
#define SEG_OF(b, t)                                                                \
  ((b) == (t)            ? ((t) == ASN1_TAG_BIT_STRING ? WA_SEGMENT_BITS : WA_PRIM) \
   : (b) == ((t) | 0x20) ? WA_STRING                                                \
   : (b) == 0            ? WA_SLOW                                                  \
                         : WA_NOT_SEGMENT)
#define SEG4(b, t) SEG_OF(b, t), SEG_OF((b) + 1, t), SEG_OF((b) + 2, t), SEG_OF((b) + 3, t)
#define SEG16(b, t) SEG4(b, t), SEG4((b) + 4, t), SEG4((b) + 8, t), SEG4((b) + 12, t)
#define SEG64(b, t) SEG16(b, t), SEG16((b) + 16, t), SEG16((b) + 32, t), SEG16((b) + 48, t)
#define SEG256(t) SEG64(0, t), SEG64(64, t), SEG64(128, t), SEG64(192, t)

static const uint8_t segmentActions[2][256] = {{SEG256(ASN1_TAG_BIT_STRING)},
                                               {SEG256(ASN1_TAG_OCTET_STRING)}};

/* The action for an element brnParseHeader read; its tag number is 31 or more, since the octets
 * of every lower one are in the table (universal 0, the other entry there, never parses). */
static int highTagAction(const ASN1Element* pel) {
  if (!pel->constructed) return WA_PRIM;
  return pel->tagClass == ASN1_CLASS_UNIVERSAL ? WA_BAD_TAG : WA_CONS;
}

#if defined(__GNUC__)
#define FAST_WALK_INLINE __attribute__((always_inline)) inline
#else
#define FAST_WALK_INLINE inline
#endif

/* The top bits of the octets of x that are 80 and start a subidentifier; carry (0 or 0x80) is the
 * top bit of the octet before the first one. */
static uint64_t oidBadStarts(uint64_t x, uint64_t carry) {
  const uint64_t high = 0x8080808080808080ull, low = 0x7f7f7f7f7f7f7f7full;
  const uint64_t y = x ^ high; /* octets of 80 become zero */
  const uint64_t is80 = ~(((y & low) + low) | y) & high;
  const uint64_t continued = ((x & high) << 8) | carry;
  return is80 & ~continued;
}

/* 1 when brnCheckPrimitive passes the contents of an identifier: its last octet ends a
 * subidentifier and no subidentifier starts with 80. Up to 16 octets are examined a word at a
 * time when 16 octets can be read at c (readable: the octets of the input from c on). */
static FAST_WALK_INLINE int oidPasses(const uint8_t* c, size_t n, size_t readable) {
  unsigned bad = 0, atStart = 1;
  size_t i;
  if (n == 0 || (c[n - 1] & 0x80)) return 0;
  if (n <= 16 && readable >= 16) {
    const uint64_t x0 = brnLoadLE64(c), x1 = brnLoadLE64(c + 8);
    const uint64_t m0 = n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
    const uint64_t m1 = n <= 8 ? 0 : n == 16 ? ~0ull : (1ull << (8 * (n - 8))) - 1;
    return ((oidBadStarts(x0, 0) & m0) | (oidBadStarts(x1, (x0 >> 56) & 0x80) & m1)) == 0;
  }
  for (i = 0; i < n; i++) {
    bad |= atStart & (c[i] == 0x80);
    atStart = (c[i] >> 7) ^ 1u;
  }
  return !bad;
}

/* Checks the order of a SET level's element at [start, end) after the one before it. */
static int fastSetOrder(const uint8_t* data, FastLevel* level, size_t start, size_t end) {
  if (level->hasPrev &&
      compareEncodings(data + level->prevStart, level->prevLength, data + start, end - start) > 0) {
    return ASN1STAT_BAD_ENCODING;
  }
  level->prevStart = start;
  level->prevLength = end - start;
  level->hasPrev = 1;
  return 0;
}

/* The loop; fastWalk instantiates it with and without a visit (visit then is null) and with
 * and without the contents checks (headersOnly). */
/* The class and constructed octets of an element record, and the two after them (indefinite,
 * reserved: zero), for each identifier octet: one store fills the four. */
#define CC_OF(b) \
  { (uint8_t)((b) >> 6), (uint8_t)(((b) >> 5) & 1), 0, 0 }
#define CC4(b) CC_OF(b), CC_OF((b) + 1), CC_OF((b) + 2), CC_OF((b) + 3)
#define CC16(b) CC4(b), CC4((b) + 4), CC4((b) + 8), CC4((b) + 12)
#define CC64(b) CC16(b), CC16((b) + 16), CC16((b) + 32), CC16((b) + 48)
static const uint8_t classOctets[256][4] = {CC64(0), CC64(64), CC64(128), CC64(192)};

/* Fills the element record a visit is given. */
#define FAST_ELEMENT(pel, b0)                     \
  do {                                            \
    (pel)->offset = pos;                          \
    (pel)->headerLength = headerLength;           \
    (pel)->tagNumber = number;                    \
    memcpy(&(pel)->tagClass, classOctets[b0], 4); \
    (pel)->indefinite = (uint8_t)isIndefinite;    \
    (pel)->length = length;                       \
  } while (0)

static FAST_WALK_INLINE int fastWalkLoop(ASN1Decoder* pdec, ASN1WalkFunc visit, void* arg,
                                         const int headersOnly, int* pStopped) {
  struct ASN1DecSource* src = pdec->src;
  const uint8_t* const data = src->data;
  const int mode = src->mode;
  const int der = mode == ASN1_DER;
  /* The table of the level: a constructed string's contents have theirs (segment: its tag). */
  const uint8_t* const tables[ASN1_TAG_OCTET_STRING + 1] = {walkActions[der], NULL, NULL,
                                                            segmentActions[0], segmentActions[1]};
  const uint8_t* actions = tables[0];
  const uint32_t room = src->maxDepth > pdec->depth ? src->maxDepth - pdec->depth : 0;
  FastLevel inlineLevels[FAST_INLINE_LEVELS];
  FastLevel* levels = inlineLevels;
  uint32_t cap = FAST_INLINE_LEVELS, depth = 0;
  size_t pos = pdec->pos, end = pdec->end;
  int indefinite = 0, inSet = 0;
  unsigned segment = 0; /* the level's segment tag (a constructed string's contents), or 0 */
  int padded = 0;       /* a bit string segment with unused bits was read: no other may follow */
  int stat = 0, stopped = 0;
  ASN1Element el, hdr;
  memset(&levels[0], 0, sizeof levels[0]);
  for (;;) {
    const uint8_t* p;
    size_t avail, length, bad = 0;
    unsigned headerLength, b0 = 0, b1, number;
    int action, isIndefinite = 0;
    if (pos >= end) {
      if (!indefinite) goto levelDone;
      p = data + pos;
      avail = 0; /* no end-of-contents octets: refused by brnParseHeader */
      action = WA_SLOW;
      goto parse;
    }
    /* The next element's header: the identifier octet, then the length's first octet. */
    p = data + pos;
    avail = end - pos;
    b0 = p[0];
    action = actions[b0];
    if (action >= WA_SLOW || avail < 2) goto parse;
    b1 = p[1];
    if (b1 < 0x80) {
      length = b1;
      headerLength = 2;
    } else if (b1 == 0x81 && avail >= 3 && (!der || p[2] >= 0x80)) {
      length = p[2];
      headerLength = 3;
    } else if (b1 == 0x82 && avail >= 4 && (!der || p[2] != 0)) {
      length = (size_t)p[2] << 8 | p[3];
      headerLength = 4;
    } else {
      goto parse;
    }
    number = WA_NUM(b0);
  parsed:
    if (length > avail - headerLength) {
      stat = brnDecFail(src, pos, end >= src->len ? ASN1STAT_END_OF_INPUT : ASN1STAT_BAD_LENGTH);
      break;
    }
    {
      /* One dispatch on the kind of element: where a primitive's check goes, or the way in. */
      const uint8_t* contents = p + headerLength;
      const size_t next = pos + headerLength + length;
      int ok;
      /* Each kind's check passes to primitiveChecked from its own branch, which the processor
       * learns apart from the others'; what fails it goes on to brnCheckPrimitive. */
      if (headersOnly && (action < WA_CHECK || action == WA_SEGMENT_BITS)) goto primitiveChecked;
      switch (action) {
        case WA_PRIM:
          goto primitiveChecked;
        case WA_OID:
          if (oidPasses(contents, length, src->len - (next - length))) goto primitiveChecked;
          break;
        case WA_INT:
          if (length == 1 || (length > 1 && !((contents[0] == 0 && !(contents[1] & 0x80)) ||
                                              (contents[0] == 0xff && (contents[1] & 0x80))))) {
            goto primitiveChecked;
          }
          break;
        case WA_NULL:
          if (length == 0) goto primitiveChecked;
          break;
        case WA_BOOL:
          if (length == 1 && (!der || contents[0] == 0 || contents[0] == 0xff)) {
            goto primitiveChecked;
          }
          break;
        case WA_BITS:
          if (length > 0 && contents[0] <= 7 && (length > 1 || contents[0] == 0) &&
              (!der || (contents[length - 1] & ((1u << contents[0]) - 1u)) == 0)) {
            goto primitiveChecked;
          }
          break;
        case WA_TIME:
          if (!der || brnIsDerTime(number, contents, length)) goto primitiveChecked;
          break;
        case WA_CHECK:
          break;
        case WA_SEGMENT_BITS:
          ok = length > 0 && contents[0] <= 7 && (length > 1 || contents[0] == 0);
          if (!ok && (stat = brnCheckPrimitive(mode, number, contents, length, &bad)) != 0) {
            stat = brnDecFail(src, pos + headerLength + bad, stat);
            goto stop;
          }
          /* Unused bits in a segment of a bit string that is not its last. */
          if (padded) {
            stat = brnDecFail(src, pos, ASN1STAT_BAD_ENCODING);
            goto stop;
          }
          padded = contents[0] != 0;
          goto primitiveChecked;
        case WA_CONS:
        case WA_SET:
        case WA_STRING:
          goto enter;
        default:
          stat =
              brnDecFail(src, pos, action == WA_BAD_ENC ? ASN1STAT_BAD_ENCODING : ASN1STAT_BAD_TAG);
          goto stop;
      }
      if ((stat = brnCheckPrimitive(mode, number, contents, length, &bad)) != 0) {
        stat = brnDecFail(src, pos + headerLength + bad, stat);
        break;
      }
    primitiveChecked:
      if (visit != NULL) {
        FAST_ELEMENT(&el, b0);
        if ((stopped = visit(arg, &el, depth, contents)) != 0) break;
      }
      if (inSet && (stat = fastSetOrder(data, &levels[depth], pos, next)) != 0) {
        stat = brnDecFail(src, pos, stat);
        break;
      }
      pos = next;
      continue;
    }
  enter:
    if (visit != NULL) {
      FAST_ELEMENT(&el, b0);
      if ((stopped = visit(arg, &el, depth, NULL)) != 0) break;
    }
    if (depth + 1 > room) {
      stat = brnDecFail(src, pos, ASN1STAT_TOO_DEEP);
      break;
    }
    if (depth + 1 >= cap) {
      FastLevel* grown = (FastLevel*)brnHeapAlloc(&src->pctxt->valueHeap, 2 * cap * sizeof *grown);
      if (grown == NULL) {
        stat = brnDecFail(src, pos, ASN1STAT_NO_MEMORY);
        break;
      }
      memcpy(grown, levels, (depth + 1) * sizeof *grown);
      if (levels != inlineLevels) rtMemHeapFreePtr(&src->pctxt->valueHeap, levels);
      levels = grown;
      cap *= 2;
    }
    /* The enclosing level keeps its end and kind; the new one starts past the header. */
    levels[depth].end = end;
    levels[depth].indefinite = (uint8_t)indefinite;
    levels[depth].inSet = (uint8_t)inSet;
    levels[depth].segment = (uint8_t)segment;
    depth++;
    levels[depth].start = pos;
    levels[depth].hasPrev = 0;
    indefinite = isIndefinite;
    pos += headerLength;
    if (!indefinite) end = pos + length;
    inSet = !headersOnly && der && action == WA_SET;
    if (segment == 0 && action == WA_STRING) {
      /* A string's segments are OCTET STRINGs, or BIT STRINGs for a bit string. */
      segment = number == ASN1_TAG_BIT_STRING ? ASN1_TAG_BIT_STRING : ASN1_TAG_OCTET_STRING;
      actions = tables[segment];
      padded = 0;
    }
    continue;

  parse:
    /* What the table and the short forms leave: end-of-contents octets, high tag numbers, long
     * lengths, refused forms and headers cut short. */
    if (indefinite && avail >= 2 && p[0] == 0 && p[1] == 0) {
      if (visit != NULL) {
        memset(&el, 0, sizeof el);
        el.offset = pos;
        el.headerLength = 2;
        if ((stopped = visit(arg, &el, depth, NULL)) != 0) break;
      }
      pos += 2;
      goto levelDone;
    }
    stat = brnParseHeader(p, avail > 16 ? 16 : avail, mode, &hdr, &bad);
    if (stat == ASN1STAT_END_OF_INPUT) {
      stat = brnDecFail(src, pos, end >= src->len ? ASN1STAT_END_OF_INPUT : ASN1STAT_BAD_LENGTH);
      break;
    }
    if (stat != 0) {
      stat = brnDecFail(src, pos + bad, stat);
      break;
    }
    if (action == WA_SLOW) action = highTagAction(&hdr);
    number = hdr.tagNumber;
    headerLength = hdr.headerLength;
    length = hdr.length;
    if (hdr.indefinite) {
      /* Only constructed elements parse with an indefinite length. */
      if (action >= WA_BAD_TAG) {
        stat =
            brnDecFail(src, pos, action == WA_BAD_ENC ? ASN1STAT_BAD_ENCODING : ASN1STAT_BAD_TAG);
        break;
      }
      isIndefinite = 1;
      goto enter;
    }
    goto parsed;

  levelDone:
    /* The level is done (its end-of-contents octets read, or its end reached). */
    if (depth == 0) break;
    depth--;
    end = levels[depth].end;
    indefinite = levels[depth].indefinite;
    inSet = levels[depth].inSet;
    if (levels[depth].segment != segment) { /* out of a constructed string */
      segment = levels[depth].segment;
      actions = tables[segment];
    }
    if (inSet && (stat = fastSetOrder(data, &levels[depth], levels[depth + 1].start, pos)) != 0) {
      stat = brnDecFail(src, levels[depth + 1].start, stat);
      break;
    }
  }
stop:
  if (levels != inlineLevels) rtMemHeapFreePtr(&src->pctxt->valueHeap, levels);
  *pStopped = stopped;
  if (stat == 0 && stopped == 0) pdec->pos = pos;
  return stat;
}

#undef FAST_ELEMENT

static int fastWalk(ASN1Decoder* pdec, ASN1WalkFunc visit, void* arg, int headersOnly,
                    int* pStopped) {
  if (headersOnly) {
    if (visit == NULL) return fastWalkLoop(pdec, NULL, NULL, 1, pStopped);
    return fastWalkLoop(pdec, visit, arg, 1, pStopped);
  }
  if (visit == NULL) return fastWalkLoop(pdec, NULL, NULL, 0, pStopped);
  return fastWalkLoop(pdec, visit, arg, 0, pStopped);
}

/* A visit's non-zero result stops the walk; the walk returns it as it stands. */
#define WALK_STOPPED (-1000)

typedef struct VisitArg {
  ASN1WalkFunc visit;
  void* arg;
  int result;
} VisitArg;

static int visit(VisitArg* va, const ASN1Element* pel, uint32_t depth, const uint8_t* contents) {
  if (va->visit == NULL) return 0;
  va->result = va->visit(va->arg, pel, depth, contents);
  return va->result != 0 ? WALK_STOPPED : 0;
}

static int visitElement(void* arg, ASN1Decoder* cursor, const ASN1Element* pel, uint32_t depth,
                        const uint8_t* contents) {
  (void)cursor;
  return visit((VisitArg*)arg, pel, depth, contents);
}

static int visitEoc(void* arg, const ASN1Element* pel, uint32_t depth) {
  return visit((VisitArg*)arg, pel, depth, NULL);
}

static int walk(ASN1Decoder* pdec, ASN1WalkFunc visitFunc, void* arg, int headersOnly) {
  VisitArg va;
  BrnWalkHooks hooks;
  int stat;
  if (pdec == NULL || pdec->src == NULL) return ASN1STAT_BAD_PARAM;
  if ((stat = pdec->src->status) != 0) return stat;
  if (!pdec->src->isStream && !pdec->indefinite && !pdec->pending && !pdec->atEnd) {
    int stopped = 0;
    stat = fastWalk(pdec, visitFunc, arg, headersOnly, &stopped);
    return stopped != 0 ? stopped : stat;
  }
  va.visit = visitFunc;
  va.arg = arg;
  va.result = 0;
  memset(&hooks, 0, sizeof hooks);
  hooks.element = visitElement;
  hooks.eoc = visitEoc;
  hooks.arg = &va;
  hooks.checkSetOrder = !headersOnly && pdec->src->mode == ASN1_DER && !pdec->src->isStream;
  hooks.headersOnly = headersOnly;
  stat = brnWalk(pdec, &hooks);
  return stat == WALK_STOPPED ? va.result : stat;
}

int rtDecWalk(ASN1Decoder* pdec, ASN1WalkFunc visitFunc, void* arg) {
  return walk(pdec, visitFunc, arg, 0);
}

int rtDecWalkHeaders(ASN1Decoder* pdec, ASN1WalkFunc visitFunc, void* arg) {
  return walk(pdec, visitFunc, arg, 1);
}
