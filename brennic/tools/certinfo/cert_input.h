// The PEM blocks of a file. Whether a file is PEM at all is decided by the caller
// (certinfo_run.h): a file that decodes as DER from its first byte is DER, whatever text it holds.
#ifndef BRENNIC_CERTINFO_CERT_INPUT_H
#define BRENNIC_CERTINFO_CERT_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace certinfo {

struct PemBlock {
  size_t fileOffset = 0;  // of the BEGIN line
  std::string label;      // the text between "-----BEGIN " and "-----"
  // A certificate block: CERTIFICATE, X509 CERTIFICATE or TRUSTED CERTIFICATE. Blocks of other
  // labels are listed (for the caller to note) but not decoded: ok stays false, error empty.
  bool certificate = false;
  // TRUSTED CERTIFICATE: the certificate is followed by its trust settings, which are not read.
  bool trusted = false;
  std::vector<uint8_t> der;  // the decoded contents, when ok
  bool ok = false;
  size_t errorOffset = 0;  // in the file, when a certificate block is not ok
  std::string error;
};

// True when the bytes hold a PEM BEGIN line ("-----BEGIN " at the start of a line, then a label
// and "-----") of any label.
bool HasPemBlock(const uint8_t* data, size_t size);

// Every PEM block in file order. BEGIN and END lines count only at the start of a line (the
// start of the data or after a line feed); text outside the blocks is skipped. Inside a
// certificate block only the base64 alphabet, "=" padding at the end and white space (space,
// tab, CR, LF) may appear; anything else fails that block with the offset of the offending
// byte, as does a block whose END line is missing or names another label, whose base64 stops
// inside a byte, or which a BEGIN line interrupts (the offset is then that BEGIN line's, and
// the block it begins is read next). Linear in the size of the data.
std::vector<PemBlock> ReadPemBlocks(const uint8_t* data, size_t size);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERT_INPUT_H
