// rtUTF8ToWCS against the byte-by-byte reference, at every kernel level of the library: the first
// two input bytes give the array size, the rest is the text. The units written must be the
// reference's, and nothing beyond the array may be touched (the array is a block of exactly that
// size). The units of valid text then go back through rtWCSToUTF8, which must agree with the
// reference too, and so must the input read as 16-bit units (lone and paired surrogates).
#include <vector>

#include "fuzz_common.h"
#include "support/reference_parsers.h"
#include "support/utf8_levels.h"

namespace {

// rtWCSToUTF8 of the units against the reference into an array of exactly `size` bytes.
void CheckEncode(const ASN1WCHAR* units, size_t n, size_t size) {
  std::unique_ptr<uint8_t[]> out(new uint8_t[size + 1]);
  std::vector<uint8_t> ref(size + 1);
  std::memset(out.get(), 0xEE, size + 1);
  std::memset(ref.data(), 0xEE, size + 1);
  int w = rtWCSToUTF8(nullptr, units, n, out.get(), size);
  FUZZ_CHECK(w == reference::WCSToUTF8(units, n, ref.data(), size));
  if (w >= 0) FUZZ_CHECK(std::memcmp(out.get(), ref.data(), static_cast<size_t>(w)) == 0);
  FUZZ_CHECK(out[size] == 0xEE);
}

void CheckAtLevel(const uint8_t* data, size_t size) {
  size_t units = (static_cast<size_t>(data[0]) << 8 | data[1]) % 4096;
  std::unique_ptr<char[]> text = ExactText(data + 2, size - 2);
  std::unique_ptr<ASN1WCHAR[]> got(new ASN1WCHAR[units == 0 ? 1 : units]);
  std::vector<ASN1WCHAR> ref(units + 1);
  int r = rtUTF8ToWCS(nullptr, text.get(), got.get(), units);
  FUZZ_CHECK(r == reference::UTF8ToWCS(text.get(), ref.data(), units));
  // What was written is the start of the whole conversion (made into an array large enough):
  // r units, or on a full array every unit but the high half of a pair that did not fit.
  const size_t length = std::strlen(text.get());
  std::vector<ASN1WCHAR> whole(length + 2);
  reference::UTF8ToWCS(text.get(), whole.data(), whole.size());
  size_t written = r >= 0 ? static_cast<size_t>(r) : 0;
  if (r == ASN1STAT_BUF_OVERFLOW) {
    written = units;
    if (written > 0 && (whole[written - 1] & 0xFC00) == 0xD800) --written;
  }
  FUZZ_CHECK(std::memcmp(got.get(), whole.data(), written * sizeof(ASN1WCHAR)) == 0);
  int check = rtUTF8ToWCS(nullptr, text.get(), nullptr, 0);
  FUZZ_CHECK(check == reference::UTF8ToWCS(text.get(), nullptr, 0));
  if (check == 0) {
    // For an array of every size up to the text's (the first two input bytes pick one more).
    std::vector<ASN1WCHAR> all(std::strlen(text.get()) + 1);
    int n = rtUTF8ToWCS(nullptr, text.get(), all.data(), all.size());
    FUZZ_CHECK(n >= 0);
    size_t full = 3 * static_cast<size_t>(n);
    CheckEncode(all.data(), static_cast<size_t>(n), full);
    CheckEncode(all.data(), static_cast<size_t>(n), units % (full + 1));
  }
  // The input as 16-bit units, whatever they are.
  const size_t n16 = (size - 2) / 2;
  std::vector<ASN1WCHAR> wide(n16);
  for (size_t i = 0; i < n16; ++i) {
    wide[i] = static_cast<ASN1WCHAR>(data[2 + 2 * i] | data[3 + 2 * i] << 8);
  }
  CheckEncode(wide.data(), n16, 3 * n16);
  CheckEncode(wide.data(), n16, units % (3 * n16 + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  for (int level = 0; level < kUtf8LevelCount; ++level) {
    if (brnTestUtf8Level(level) != level) break;  // the processor lacks it, and the ones above
    CheckAtLevel(data, size);
  }
  brnTestUtf8Level(-1);
  return 0;
}
