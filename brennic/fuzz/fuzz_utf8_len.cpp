// rtUTF8Len against the reference walk; it must never step over the terminator.
#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = ExactText(data, size);
  FUZZ_CHECK(rtUTF8Len(text.get()) == reference::UTF8Len(text.get()));
  FUZZ_CHECK(rtUTF8LenBytes(text.get()) == std::strlen(text.get()));
  return 0;
}
