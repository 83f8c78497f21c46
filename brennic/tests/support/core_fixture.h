// Small helpers shared by the core's tests: an initialised context that frees itself, and a look
// into a heap's block list.
#ifndef BRENNIC_TESTS_CORE_FIXTURE_H
#define BRENNIC_TESTS_CORE_FIXTURE_H

#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

// Number of blocks the heap holds (0 for no heap).
inline std::size_t HeapBlocks(const Asn1HeapRecord* heap) {
  std::size_t n = 0;
  for (const Asn1HeapBlock* b = heap ? heap->head : nullptr; b != nullptr; b = b->next) n++;
  return n;
}

// A block's back link, without the mark the heap keeps in its lowest bit.
inline const Asn1HeapBlock* HeapBlockPrev(const Asn1HeapBlock* b) {
  return reinterpret_cast<const Asn1HeapBlock*>(reinterpret_cast<std::uintptr_t>(b->prev) &
                                                ~std::uintptr_t{1});
}

// True when the heap's list runs from head to tail with every back link matching (and marked).
inline bool HeapLinksConsistent(const Asn1HeapRecord* heap) {
  const Asn1HeapBlock* newer = nullptr;
  for (const Asn1HeapBlock* b = heap->head; b != nullptr; newer = b, b = b->next) {
    if (HeapBlockPrev(b) != newer || (reinterpret_cast<std::uintptr_t>(b->prev) & 1) == 0)
      return false;
  }
  return heap->tail == newer;
}

// 1 when mem is the memory of a block that the heap holds.
inline bool HeapHolds(const Asn1HeapRecord* heap, const void* mem) {
  for (const Asn1HeapBlock* b = heap ? heap->head : nullptr; b != nullptr; b = b->next) {
    if (static_cast<const void*>(b + 1) == mem) return true;
  }
  return false;
}

// An initialised context for one test; freed at the end of the test.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rtInitContext(&ctxt, nullptr), 0); }
  void TearDown() override { rtFreeContext(&ctxt); }
  ASN1CTXT ctxt;
};

#endif  // BRENNIC_TESTS_CORE_FIXTURE_H
