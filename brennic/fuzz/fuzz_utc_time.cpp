// rtParseUTCTime against the sscanf reference; a parsed time is written as GeneralizedTime text,
// which must read back the same.
#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = ExactText(data, size);
  ASN1TimeFields got, ref;
  std::memset(&got, 0, sizeof got);
  std::memset(&ref, 0, sizeof ref);
  int status = rtParseUTCTime(FuzzContext(), text.get(), &got);
  FUZZ_CHECK(status == reference::ParseUTCTime(text.get(), &ref));
  FUZZ_CHECK(std::memcmp(&got, &ref, sizeof got) == 0);
  if (status != 0) return 0;
  char out[48];
  char* p = out;
  FUZZ_CHECK(rtMakeGeneralizedTime(FuzzContext(), &got, &p, sizeof out) == 0);
  ASN1TimeFields back;
  std::memset(&back, 0, sizeof back);
  FUZZ_CHECK(rtParseGeneralizedTime(FuzzContext(), out, &back) == 0);
  FUZZ_CHECK(std::memcmp(&back, &got, sizeof got) == 0);
  return 0;
}
