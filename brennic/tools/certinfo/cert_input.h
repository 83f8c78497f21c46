// The certificates of one file: the DER of each PEM "CERTIFICATE" block, or the file itself as
// DER when it holds no such block.
#ifndef BRENNIC_CERTINFO_CERT_INPUT_H
#define BRENNIC_CERTINFO_CERT_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace certinfo {

struct PemBlock {
  size_t fileOffset = 0;     // of the BEGIN line
  std::vector<uint8_t> der;  // the decoded contents, when ok
  bool ok = false;
  size_t errorOffset = 0;  // in the file, when not ok
  std::string error;
};

// True when the bytes hold a "-----BEGIN CERTIFICATE-----" line: they are then read as PEM.
bool LooksLikePem(const uint8_t* data, size_t size);

// Every block from a BEGIN CERTIFICATE line to the END CERTIFICATE line after it, in file
// order. Text outside the blocks (other PEM blocks, comments) is skipped. Inside a block only
// the base64 alphabet, "=" padding at the end and white space (space, tab, CR, LF) may appear;
// anything else fails that block with the offset of the offending byte, as does a block whose
// END line is missing or whose base64 stops inside a byte.
std::vector<PemBlock> ReadPemBlocks(const uint8_t* data, size_t size);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERT_INPUT_H
