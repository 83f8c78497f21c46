// rtStrToOid against the digits-and-dots reference; what parses is printed and parsed back.
#include <vector>

#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = ExactText(data, size);
  ASN1OBJID got, ref;
  uint8_t result = rtStrToOid(text.get(), &got);
  FUZZ_CHECK(result == reference::StrToOid(text.get(), &ref));
  FUZZ_CHECK(got.count == ref.count && got.count <= ASN1OBJID_MAXARCS);
  FUZZ_CHECK(std::memcmp(got.arcs, ref.arcs, got.count * sizeof got.arcs[0]) == 0);
  // Arcs read before a fault print and read back as well; no arc at all prints as the empty
  // text, which is refused.
  if (got.count == 0) {
    FUZZ_CHECK(result == 0);
    return 0;
  }

  size_t len = rtOidToStrLen(&got);
  std::vector<char> buf(len + 1);
  FUZZ_CHECK(rtOidToStr(&got, buf.data(), buf.size()) == 1);
  FUZZ_CHECK(std::strlen(buf.data()) == len);
  ASN1OBJID back;
  FUZZ_CHECK(rtStrToOid(buf.data(), &back) == 1);
  FUZZ_CHECK(rtCmpOIDValue(nullptr, &got, &back, nullptr, 0) == 1);
  if (len > 0) FUZZ_CHECK(rtOidToStr(&got, buf.data(), len) == 0);
  return 0;
}
