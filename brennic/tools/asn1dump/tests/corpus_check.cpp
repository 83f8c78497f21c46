// Reads every input of the files named (PEM blocks, or the whole file) through the codec and
// sorts it: DER (walked in DER mode, re-encoded byte for byte), BER only (refused in DER mode with
// a status and an offset; read in BER mode and re-encoded as DER that reads in DER mode to the
// same elements and re-encodes to itself), or refused in both modes. One line per input on
// standard output:
//   INDEX <tab> der|ber|walk-only|refused|pem-error|FAIL <tab> FILE <tab> BLOCK LABEL or "-" <tab>
//   DETAIL
// (walk-only: walked whole in BER mode, but a value in it cannot be re-encoded as DER).
// With --extract DIR each input's bytes also go to DIR/INDEX.der. Exit code 1 when any input is
// FAIL: a round trip that changed something, or a refusal without a status.
//   corpus_check [--extract DIR] FILE...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dump_run.h"
#include "pem_reader.h"
#include "support/codec_tree.h"

namespace {

using asn1dump::InputResult;
using Bytes = std::vector<uint8_t>;

bool ReadFile(const char* path, Bytes* bytes) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

std::string Where(const char* mode, const InputResult& r) {
  return std::string(mode) + " status " + std::to_string(r.status) + " at byte " +
         std::to_string(r.errorOffset);
}

// The verdict and detail of one input.
std::string Check(const Bytes& in, std::string* detail) {
  const asn1dump::Options quiet;
  const InputResult der = asn1dump::WalkInput(in.data(), in.size(), ASN1_DER, quiet, nullptr);
  Bytes out;
  if (der.status == 0) {
    const InputResult r = asn1dump::ReencodeInput(in.data(), in.size(), ASN1_DER, &out);
    if (r.status != 0) {
      *detail = "DER input not re-encoded: " + Where("DER", r);
      return "FAIL";
    }
    if (out != in) {
      size_t at = 0;
      while (at < out.size() && at < in.size() && out[at] == in[at]) ++at;
      *detail = "DER re-encoding differs from the input at byte " + std::to_string(at);
      return "FAIL";
    }
    return "der";
  }
  *detail = Where("DER", der);
  if (der.status >= 0 || der.errorOffset > in.size()) return "FAIL";

  const codec_tree::Walk berWalk =
      codec_tree::WalkAll(in.data(), in.size(), ASN1_BER, asn1dump::kMaxDepth);
  InputResult ber;
  ber.status = berWalk.status;
  ber.errorOffset = berWalk.errorOffset;
  if (ber.status != 0) {
    *detail += "; " + Where("BER", ber);
    return "refused";
  }
  const InputResult r = asn1dump::ReencodeInput(in.data(), in.size(), ASN1_BER, &out);
  if (r.status != 0) {
    // The walk does not check the values of BER primitives; the re-encoder must rewrite some
    // (times) and refuses those it cannot read.
    *detail += "; walked whole, but its re-encoding refused: " + Where("BER", r);
    return r.status < 0 ? "walk-only" : "FAIL";
  }
  const codec_tree::Walk again =
      codec_tree::WalkAll(out.data(), out.size(), ASN1_DER, asn1dump::kMaxDepth);
  if (again.status != 0) {
    *detail += "; its DER re-encoding is refused in DER mode: status " +
               std::to_string(again.status) + " at byte " + std::to_string(again.errorOffset);
    return "FAIL";
  }
  if (codec_tree::Canonical(berWalk.elements) != codec_tree::Canonical(again.elements)) {
    *detail += "; its DER re-encoding holds other elements";
    return "FAIL";
  }
  Bytes twice;
  asn1dump::ReencodeInput(out.data(), out.size(), ASN1_DER, &twice);
  if (twice != out) {
    *detail += "; its DER re-encoding does not re-encode to itself";
    return "FAIL";
  }
  return "ber";
}

std::string Clean(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string extract;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--extract") == 0) {
    extract = argv[2];
    first = 3;
  }
  bool failed = false;
  size_t index = 0;
  Bytes bytes;
  for (int a = first; a < argc; ++a) {
    if (!ReadFile(argv[a], &bytes)) {
      printf("-\tFAIL\t%s\t-\tcannot be read\n", argv[a]);
      failed = true;
      continue;
    }
    std::vector<asn1dump::PemBlock> blocks;
    if (asn1dump::ReadAsPem(bytes.data(), bytes.size())) {
      blocks = asn1dump::ReadPemBlocks(bytes.data(), bytes.size());
    } else {
      asn1dump::PemBlock whole;
      whole.label = "-";
      whole.der = bytes;
      whole.ok = true;
      blocks.push_back(whole);
    }
    for (const asn1dump::PemBlock& b : blocks) {
      std::string verdict, detail;
      if (!b.ok) {
        verdict = "pem-error";
        detail = b.error + " at byte " + std::to_string(b.errorOffset);
      } else {
        verdict = Check(b.der, &detail);
        if (!extract.empty()) {
          const std::string path = extract + "/" + std::to_string(index) + ".der";
          FILE* f = fopen(path.c_str(), "wb");
          if (!f || fwrite(b.der.data(), 1, b.der.size(), f) != b.der.size()) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 2;
          }
          fclose(f);
        }
      }
      if (verdict == "FAIL") failed = true;
      printf("%zu\t%s\t%s\t%s\t%s\n", index, verdict.c_str(), argv[a], Clean(b.label).c_str(),
             Clean(detail).c_str());
      ++index;
    }
  }
  return failed ? 1 : 0;
}
