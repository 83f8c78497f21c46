// rtBigIntSetStr in every radix against the strtol reference (the first input byte picks the
// radix, the rest is the text); what parses is written in every radix, compared with the
// reference writer, and read back.
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "support/reference_parsers.h"

namespace {

std::string Write(const ASN1BigNumber& n, int radix) {
  std::vector<char> buf(static_cast<size_t>(n.byteCount) * 8 + 16);
  int status = rtBigIntToString(FuzzContext(), &n, radix, buf.data(), static_cast<int>(buf.size()));
  FUZZ_CHECK(status == 0);
  // One position less than the text needs is refused.
  int len = static_cast<int>(std::strlen(buf.data()));
  std::vector<char> tight(static_cast<size_t>(len) + 1);
  FUZZ_CHECK(rtBigIntToString(FuzzContext(), &n, radix, tight.data(), len) ==
             ASN1STAT_OUT_TOO_SMALL);
  return buf.data();
}

bool Same(const ASN1BigNumber& n, const reference::BigInt& r) {
  return n.signum == r.signum && static_cast<size_t>(n.byteCount) == r.bytes.size() &&
         (n.byteCount == 0 || std::memcmp(n.bytes, r.bytes.data(), r.bytes.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kRadix[] = {0, 2, 8, 10, 16, 3};
  if (size == 0 || size > 400) return 0;  // the reference writer is quadratic
  const int radix = kRadix[data[0] % 6];
  std::unique_ptr<char[]> text = ExactText(data + 1, size - 1);
  ASN1CTXT* ctxt = FuzzContext();

  // One record for the whole run, so that its buffer grows and is reused.
  static ASN1BigNumber n = {0, nullptr, 0, 0, 0};
  reference::BigInt ref;
  int status = rtBigIntSetStr(ctxt, &n, text.get(), radix);
  FUZZ_CHECK(status == reference::BigIntSetStr(text.get(), radix, &ref));
  if (status != 0) return 0;
  FUZZ_CHECK(Same(n, ref));
  FUZZ_CHECK(n.byteCount <= n.capacity);

  std::vector<uint8_t> refData = reference::BigIntGetData(ref);
  std::vector<uint8_t> got(refData.size() + 1);
  FUZZ_CHECK(rtBigIntGetData(ctxt, &n, got.data(), static_cast<int>(got.size())) ==
             static_cast<int>(refData.size()));
  FUZZ_CHECK(std::memcmp(got.data(), refData.data(), refData.size()) == 0);

  for (int r : {2, 8, 10, 16}) {
    std::string text2 = Write(n, r);
    std::string expected;
    if (reference::BigIntToString(ref, r, &expected) != 0) expected = r == 8 ? "00" : "0";
    FUZZ_CHECK(text2 == expected);
    if (r == 10 || r == 16) {
      FUZZ_CHECK(text2.size() - (text2[0] == '-') <= static_cast<size_t>(rtBigIntDigitsNum(&n, r)));
    }
    if (r == 8 && n.signum < 0) continue;  // octal of the two's-complement bytes: not the value
    ASN1BigNumber back = {0, nullptr, 0, 0, 0};
    FUZZ_CHECK(rtBigIntSetStr(ctxt, &back, text2.c_str(), r) == 0);
    FUZZ_CHECK(back.signum == n.signum && back.byteCount == n.byteCount);
    FUZZ_CHECK(n.byteCount == 0 || std::memcmp(back.bytes, n.bytes, n.byteCount) == 0);
    rtBigIntFree(ctxt, &back);
  }
  return 0;
}
