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
static int mayBeConstructed(uint32_t number) {
  return number == ASN1_TAG_SEQUENCE || number == ASN1_TAG_SET || number == ASN1_TAG_EXTERNAL ||
         number == ASN1_TAG_EMBEDDED_PDV || brnIsStringTag(number);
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
  stat = brnWalk(pdec, &hooks);
  return stat == WALK_STOPPED ? va.result : stat;
}
