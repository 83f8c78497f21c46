// Drives the core with a sequence of calls read from the input (contexts, heap sharing with
// rtCtxtSetMemHeap/rtCtxtSetMsgMemHeap, message buffers with writes, copies of contexts, streams,
// user lists, lists of node/element pairs and plain elements, memory buffers, value copies,
// early frees, context frees) and checks every step against a small model: which heap each slot
// refers to and its count, the bytes each context has written, the elements of every list, the
// contents of every copy. The sanitizers catch a block given back to the wrong heap or twice, and
// the leak checker one that no heap gives back.
#include <brennic/brennic.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

constexpr int kContexts = 3;
constexpr uint32_t kCallersBufSize = 48;

// A memory object of a context that lives in one or more heaps (by model id): a list's nodes and
// elements, a memory buffer's block, a copy. It is dropped from the model, untouched, when any of
// those heaps goes.
struct Tracked {
  std::set<int> heaps;
};

struct Element {
  int64_t* value;
  int64_t expected;
};

struct ListModel : Tracked {
  _Asn1RTDList list;
  std::vector<Element> elems;
};

struct MemBufModel : Tracked {
  ASN1MemBuf buf;
  std::string bytes;
  bool live = false;
};

struct CopyModel : Tracked {
  char* text;
  std::string expected;
};

struct ContextModel {
  bool live = false;
  ASN1CTXT ctxt;
  int valueHeap = -1, msgHeap = -1;
  uint16_t flags = 0;
  // Message buffer: the bytes written since the last new buffer, less what went to the stream.
  std::string written;
  bool dynamic = false, shared = false, lost = false;
  // Two contexts describe one buffer (rtCopyContext): each one's writes land in the other's
  // bytes, so the contents are not checked until it gets a buffer of its own.
  bool aliased = false;
  int bufHeap = -1;  // model heap of a dynamic buffer
  uint8_t callers[kCallersBufSize];
  // Stream: bytes passed to its write function.
  std::string sink;
  std::vector<int> userList;  // elements appended to userList1, as indexes into kTags
  bool userListOnMalloc = false;
  ListModel lists[2];
  MemBufModel membuf;
  std::vector<CopyModel> copies;
  std::vector<Element> orphans;  // pair elements left in the heap by rtDListFreeNodes
  std::set<int> orphanHeaps;
};

int kTags[4] = {1, 2, 3, 4};

class Model {
 public:
  ~Model() {
    for (ContextModel& c : ctx_) {
      if (c.live) rtFreeContext(&c.ctxt);
    }
  }

  void Step(uint8_t op, uint8_t a, uint8_t b) {
    ContextModel& c = ctx_[a % kContexts];
    ContextModel& other = ctx_[b % kContexts];
    if (op % 20 == 0) {
      c.live ? Free(c) : Init(c);
      return;
    }
    if (!c.live) return;
    switch (op % 20) {
      case 1:
      case 2:
        if (other.live) SetHeap(c, other, op % 20 == 2);
        break;
      case 3:
        NewBuffer(c, b & 1);
        break;
      case 4:
      case 5:
        Write(c, b);
        break;
      case 6:
        if (other.live) CopyContext(other, c);
        break;
      case 7:
        rtCtxtSetFlag(&c.ctxt, static_cast<uint16_t>(b << 8 | b));
        c.flags |= static_cast<uint16_t>(b << 8 | b);
        break;
      case 8:
        Stream(c, b);
        break;
      case 9:
        UserList(c, b);
        break;
      case 10:
      case 11:
        ListAppend(c, c.lists[b & 1], (b >> 1) & 1, b);
        break;
      case 12:
        ListRemove(c.lists[b & 1], b >> 1);
        break;
      case 13:
        ListFree(c, c.lists[b & 1], (b >> 1) & 1);
        break;
      case 14:
      case 15:
        MemBuf(c, b);
        break;
      case 16:
        Copy(c, b);
        break;
      case 17:
        FreeCopy(c, b);
        break;
      default:
        break;
    }
  }

  void Check() {
    for (ContextModel& c : ctx_) {
      if (!c.live) continue;
      ASN1CTXT& x = c.ctxt;
      FUZZ_CHECK(x.initMarker == ASN1CTXT_MARKER);
      FUZZ_CHECK(x.flags == c.flags);
      FUZZ_CHECK(x.valueHeap == heaps_[c.valueHeap].record);
      FUZZ_CHECK(x.msgHeap == heaps_[c.msgHeap].record);
      FUZZ_CHECK(x.valueHeap->refCount == heaps_[c.valueHeap].refs);
      FUZZ_CHECK(x.msgHeap->refCount == heaps_[c.msgHeap].refs);
      FUZZ_CHECK(LinksConsistent(x.valueHeap) && LinksConsistent(x.msgHeap));
      // The context's own blocks are always blocks of its current heaps.
      if (x.stream) FUZZ_CHECK(Holds(x.valueHeap, x.stream));
      if (!c.userListOnMalloc) {
        for (Asn1SingleListNode* n = x.userList1.head; n; n = n->next) {
          FUZZ_CHECK(Holds(x.valueHeap, n));
        }
      }
      FUZZ_CHECK(x.bufShared == c.shared);
      if (c.dynamic && !c.shared && x.bufData) FUZZ_CHECK(Holds(x.msgHeap, x.bufData));
      if (!c.lost && !c.aliased) {
        std::string seen = c.sink;
        if (x.bufData) seen.append(reinterpret_cast<const char*>(x.bufData), x.byteIndex);
        FUZZ_CHECK(seen == c.sink + c.written);
      }
      std::vector<int> users;
      for (Asn1SingleListNode* n = x.userList1.head; n; n = n->next) {
        users.push_back(static_cast<int*>(n->data) - kTags);
      }
      FUZZ_CHECK(users == c.userList);
      for (ListModel& l : c.lists) {
        FUZZ_CHECK(l.list.count == l.elems.size());
        size_t i = 0;
        for (_Asn1RTDListNode* n = l.list.head; n; n = n->next, i++) {
          FUZZ_CHECK(n->data == l.elems[i].value && *l.elems[i].value == l.elems[i].expected);
        }
      }
      for (const Element& e : c.orphans) FUZZ_CHECK(*e.value == e.expected);
      if (c.membuf.live) {
        int32_t len = -1;
        uint8_t* data = rtMemBufGetData(&c.membuf.buf, &len);
        FUZZ_CHECK(len == static_cast<int32_t>(c.membuf.bytes.size()));
        FUZZ_CHECK(len == 0 || std::memcmp(data, c.membuf.bytes.data(), len) == 0);
      }
      for (const CopyModel& cp : c.copies) FUZZ_CHECK(cp.expected == cp.text);
    }
  }

 private:
  struct HeapModel {
    Asn1HeapRecord* record;
    int refs;
  };

  static bool Holds(const Asn1HeapRecord* heap, const void* mem) {
    for (const Asn1HeapBlock* b = heap->head; b; b = b->next) {
      if (static_cast<const void*>(b + 1) == mem) return true;
    }
    return false;
  }

  static bool LinksConsistent(const Asn1HeapRecord* heap) {
    const Asn1HeapBlock* newer = nullptr;
    for (const Asn1HeapBlock* b = heap->head; b; newer = b, b = b->next) {
      // The back link carries the heap's block mark in its lowest bit.
      if (reinterpret_cast<const Asn1HeapBlock*>(reinterpret_cast<uintptr_t>(b->prev) &
                                                 ~uintptr_t{1}) != newer)
        return false;
    }
    return heap->tail == newer;
  }

  static int32_t SinkWrite(ASN1Stream* stream, const uint8_t* data, uint32_t count) {
    static_cast<std::string*>(stream->devData)->append(reinterpret_cast<const char*>(data), count);
    return 0;
  }

  void Init(ContextModel& c) {
    if (rtInitContext(&c.ctxt, nullptr) != 0) return;
    ASN1CTXT initialised = c.ctxt;
    c = ContextModel();
    c.ctxt = initialised;
    c.live = true;
    for (ListModel& l : c.lists) rtDListInit(&l.list);
    c.valueHeap = c.msgHeap = static_cast<int>(heaps_.size());
    heaps_.push_back({c.ctxt.valueHeap, 2});
  }

  // Drops every model object that lives in heap h, which has just gone.
  void HeapGone(int h) {
    heaps_[h].record = nullptr;
    for (ContextModel& c : ctx_) {
      for (ListModel& l : c.lists) {
        if (l.heaps.count(h)) {
          rtDListInit(&l.list);
          l.elems.clear();
          l.heaps.clear();
        }
      }
      if (c.membuf.live && c.membuf.heaps.count(h)) c.membuf.live = false;
      for (size_t i = c.copies.size(); i-- > 0;) {
        if (c.copies[i].heaps.count(h)) c.copies.erase(c.copies.begin() + i);
      }
      if (c.orphanHeaps.count(h)) {
        c.orphans.clear();
        c.orphanHeaps.clear();
      }
      if (c.live && c.shared && c.bufHeap == h) c.lost = true;
    }
  }

  void Release(int h) {
    if (--heaps_[h].refs == 0) HeapGone(h);
  }

  void Free(ContextModel& c) {
    // What the context's lists, memory buffer and copies hold goes with its heaps.
    for (ListModel& l : c.lists) {
      rtDListInit(&l.list);
      l.elems.clear();
      l.heaps.clear();
    }
    c.membuf.live = false;
    c.copies.clear();
    c.orphans.clear();
    c.orphanHeaps.clear();
    rtFreeContext(&c.ctxt);
    FUZZ_CHECK(c.ctxt.initMarker == 0 && c.ctxt.valueHeap == nullptr && c.ctxt.msgHeap == nullptr);
    c.live = false;
    Release(c.valueHeap);
    Release(c.msgHeap);
  }

  void SetHeap(ContextModel& c, ContextModel& src, bool msg) {
    int& slot = msg ? c.msgHeap : c.valueHeap;
    int to = msg ? src.msgHeap : src.valueHeap;
    (msg ? rtCtxtSetMsgMemHeap : rtCtxtSetMemHeap)(&c.ctxt, &src.ctxt);
    if (slot == to) return;
    int old = slot;
    slot = to;
    heaps_[to].refs++;
    if (msg && c.dynamic && !c.shared) c.bufHeap = to;  // the buffer moves along
    // A shared buffer whose heap loses its last reference here follows the context to its
    // message heap, for every context that shares it.
    const int keep = c.msgHeap;
    if (old >= 0 && heaps_[old].refs == 1 && c.dynamic && c.shared && !c.lost &&
        c.bufHeap == old && keep != old) {
      for (ContextModel& o : ctx_) {
        if (o.live && o.shared && !o.lost && o.bufHeap == old && o.ctxt.bufData == c.ctxt.bufData)
          o.bufHeap = keep;
      }
    }
    Release(old);
  }

  void NewBuffer(ContextModel& c, bool callers) {
    int stat = callers ? rtInitContextBuffer(&c.ctxt, c.callers, kCallersBufSize)
                       : rtInitContextBuffer(&c.ctxt, nullptr, 8);
    FUZZ_CHECK(stat == 0);
    c.dynamic = !callers;
    c.shared = c.lost = c.aliased = false;
    // A context copied from this one earlier may still describe the caller's array.
    for (ContextModel& o : ctx_) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(o.ctxt.bufData);
      const uintptr_t from = reinterpret_cast<uintptr_t>(c.callers);
      if (callers && &o != &c && o.live && at >= from && at < from + kCallersBufSize) {
        c.aliased = o.aliased = true;
      }
    }
    c.bufHeap = c.msgHeap;
    c.written.clear();
  }

  void Write(ContextModel& c, uint8_t n) {
    if (c.lost) return;
    std::string bytes(n % 40 + 1, static_cast<char>('a' + n % 26));
    ASN1CTXT& x = c.ctxt;
    bool fits = x.byteIndex + bytes.size() <= x.bufSize;
    bool grows = !x.stream && !fits && x.bufDynamic == 1;
    std::string total = c.sink + c.written + bytes;
    int stat = rtWriteBytes(&x, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size()));
    if (!x.stream && !fits && x.bufDynamic != 1) {
      FUZZ_CHECK(stat == ASN1STAT_BUF_OVERFLOW);
      return;
    }
    FUZZ_CHECK(stat == 0);
    if (grows && c.shared) {
      c.shared = false;
      c.bufHeap = c.msgHeap;
    }
    // Whatever left the message buffer for the stream is in the sink now, in order.
    FUZZ_CHECK(c.sink.size() <= total.size());
    c.written = total.substr(c.sink.size());
  }

  void CopyContext(ContextModel& dst, ContextModel& src) {
    if (&dst == &src || src.lost || src.ctxt.stream || dst.ctxt.stream) return;
    rtCopyContext(&dst.ctxt, &src.ctxt);
    if (src.dynamic && src.ctxt.bufData) src.shared = true;
    dst.flags = src.flags;
    dst.dynamic = src.dynamic;
    dst.shared = src.shared;
    dst.lost = false;
    dst.aliased = src.aliased = true;
    dst.bufHeap = src.bufHeap;
    dst.written = src.written;
  }

  void Stream(ContextModel& c, uint8_t b) {
    ASN1CTXT& x = c.ctxt;
    if (x.stream) {
      FUZZ_CHECK(rtStreamRelease(&x) == 0 && x.stream == nullptr);
      c.sink.clear();
      return;
    }
    if (b & 1) {
      FUZZ_CHECK(rtStreamBufInit(&x) == 0);
      c.dynamic = true;
      c.shared = c.lost = c.aliased = false;
      c.bufHeap = c.msgHeap;
      c.written.clear();
    } else {
      if (c.lost) return;
      FUZZ_CHECK(rtStreamInit(&x) == 0);
    }
    FUZZ_CHECK(x.stream != nullptr);
    x.stream->write = SinkWrite;
    x.stream->devData = &c.sink;
    x.stream->flags |= ASN1STREAM_WRITE;
  }

  void UserList(ContextModel& c, uint8_t b) {
    if (b % 8 == 0) {
      rtSListFree(&c.ctxt.userList1);
      c.userList.clear();
      c.userListOnMalloc = true;  // appends now take malloc's nodes
      return;
    }
    FUZZ_CHECK(rtSListAppend(&c.ctxt.userList1, &kTags[b % 4]) != nullptr);
    c.userList.push_back(b % 4);
  }

  void ListAppend(ContextModel& c, ListModel& l, bool pair, uint8_t b) {
    int64_t* value;
    if (pair) {
      value = static_cast<int64_t*>(rtMemHeapAllocZ_ELEMDNODE(&c.ctxt.valueHeap, 8));
      FUZZ_CHECK(value && reinterpret_cast<uintptr_t>(value) % (2 * sizeof(void*)) == 0);
      FUZZ_CHECK(rtDListAppendNode(&c.ctxt, &l.list, value) != nullptr);
    } else {
      value = static_cast<int64_t*>(rtMemHeapAlloc(&c.ctxt.valueHeap, 8));
      FUZZ_CHECK(value && rtDListAppend(&c.ctxt, &l.list, value) != nullptr);
    }
    *value = counter_++ * 131 + b;
    l.elems.push_back({value, *value});
    l.heaps.insert(c.valueHeap);
  }

  void ListRemove(ListModel& l, uint8_t idx) {
    if (l.elems.empty()) return;
    size_t i = idx % l.elems.size();
    rtDListRemove(&l.list, rtDListFindByIndex(&l.list, static_cast<int32_t>(i)));
    l.elems.erase(l.elems.begin() + i);  // node and element stay in the heap
  }

  void ListFree(ContextModel& c, ListModel& l, bool nodesOnly) {
    if (nodesOnly) {
      // Plain elements stay too, but nothing refers to them any more; pairs are checked on.
      for (_Asn1RTDListNode* n = l.list.head; n; n = n->next) {
        if (n->data == static_cast<void*>(n + 1)) {
          c.orphans.push_back({static_cast<int64_t*>(n->data), *static_cast<int64_t*>(n->data)});
        }
      }
      c.orphanHeaps.insert(l.heaps.begin(), l.heaps.end());
      rtDListFreeNodes(&c.ctxt, &l.list);
    } else {
      rtDListFreeAll(&c.ctxt, &l.list);
    }
    FUZZ_CHECK(l.list.count == 0 && l.list.head == nullptr && l.list.tail == nullptr);
    l.elems.clear();
    l.heaps.clear();
  }

  void MemBuf(ContextModel& c, uint8_t b) {
    MemBufModel& m = c.membuf;
    if (!m.live) {
      rtMemBufInit(&c.ctxt, &m.buf, 16);
      m.bytes.clear();
      m.heaps.clear();
      m.live = true;
    }
    switch (b % 4) {
      case 0:
        rtMemBufFree(&m.buf);
        m.live = false;
        return;
      case 1:
        rtMemBufReset(&m.buf);
        m.bytes.clear();
        return;
      default: {
        std::string bytes(b % 30 + 1, static_cast<char>('A' + b % 26));
        FUZZ_CHECK(rtMemBufAppend(&m.buf, reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<uint32_t>(bytes.size())) == 0);
        m.bytes += bytes;
        m.heaps.insert(c.valueHeap);
      }
    }
  }

  void Copy(ContextModel& c, uint8_t b) {
    std::string text(b % 20, static_cast<char>('k' + b % 10));
    char* copy = nullptr;
    FUZZ_CHECK(rtCopyCharStr(&c.ctxt, text.c_str(), &copy) == 1);
    CopyModel m;
    m.text = copy;
    m.expected = text;
    m.heaps.insert(c.valueHeap);
    c.copies.push_back(m);
  }

  // Gives a copy back early, through the context's current value heap, which need not be the one
  // that holds it.
  void FreeCopy(ContextModel& c, uint8_t b) {
    if (c.copies.empty()) return;
    size_t i = b % c.copies.size();
    rtMemHeapFreePtr(&c.ctxt.valueHeap, c.copies[i].text);
    c.copies.erase(c.copies.begin() + i);
  }

  ContextModel ctx_[kContexts];
  std::vector<HeapModel> heaps_;
  int64_t counter_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Model model;
  for (size_t i = 0; i + 3 <= size && i < 3 * 400; i += 3) {
    model.Step(data[i], data[i + 1], data[i + 2]);
    model.Check();
  }
  return 0;
}
