// rtParseGeneralizedTime against the sscanf reference; a parsed time is written again and must
// read back the same, and the writer must agree with the snprintf reference.
#include <string>

#include "fuzz_common.h"
#include "support/reference_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text = ExactText(data, size);
  ASN1TimeFields got, ref;
  std::memset(&got, 0, sizeof got);
  std::memset(&ref, 0, sizeof ref);
  int status = rtParseGeneralizedTime(FuzzContext(), text.get(), &got);
  FUZZ_CHECK(status == reference::ParseGeneralizedTime(text.get(), &ref));
  FUZZ_CHECK(std::memcmp(&got, &ref, sizeof got) == 0);
  if (status != 0) return 0;

  char out[48];
  char* p = out;
  FUZZ_CHECK(rtMakeGeneralizedTime(FuzzContext(), &got, &p, sizeof out) == 0);
  std::string expected;
  FUZZ_CHECK(reference::MakeGeneralizedTime(got, &expected) == 0 && expected == out);
  ASN1TimeFields back;
  std::memset(&back, 0, sizeof back);
  FUZZ_CHECK(rtParseGeneralizedTime(FuzzContext(), out, &back) == 0);
  FUZZ_CHECK(std::memcmp(&back, &got, sizeof got) == 0);
  return 0;
}
