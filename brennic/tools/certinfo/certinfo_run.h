// One file through the reader: its certificates found, decoded and printed, each failure
// reported on a line of its own while the rest of the file is still read.
//
// A failure line reads
//   FILE: certificate N: byte M of the file: MESSAGE      (PEM framing, base64)
//   FILE: certificate N: byte M of its DER: MESSAGE       (a certificate of a PEM block)
//   FILE: certificate N: byte M of the file: MESSAGE      (a DER file, whose DER is the file)
// with N counted from 1. A DER file may hold several certificates back to back; after a
// failure in one its remaining bytes are not read, since the next certificate's start is then
// unknown.
#ifndef BRENNIC_CERTINFO_CERTINFO_RUN_H
#define BRENNIC_CERTINFO_CERTINFO_RUN_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "cert_model.h"

namespace certinfo {

struct Options {
  bool json = false;
};

struct FileResult {
  size_t decoded = 0;
  size_t failed = 0;  // a file without any certificate counts as one failure
};

// Reads the file's bytes (already loaded), appends the output of every certificate to *out and
// a line per failure to *errors. `path` is used as given in both.
FileResult ProcessFile(const std::string& path, const uint8_t* data, size_t size,
                       const Options& options, CertificateDecoder& decoder, std::string* out,
                       std::string* errors);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERTINFO_RUN_H
