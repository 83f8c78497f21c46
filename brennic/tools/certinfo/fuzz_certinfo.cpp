// Any bytes as a certificate file (DER when they decode as such, else PEM when they hold a BEGIN
// line, else DER again), in both output forms. Whatever the verdict, every certificate counted
// as decoded must have been printed, the JSON output must stay one line per certificate, and
// every failure and note must be one line of the messages.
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
  size_t errorLines = 0;
  for (char c : errors) errorLines += c == '\n';
  if (errorLines != r.failed + r.notes) abort();

  out.clear();
  errors.clear();
  options.json = false;
  const certinfo::FileResult t =
      certinfo::ProcessFile("input", data, size, options, decoder, &out, &errors);
  if (t.decoded != r.decoded || t.failed != r.failed || t.notes != r.notes) abort();
  return 0;
}
