// Any bytes as a file of the tool, as PEM when they hold a BEGIN line and as DER or BER
// otherwise, listed in both output forms and re-encoded. Every refused input gives exactly one
// error line; the JSON listing has one line per element of the text listing (headings aside);
// what is listed in DER mode re-encodes, a DER file to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dump_run.h"

namespace {

size_t Lines(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool ber : {false, true}) {
    asn1dump::Options options;
    options.ber = ber;
    std::string text, json, der, errors;
    const asn1dump::FileResult t =
        asn1dump::ProcessFile("input", data, size, options, false, &text, &errors);
    if (Lines(errors) != t.failed) abort();
    errors.clear();
    options.json = true;
    const asn1dump::FileResult j =
        asn1dump::ProcessFile("input", data, size, options, false, &json, &errors);
    if (j.failed != t.failed || j.inputs != t.inputs) abort();
    // Text headings appear for files of several blocks only.
    if (t.inputs == 1 && Lines(json) != Lines(text)) abort();
    errors.clear();
    options.json = false;
    options.reencode = true;
    const asn1dump::FileResult r =
        asn1dump::ProcessFile("input", data, size, options, false, &der, &errors);
    if (Lines(errors) != r.failed) abort();
    // DER: what is listed re-encodes, a whole DER file to itself. BER: the re-encoder also reads
    // the time texts it rewrites, which the listing leaves as they are, so it may refuse more.
    if (ber ? r.failed < t.failed : r.failed != t.failed) abort();
    if (!ber && t.failed == 0 && !asn1dump::ReadAsPem(data, size) &&
        (der.size() != size || (size > 0 && memcmp(der.data(), data, size) != 0)))
      abort();
  }
  return 0;
}
