// rtUTF8ToWCS against the byte-by-byte reference: the first two input bytes give the array size,
// the rest is the text. The units written must be the reference's, and nothing beyond the array
// may be touched (the array is a block of exactly that size).
#include <vector>

#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t units = (static_cast<size_t>(data[0]) << 8 | data[1]) % 4096;
  std::unique_ptr<char[]> text = ExactText(data + 2, size - 2);
  std::unique_ptr<ASN1WCHAR[]> got(new ASN1WCHAR[units == 0 ? 1 : units]);
  std::vector<ASN1WCHAR> ref(units + 1);
  int r = rtUTF8ToWCS(nullptr, text.get(), got.get(), units);
  FUZZ_CHECK(r == reference::UTF8ToWCS(text.get(), ref.data(), units));
  size_t written = r >= 0 ? static_cast<size_t>(r) : (r == ASN1STAT_BUF_OVERFLOW ? units : 0);
  FUZZ_CHECK(std::memcmp(got.get(), ref.data(), written * sizeof(ASN1WCHAR)) == 0);
  int check = rtUTF8ToWCS(nullptr, text.get(), nullptr, 0);
  FUZZ_CHECK(check == reference::UTF8ToWCS(text.get(), nullptr, 0));
  if (check == 0) {
    // The units of valid text go back through the writer, which must agree with the reference
    // for an array of every size up to the text's (the first two input bytes pick one more).
    std::vector<ASN1WCHAR> all(std::strlen(text.get()) + 1);
    int n = rtUTF8ToWCS(nullptr, text.get(), all.data(), all.size());
    FUZZ_CHECK(n >= 0);
    size_t full = 3 * static_cast<size_t>(n);
    for (size_t size : {full, units % (full + 1)}) {
      std::unique_ptr<uint8_t[]> out(new uint8_t[size + 1]);
      std::vector<uint8_t> ref(size + 1);
      std::memset(out.get(), 0xEE, size + 1);
      std::memset(ref.data(), 0xEE, size + 1);
      int w = rtWCSToUTF8(nullptr, all.data(), static_cast<size_t>(n), out.get(), size);
      FUZZ_CHECK(w == reference::WCSToUTF8(all.data(), static_cast<size_t>(n), ref.data(), size));
      if (w >= 0) FUZZ_CHECK(std::memcmp(out.get(), ref.data(), static_cast<size_t>(w)) == 0);
      FUZZ_CHECK(out[size] == 0xEE);
    }
  }
  return 0;
}
