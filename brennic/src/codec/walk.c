/* The generic walk: every element of a level and of the levels within, depth first, without
 * recursion; the cursors of the open levels live in an array from the value heap. */
#include <string.h>

#include "codec/codec_internal.h"
#include "core/core_internal.h"

typedef struct WalkLevel {
  ASN1Decoder cursor;
  ASN1Element element; /* the constructed element this level is the contents of */
  size_t prevStart;    /* the previous element of a SET level, for the order check */
  size_t prevLength;
  int isSet;
  int hasPrev;
} WalkLevel;

/* Universal constructed elements X.690 allows. */
#define BRN_CONSTRUCTED_TAGS                                                          \
  (BRN_STRING_TAGS | (1u << ASN1_TAG_SEQUENCE) | (1u << ASN1_TAG_SET) |               \
   (1u << ASN1_TAG_EXTERNAL) | (1u << ASN1_TAG_EMBEDDED_PDV))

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
  int stat = rtDecStatus(pdec);
  if (stat != 0) return stat;
  src = pdec->src;
  if (growLevels(src->pctxt, &levels, &cap) != 0) return brnDecFail(src, pdec->pos, ASN1STAT_NO_MEMORY);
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
      if (el.tagClass == ASN1_CLASS_UNIVERSAL) {
        stat = brnCheckPrimitive(src->mode, el.tagNumber, contents, n, &bad);
        if (stat != 0) {
          stat = brnDecFail(src, el.offset + el.headerLength + bad, stat);
          break;
        }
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
 * read in place, and the visit is called directly. It checks, refuses and reports exactly as
 * brnWalk over the cursor functions does; whatever it does not read in place (high tag numbers,
 * universal 0, longer or refused lengths, a header cut short) goes through brnParseHeader. */
typedef struct FastLevel {
  size_t end;       /* where the level ends (the enclosing definite end for an indefinite one) */
  size_t start;     /* offset of the constructed element whose contents the level is */
  size_t prevStart; /* the previous element of a SET level */
  size_t prevLength;
  uint8_t indefinite;
  uint8_t inSet; /* a SET level whose order is checked */
  uint8_t hasPrev;
} FastLevel;

#define FAST_INLINE_LEVELS 32

/* What the walk does with an element, by its identifier octet. */
enum {
  WA_PRIM,    /* primitive, contents not examined */
  WA_CHECK,   /* universal primitive whose contents brnCheckPrimitive examines */
  WA_CONS,    /* constructed: entered */
  WA_SET,     /* universal SET: entered, its elements' order checked in DER */
  WA_BAD_TAG, /* universal constructed that X.690 does not allow */
  WA_BAD_ENC, /* constructed string in DER */
  WA_SLOW     /* high tag number or universal 0: the identifier goes through brnParseHeader */
};

#define WA_NUM(b) ((unsigned)(b)&0x1fu)
#define WA_OF(b, der)                                                                         \
  (WA_NUM(b) == 0x1f || ((b)&0xdf) == 0 ? WA_SLOW                                              \
   : ((b) >> 6) != ASN1_CLASS_UNIVERSAL ? (((b)&0x20) ? WA_CONS : WA_PRIM)                     \
   : ((b)&0x20) ? (!((BRN_CONSTRUCTED_TAGS >> WA_NUM(b)) & 1u)          ? WA_BAD_TAG            \
                   : ((der) && ((BRN_STRING_TAGS >> WA_NUM(b)) & 1u)) ? WA_BAD_ENC             \
                   : WA_NUM(b) == ASN1_TAG_SET                         ? WA_SET                \
                                                                       : WA_CONS)              \
   : ((BRN_CHECKED_TAGS >> WA_NUM(b)) & 1u) ? WA_CHECK                                         \
                                             : WA_PRIM)
#define WA4(b, d) WA_OF(b, d), WA_OF((b) + 1, d), WA_OF((b) + 2, d), WA_OF((b) + 3, d)
#define WA16(b, d) WA4(b, d), WA4((b) + 4, d), WA4((b) + 8, d), WA4((b) + 12, d)
#define WA64(b, d) WA16(b, d), WA16((b) + 16, d), WA16((b) + 32, d), WA16((b) + 48, d)
#define WA256(d) WA64(0, d), WA64(64, d), WA64(128, d), WA64(192, d)

static const uint8_t walkActions[2][256] = {{WA256(0)}, {WA256(1)}}; /* [BER, DER] */

/* The action for an element brnParseHeader read; its tag number is 31 or more, since the octets
 * of every lower one are in the table (universal 0, the other entry there, never parses). */
static int highTagAction(const ASN1Element* pel) {
  if (!pel->constructed) return WA_PRIM;
  return pel->tagClass == ASN1_CLASS_UNIVERSAL ? WA_BAD_TAG : WA_CONS;
}

static int fastSetOrder(struct ASN1DecSource* src, FastLevel* level, size_t start, size_t end) {
  if (level->hasPrev &&
      compareEncodings(src->data + level->prevStart, level->prevLength, src->data + start,
                       end - start) > 0) {
    return brnDecFail(src, start, ASN1STAT_BAD_ENCODING);
  }
  level->prevStart = start;
  level->prevLength = end - start;
  level->hasPrev = 1;
  return 0;
}

static int fastWalk(ASN1Decoder* pdec, ASN1WalkFunc visit, void* arg, int* pStopped) {
  struct ASN1DecSource* src = pdec->src;
  const uint8_t* const data = src->data;
  const int mode = src->mode;
  const int der = mode == ASN1_DER;
  const uint8_t* const actions = walkActions[der];
  const uint32_t room = src->maxDepth > pdec->depth ? src->maxDepth - pdec->depth : 0;
  FastLevel inlineLevels[FAST_INLINE_LEVELS];
  FastLevel* levels = inlineLevels;
  uint32_t cap = FAST_INLINE_LEVELS, depth = 0;
  size_t pos = pdec->pos, end = pdec->end;
  int indefinite = 0, inSet = 0;
  int stat = 0, stopped = 0;
  ASN1Element el;
  memset(&levels[0], 0, sizeof levels[0]);
  memset(&el, 0, sizeof el);
  for (;;) {
    const uint8_t* p;
    size_t avail, length, bad = 0;
    unsigned headerLength;
    int action;
    if (!indefinite) {
      if (pos >= end) goto levelDone;
    } else if (end - pos >= 2 && data[pos] == 0 && data[pos + 1] == 0) {
      el.offset = pos;
      el.headerLength = 2;
      el.tagNumber = 0;
      el.tagClass = 0;
      el.constructed = 0;
      el.indefinite = 0;
      el.length = 0;
      if (visit != NULL && (stopped = visit(arg, &el, depth, NULL)) != 0) break;
      pos += 2;
      goto levelDone;
    }
    /* The next element's header. */
    p = data + pos;
    avail = end - pos;
    action = actions[p[0]];
    if (action != WA_SLOW && avail >= 4 && p[1] < 0x80) {
      length = p[1];
      headerLength = 2;
    } else if (action != WA_SLOW && avail >= 4 && p[1] == 0x81 && (!der || p[2] >= 0x80)) {
      length = p[2];
      headerLength = 3;
    } else if (action != WA_SLOW && avail >= 4 && p[1] == 0x82 && (!der || p[2] != 0)) {
      length = (size_t)p[2] << 8 | p[3];
      headerLength = 4;
    } else {
      stat = brnParseHeader(p, avail > 16 ? 16 : avail, mode, &el, &bad);
      if (stat == ASN1STAT_END_OF_INPUT) {
        stat = brnDecFail(src, pos, end >= src->len ? ASN1STAT_END_OF_INPUT : ASN1STAT_BAD_LENGTH);
        break;
      }
      if (stat != 0) {
        stat = brnDecFail(src, pos + bad, stat);
        break;
      }
      headerLength = el.headerLength;
      length = el.length;
      if (action == WA_SLOW) action = highTagAction(&el);
      if (el.indefinite) {
        /* Only constructed elements parse with an indefinite length. */
        if (action == WA_BAD_TAG || action == WA_BAD_ENC) goto refuseConstructed;
        goto enter;
      }
    }
    if (length > avail - headerLength) {
      stat = brnDecFail(src, pos, end >= src->len ? ASN1STAT_END_OF_INPUT : ASN1STAT_BAD_LENGTH);
      break;
    }
    el.offset = pos;
    el.headerLength = headerLength;
    el.length = length;
    el.indefinite = 0;
    el.tagClass = (uint8_t)(p[0] >> 6);
    el.constructed = (uint8_t)((p[0] >> 5) & 1);
    if (WA_NUM(p[0]) != 0x1f) el.tagNumber = WA_NUM(p[0]);
    if (action <= WA_CHECK) {
      const uint8_t* contents = p + headerLength;
      if (action == WA_CHECK) {
        stat = brnCheckPrimitive(mode, el.tagNumber, contents, length, &bad);
        if (stat != 0) {
          stat = brnDecFail(src, pos + headerLength + bad, stat);
          break;
        }
      }
      if (visit != NULL && (stopped = visit(arg, &el, depth, contents)) != 0) break;
      pos += headerLength + length;
      if (inSet && (stat = fastSetOrder(src, &levels[depth], el.offset, pos)) != 0) break;
      continue;
    }
    if (action >= WA_BAD_TAG) {
    refuseConstructed:
      stat = brnDecFail(src, pos, action == WA_BAD_TAG ? ASN1STAT_BAD_TAG : ASN1STAT_BAD_ENCODING);
      break;
    }
  enter:
    el.offset = pos;
    if (visit != NULL && (stopped = visit(arg, &el, depth, NULL)) != 0) break;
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
    depth++;
    levels[depth].start = pos;
    levels[depth].hasPrev = 0;
    pos += el.headerLength;
    indefinite = el.indefinite;
    if (!indefinite) end = pos + el.length;
    inSet = der && action == WA_SET;
    continue;
  levelDone:
    /* The level is done (its end-of-contents octets read, or its end reached). */
    if (depth == 0) break;
    depth--;
    end = levels[depth].end;
    indefinite = levels[depth].indefinite;
    inSet = levels[depth].inSet;
    if (inSet && (stat = fastSetOrder(src, &levels[depth], levels[depth + 1].start, pos)) != 0) {
      break;
    }
  }
  if (levels != inlineLevels) rtMemHeapFreePtr(&src->pctxt->valueHeap, levels);
  *pStopped = stopped;
  if (stat == 0 && stopped == 0) pdec->pos = pos;
  return stat;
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

int rtDecWalk(ASN1Decoder* pdec, ASN1WalkFunc visitFunc, void* arg) {
  VisitArg va;
  BrnWalkHooks hooks;
  int stat = rtDecStatus(pdec);
  if (stat != 0) return stat;
  va.visit = visitFunc;
  va.arg = arg;
  va.result = 0;
  memset(&hooks, 0, sizeof hooks);
  hooks.element = visitElement;
  hooks.eoc = visitEoc;
  hooks.arg = &va;
  hooks.checkSetOrder = pdec->src->mode == ASN1_DER && !pdec->src->isStream;
  if (!pdec->src->isStream && !pdec->indefinite && !pdec->pending && !pdec->atEnd) {
    int stopped = 0;
    stat = fastWalk(pdec, visitFunc, arg, &stopped);
    return stopped != 0 ? stopped : stat;
  }
  stat = brnWalk(pdec, &hooks);
  return stat == WALK_STOPPED ? va.result : stat;
}
