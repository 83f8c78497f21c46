#include "certinfo_run.h"

#include "cert_input.h"
#include "cert_output.h"

namespace certinfo {

namespace {

void Report(const std::string& path, size_t number, size_t offset, const char* where,
            const std::string& message, std::string* errors) {
  errors->append(path);
  errors->append(": certificate ");
  errors->append(Decimal(static_cast<long long>(number)));
  errors->append(": byte ");
  errors->append(Decimal(static_cast<long long>(offset)));
  errors->append(where);
  errors->append(message);
  errors->push_back('\n');
}

void Emit(const std::string& path, size_t number, const CertificateInfo& cert,
          const Options& options, std::string* out) {
  if (options.json) {
    AppendJson(path, cert, out);
  } else {
    AppendText(path, number, cert, out);
  }
}

}  // namespace

FileResult ProcessFile(const std::string& path, const uint8_t* data, size_t size,
                       const Options& options, CertificateDecoder& decoder, std::string* out,
                       std::string* errors) {
  FileResult result;
  CertificateInfo cert;
  DerError err;
  if (LooksLikePem(data, size)) {
    size_t number = 0;
    for (const PemBlock& block : ReadPemBlocks(data, size)) {
      ++number;
      if (!block.ok) {
        Report(path, number, block.errorOffset, " of the file: ", block.error, errors);
        ++result.failed;
        continue;
      }
      DerReader in(block.der.data(), block.der.size());
      if (!decoder.Decode(in, &cert, &err)) {
        Report(path, number, err.offset, " of its DER: ", err.message, errors);
        ++result.failed;
      } else if (!in.AtEnd()) {
        Report(path, number, in.position(),
               " of its DER: ", "bytes after the end of the certificate", errors);
        ++result.failed;
      } else {
        Emit(path, number, cert, options, out);
        ++result.decoded;
      }
    }
    return result;
  }
  if (size == 0) {
    Report(path, 1, 0, " of the file: ", "empty file", errors);
    ++result.failed;
    return result;
  }
  DerReader in(data, size);
  for (size_t number = 1; !in.AtEnd(); ++number) {
    if (!decoder.Decode(in, &cert, &err)) {
      Report(path, number, err.offset, " of the file: ", err.message, errors);
      ++result.failed;
      break;
    }
    Emit(path, number, cert, options, out);
    ++result.decoded;
  }
  return result;
}

}  // namespace certinfo
