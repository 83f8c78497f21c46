// Any bytes as a certificate file, as PEM when they hold a BEGIN line and as DER otherwise, in
// both output forms. Whatever the verdict, every certificate counted as decoded must have been
// printed, and the JSON output must stay one line per certificate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "certinfo_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static certinfo::CertificateDecoder decoder;
  std::string out, errors;
  certinfo::Options options;
  options.json = true;
  const certinfo::FileResult r =
      certinfo::ProcessFile("input", data, size, options, decoder, &out, &errors);
  size_t lines = 0;
  for (char c : out) lines += c == '\n';
  if (lines != r.decoded) abort();
  if (r.failed == 0 && !errors.empty()) abort();
  if (r.failed != 0 && errors.empty()) abort();

  out.clear();
  errors.clear();
  options.json = false;
  const certinfo::FileResult t =
      certinfo::ProcessFile("input", data, size, options, decoder, &out, &errors);
  if (t.decoded != r.decoded || t.failed != r.failed) abort();
  return 0;
}
