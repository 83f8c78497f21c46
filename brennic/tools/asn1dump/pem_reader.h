// The inputs of one file: the DER of each PEM block (of any type), or the file itself when it
// holds no BEGIN line.
#ifndef BRENNIC_ASN1DUMP_PEM_READER_H
#define BRENNIC_ASN1DUMP_PEM_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace asn1dump {

struct PemBlock {
  std::string label;         // "CERTIFICATE", "PRIVATE KEY", ... as on the BEGIN line
  size_t fileOffset = 0;     // of the BEGIN line
  std::vector<uint8_t> der;  // the decoded contents, when ok
  bool ok = false;
  size_t errorOffset = 0;  // in the file, when not ok
  std::string error;
};

// True when a line of the bytes starts with "-----BEGIN " and the rest of that line is a label
// followed by "-----": the bytes are then read as PEM.
bool LooksLikePem(const uint8_t* data, size_t size);

// Every block from a BEGIN line to the END line of the same label after it, in file order. Text
// outside the blocks is skipped. Encapsulated header lines ("Proc-Type: ...", up to the blank
// line after them) are skipped; the rest of a block may hold only the base64 alphabet, "="
// padding at the end and white space. Anything else fails that block with the offset of the
// offending byte, as do a missing or mismatched END line and base64 that stops inside a byte.
// Linear in the size of the input.
std::vector<PemBlock> ReadPemBlocks(const uint8_t* data, size_t size);

}  // namespace asn1dump

#endif  // BRENNIC_ASN1DUMP_PEM_READER_H
