// One file through the reader: its certificates found, decoded and printed, each failure
// reported on a line of its own while the rest of the file is still read.
//
// DER or PEM: a file whose bytes decode as a certificate from the first byte on is DER (one or
// more certificates back to back), whatever text it holds further on. Otherwise it is PEM when
// it has a BEGIN line at the start of a line, and else DER again, with the DER fault reported.
// PEM blocks labelled CERTIFICATE, X509 CERTIFICATE and TRUSTED CERTIFICATE are read (of the
// last, the certificate; the trust settings after it are not); blocks of other labels are
// skipped with a note
//   FILE: byte M of the file: skipped a PEM block of type "LABEL"
// which does not count as a failure. A PEM file without any certificate block fails.
//
// A failure line reads
//   FILE: certificate N: byte M of the file: MESSAGE      (PEM framing, base64)
//   FILE: certificate N: byte M of its DER: MESSAGE       (a certificate of a PEM block)
//   FILE: certificate N: byte M of the file: MESSAGE      (a DER file, whose DER is the file)
// with N counted from 1. A DER file may hold several certificates back to back; after a
// failure in one its remaining bytes are not read, since the next certificate's start is then
// unknown. The file name and the message are written through AppendEscaped (cert_output.h), so
// each report stays one line and cannot drive the terminal.
#ifndef BRENNIC_CERTINFO_CERTINFO_RUN_H
#define BRENNIC_CERTINFO_CERTINFO_RUN_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cert_model.h"

namespace certinfo {

// What --summary prints: the number of certificates, the earliest and the latest expiry (the
// first certificate of the earliest or latest in reading order wins a tie), the signature
// algorithms by count (most first, then by dotted OID) with their names, and the first
// certificate in full.
class Summary {
 public:
  void Add(const std::string& file, size_t number, const CertificateInfo& cert);
  // `files`: the files read, named in the first line; `failed`: failures reported.
  void Append(const std::vector<std::string>& files, size_t failed, std::string* out) const;

 private:
  struct Expiry {
    long long epoch = 0;
    std::string stored;
    std::string name;  // the subject's first CN, else all its texts joined by "/"
  };
  size_t count_ = 0;
  Expiry earliest_, latest_;
  std::map<std::string, size_t> algorithms_;
  std::string first_;
};

struct Options {
  bool json = false;
  Summary* summary = nullptr;  // when set, certificates go to it instead of the output
};

struct FileResult {
  size_t decoded = 0;
  size_t failed = 0;  // a file without any certificate counts as one failure
  size_t notes = 0;   // skipped PEM blocks; each has a line in *errors too
};

// Reads the file's bytes (already loaded), appends the output of every certificate to *out and
// a line per failure or note to *errors. `path` is used as given in both (escaped).
FileResult ProcessFile(const std::string& path, const uint8_t* data, size_t size,
                       const Options& options, CertificateDecoder& decoder, std::string* out,
                       std::string* errors);

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_CERTINFO_RUN_H
