// One file end to end: its inputs (PEM blocks or the whole file), each walked by the codec and
// printed, or re-encoded as DER; failures as "FILE: byte N: what is wrong" lines.
#ifndef BRENNIC_ASN1DUMP_DUMP_RUN_H
#define BRENNIC_ASN1DUMP_DUMP_RUN_H

#include <brennic/asn1codec.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace asn1dump {

struct Options {
  bool ber = false;       // read BER (else only DER is accepted)
  bool json = false;      // one JSON object a line instead of the text columns
  bool indent = false;    // text: the tag name indented by the depth
  bool reencode = false;  // write the DER re-encoding instead of a listing
};

// Nesting limit of the walks: deeper input is refused rather than followed.
constexpr uint32_t kMaxDepth = 128;

// The outcome of one input: 0 or the codec's first failure, and the input offset where it
// stopped.
struct InputResult {
  int status = 0;
  size_t errorOffset = 0;
};

// One element as the walk visits it; contents points into the input (primitives only).
struct WalkedElement {
  ASN1Element element;
  uint32_t depth;
  const uint8_t* contents;
};

// Walks the input in the mode (ASN1_DER, ASN1_BER), appending each element visited to *elements
// (when not null) and, when out is not null, its line (text or JSON by the options) to *out. An
// input without any element fails with ASN1STAT_END_OF_INPUT at offset 0.
InputResult WalkInput(const uint8_t* data, size_t size, int mode, const Options& options,
                      std::string* out, std::vector<WalkedElement>* elements = nullptr);

// The DER re-encoding of the input read in the mode, after a walk has checked the whole input
// in that mode (so that for DER input it is the input itself). *der is left empty on failure.
InputResult ReencodeInput(const uint8_t* data, size_t size, int mode, std::vector<uint8_t>* der);

// The library's text for a status, with its code.
std::string StatusText(int status);

// Whether a file is read as PEM: it holds a BEGIN line and is not itself a whole BER encoding
// (a DER file may carry PEM text inside an OCTET STRING).
bool ReadAsPem(const uint8_t* data, size_t size);

struct FileResult {
  size_t inputs = 0;  // PEM blocks, or 1 for a DER file
  size_t failed = 0;  // inputs refused
};

// Every input of the file (the PEM blocks when it holds a BEGIN line, else the whole file),
// listed or re-encoded into *out; each refusal is one line in *errors, naming the file (its
// control characters escaped), the byte and what is wrong. With headings (text listings only)
// each input is introduced by a line naming the file and the block; without, they are also
// shown when the file holds more than one block.
FileResult ProcessFile(const std::string& name, const uint8_t* data, size_t size,
                       const Options& options, bool headings, std::string* out,
                       std::string* errors);

}  // namespace asn1dump

#endif  // BRENNIC_ASN1DUMP_DUMP_RUN_H
