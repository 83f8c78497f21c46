// The codec's round trip on any bytes: what the walk reads in DER mode re-encodes to the same
// bytes; what it reads in BER mode re-encodes to DER that the walk reads in DER mode to the same
// elements (codec_tree's canonical form) and that re-encodes to itself (but for the gap of
// KnownBerWalkGap). A refusal carries a status and an offset inside the input.
#include "fuzz_common.h"
#include "support/codec_tree.h"

// Inputs the BER walk reads whole but the re-encoder refuses: the walk leaves BER time texts
// unread, so that a listing shows what a broken file holds; the re-encoder must rewrite them in
// their DER form and refuses a text that is no time (ASN1STAT_BAD_VALUE). Anything else failing
// here is a fault.
static bool KnownBerWalkGap(int status, const std::vector<codec_tree::Visited>& elements) {
  bool anyTime = false;
  for (const codec_tree::Visited& v : elements) {
    if (v.element.tagClass != ASN1_CLASS_UNIVERSAL) continue;
    anyTime |= v.element.tagNumber == ASN1_TAG_UTC_TIME ||
               v.element.tagNumber == ASN1_TAG_GENERALIZED_TIME;
  }
  return status == ASN1STAT_BAD_VALUE && anyTime;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const codec_tree::Walk der = codec_tree::WalkAll(data, size, ASN1_DER);
  int status = 0;
  if (der.status == 0) {
    const std::vector<uint8_t> out = codec_tree::Reencode(data, size, ASN1_DER, &status);
    FUZZ_CHECK(status == 0);
    FUZZ_CHECK(out.size() == size && (size == 0 || memcmp(out.data(), data, size) == 0));
  } else {
    FUZZ_CHECK(der.status < 0 && der.errorOffset <= size);
  }

  const codec_tree::Walk ber = codec_tree::WalkAll(data, size, ASN1_BER);
  if (ber.status != 0) {
    FUZZ_CHECK(ber.status < 0 && ber.errorOffset <= size);
    FUZZ_CHECK(der.status != 0);  // DER input is BER input
    return 0;
  }
  const std::vector<uint8_t> out = codec_tree::Reencode(data, size, ASN1_BER, &status);
  if (status != 0) {
    FUZZ_CHECK(KnownBerWalkGap(status, ber.elements));
    return 0;
  }
  FUZZ_CHECK(status == 0);
  const codec_tree::Walk again = codec_tree::WalkAll(out.data(), out.size(), ASN1_DER);
  FUZZ_CHECK(again.status == 0);
  FUZZ_CHECK(codec_tree::Canonical(again.elements) == codec_tree::Canonical(ber.elements));
  const std::vector<uint8_t> twice =
      codec_tree::Reencode(out.data(), out.size(), ASN1_DER, &status);
  FUZZ_CHECK(status == 0 && twice == out);
  return 0;
}
