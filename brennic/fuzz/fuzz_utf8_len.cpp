// rtUTF8Len against the reference walk; it must never step over the terminator, and it counts a
// text exactly when rtUTF8DecodeChar takes it character by character.
#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = ExactText(data, size);
  const int n = rtUTF8Len(text.get());
  FUZZ_CHECK(n == reference::UTF8Len(text.get()));
  const size_t length = rtUTF8LenBytes(text.get());
  FUZZ_CHECK(length == std::strlen(text.get()));
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.get());
  int chars = 0;
  for (size_t i = 0; i < length; ++chars) {
    int32_t count = static_cast<int32_t>(length - i);
    if (rtUTF8DecodeChar(nullptr, p + i, &count) < 0) {
      chars = -26;
      break;
    }
    i += static_cast<size_t>(count);
  }
  FUZZ_CHECK(n == chars);
  return 0;
}
