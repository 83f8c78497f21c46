// rtUTF8DecodeChar against the reference on the input bytes (count = their number); a decoded
// value is encoded again and decodes to itself, and only its shortest form is accepted.
#include <memory>

#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64) size = 64;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
  std::memcpy(bytes.get(), data, size);
  int32_t count = static_cast<int32_t>(size), refCount = count;
  int32_t value = rtUTF8DecodeChar(nullptr, bytes.get(), &count);
  FUZZ_CHECK(value == reference::UTF8DecodeChar(bytes.get(), &refCount));
  FUZZ_CHECK(count == refCount);
  if (value < 0) return 0;
  FUZZ_CHECK(count >= 1 && count <= 6 && count <= static_cast<int32_t>(size));
  FUZZ_CHECK(count == rtUTF8CharSize(static_cast<uint32_t>(value)));
  uint8_t again[6];
  int n = rtUTF8EncodeChar(static_cast<uint32_t>(value), again, sizeof again);
  FUZZ_CHECK(n == count && std::memcmp(again, bytes.get(), static_cast<size_t>(n)) == 0);
  int32_t count2 = n;
  FUZZ_CHECK(rtUTF8DecodeChar(nullptr, again, &count2) == value && count2 == n);
  return 0;
}
