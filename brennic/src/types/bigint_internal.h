// Helpers shared by the big integer sources.
#ifndef BRENNIC_TYPES_BIGINT_INTERNAL_H
#define BRENNIC_TYPES_BIGINT_INTERNAL_H

#include <brennic/asn1bigint.h>

#include "types/bigint_limbs.h"

namespace brennic {
namespace detail {

// Working limbs: on the stack for ordinary sizes, from the context's valueHeap beyond that, given
// back when the scope ends.
class ScratchLimbs {
 public:
  explicit ScratchLimbs(ASN1CTXT* pctxt) : pctxt_(pctxt) {}
  ~ScratchLimbs() {
    if (heap_ != nullptr) rtMemHeapFreePtr(&pctxt_->valueHeap, heap_);
  }
  ScratchLimbs(const ScratchLimbs&) = delete;
  ScratchLimbs& operator=(const ScratchLimbs&) = delete;

  // Room for n limbs, or null when the heap cannot give it.
  Limb* get(size_t n) {
    if (n <= kLocal) return local_;
    if (pctxt_ == nullptr || n > static_cast<size_t>(INT32_MAX) / sizeof(Limb)) return nullptr;
    heap_ = static_cast<Limb*>(
        rtMemHeapAlloc(&pctxt_->valueHeap, static_cast<int32_t>(n * sizeof(Limb))));
    return heap_;
  }

 private:
  static const size_t kLocal = 160;  // 1280 bytes: about 3000 decimal digits
  ASN1CTXT* pctxt_;
  Limb* heap_ = nullptr;
  Limb local_[kLocal];
};

// Writes the minimal two's-complement form of the value, n bytes (n = rtBigIntGetDataLen).
void writeTwosComplement(const ASN1BigNumber& value, uint8_t* out, size_t n);

}  // namespace detail
}  // namespace brennic

#endif  // BRENNIC_TYPES_BIGINT_INTERNAL_H
