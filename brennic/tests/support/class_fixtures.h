// Small fixtures for the tests of the class interface.
#ifndef BRENNIC_TESTS_CLASS_FIXTURES_H
#define BRENNIC_TESTS_CLASS_FIXTURES_H

#include <brennic/asn1ctype.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The smallest concrete message buffer: the abstract ASN1MessageBuffer plus its slot 9.
class TestBuffer : public ASN1MessageBuffer {
 public:
  TestBuffer() : ASN1MessageBuffer(BERDecode) {}
  explicit TestBuffer(Type type) : ASN1MessageBuffer(type) {}
  unsigned int getMsgLen() override {
    ASN1CTXT* pctxt = getCtxtPtr();
    return pctxt ? pctxt->bufSize : 0;
  }
};

// Watches whether a context's heap is still alive without holding the context: the watch holds
// a reference of its own to the heap, as a context sharing it would, so the references of
// everybody else can be read at any time, also after the watched context was freed (they drop to
// 0 then). It allocates nothing, so a failing allocation never leaves a test without its watch.
class HeapWatch {
 public:
  explicit HeapWatch(ASN1CTXT* target) : heap_(target ? target->valueHeap : nullptr) {
    if (heap_) heap_->refCount++;
  }
  ~HeapWatch() { rtMemHeapRelease(&heap_); }
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

  // References held by others; a live context holds two (value heap and message heap).
  int others() const { return heap_ ? heap_->refCount - 1 : 0; }
  bool contextAlive() const { return others() == 2; }

 private:
  Asn1HeapRecord* heap_;
};

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer to member holds
// 1 + the byte offset of the slot). A virtual destructor takes the slots 0 and 1.
template <class F>
std::size_t VirtualSlot(F f) {
  struct Rep {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } rep;
  static_assert(sizeof(F) == sizeof(Rep), "Itanium pointer to member function");
  std::memcpy(&rep, &f, sizeof rep);
  if ((rep.ptr & 1) == 0) return static_cast<std::size_t>(-1);  // not virtual
  return (rep.ptr - 1) / sizeof(void*);
}

#endif  // BRENNIC_TESTS_CLASS_FIXTURES_H
