/*
 * Reads one file's bytes as DER or PEM, decodes each certificate with the shared
 * CertificateDecoder, and passes each decoded one to Emit, which sends it to the Summary, JSON or
 * text. Every failure or skipped block adds one line to *errors. FileResult counts decoded, failed
 * and noted items, and each of those counts matches the lines written. A Summary receives Add for
 * each certificate across all files, then one Append call at the end.
 */
#include "certinfo_run.h"

#include <algorithm>

#include "cert_input.h"
#include "cert_output.h"

namespace certinfo {

namespace {

// `where` supplies both the separator and what the offset counts from (" of the file: " or " of
// its DER: "). The result is "FILE: certificate N: byte M of ...: MESSAGE" on one line.
void Report(const std::string& path, size_t number, size_t offset, const char* where,
            const std::string& message, std::string* errors) {
  AppendEscaped(path, errors);
  errors->append(": certificate ");
  errors->append(Decimal(static_cast<long long>(number)));
  errors->append(": byte ");
  errors->append(Decimal(static_cast<long long>(offset)));
  errors->append(where);
  AppendEscaped(message, errors);
  errors->push_back('\n');
}

// When a summary is set, nothing goes to *out; the certificate only updates the summary.
void Emit(const std::string& path, size_t number, const CertificateInfo& cert,
          const Options& options, std::string* out) {
  if (options.summary) {
    options.summary->Add(path, number, cert);
  } else if (options.json) {
    AppendJson(path, cert, out);
  } else {
    AppendText(path, number, cert, out);
  }
}

// `number` counts certificate blocks only. Blocks with other labels get a note and no number.
// `cert` and `err` are reused for each block.
FileResult ProcessPem(const std::string& path, const uint8_t* data, size_t size,
                      const Options& options, CertificateDecoder& decoder, std::string* out,
                      std::string* errors) {
  FileResult result;
  CertificateInfo cert;
  DecodeError err;
  size_t number = 0;
  for (const PemBlock& block : ReadPemBlocks(data, size)) {
    if (!block.certificate) {
      AppendEscaped(path, errors);
      errors->append(": byte ");
      errors->append(Decimal(static_cast<long long>(block.fileOffset)));
      errors->append(" of the file: skipped a PEM block of type \"");
      AppendEscaped(block.label, errors);
      errors->append("\"\n");
      ++result.notes;
      continue;
    }
    ++number;
    if (!block.ok) {
      Report(path, number, block.errorOffset, " of the file: ", block.error, errors);
      ++result.failed;
      continue;
    }
    size_t end = 0;
    if (!decoder.Decode(block.der.data(), block.der.size(), 0, &end, &cert, &err)) {
      Report(path, number, err.offset, " of its DER: ", err.message, errors);
      ++result.failed;
    } else if (end != block.der.size() && !block.trusted) {
      Report(path, number, end,
             " of its DER: ", "bytes after the end of the certificate", errors);
      ++result.failed;
    } else {
      Emit(path, number, cert, options, out);
      ++result.decoded;
    }
  }
  // Reached when no block was a certificate, even if notes were written. It counts as one failure,
  // numbered 1 at byte 0.
  if (number == 0) {
    Report(path, 1, 0, " of the file: ", "no certificate block in the PEM file", errors);
    ++result.failed;
  }
  return result;
}

}  // namespace

FileResult ProcessFile(const std::string& path, const uint8_t* data, size_t size,
                       const Options& options, CertificateDecoder& decoder, std::string* out,
                       std::string* errors) {
  FileResult result;
  if (size == 0) {
    Report(path, 1, 0, " of the file: ", "empty file", errors);
    ++result.failed;
    return result;
  }
  CertificateInfo cert;
  DecodeError err;
  size_t at = 0;
  // The first decode from byte 0 decides the format. Only when it fails is PEM tried, and only if
  // a BEGIN line is present. Otherwise the DER fault is reported.
  if (!decoder.Decode(data, size, 0, &at, &cert, &err)) {
    if (HasPemBlock(data, size)) {
      return ProcessPem(path, data, size, options, decoder, out, errors);
    }
    Report(path, 1, err.offset, " of the file: ", err.message, errors);
    ++result.failed;
    return result;
  }
  Emit(path, 1, cert, options, out);
  ++result.decoded;
  // Decode moves `at` to the end of each certificate. Example: two 500-byte certificates in 1000
  // bytes end at 500, then 1000, and the loop stops. After a failure the loop breaks, because the
  // next start is unknown.
  for (size_t number = 2; at < size; ++number) {
    if (!decoder.Decode(data, size, at, &at, &cert, &err)) {
      Report(path, number, err.offset, " of the file: ", err.message, errors);
      ++result.failed;
      break;
    }
    Emit(path, number, cert, options, out);
    ++result.decoded;
  }
  return result;
}

// The label is the first subject attribute with OID 2.5.4.3. If there is none, all subject texts
// are joined by "/".
void Summary::Add(const std::string& file, size_t number, const CertificateInfo& cert) {
  Expiry e;
  e.epoch = cert.notAfterEpoch;
  e.stored = cert.notAfter;
  for (const NameAttribute& a : cert.subject) {
    if (a.oid == "2.5.4.3") {
      e.name = a.text;
      break;
    }
  }
  if (e.name.empty()) {
    for (size_t i = 0; i < cert.subject.size(); ++i) {
      if (i) e.name.push_back('/');
      e.name += cert.subject[i].text;
    }
  }
  // The first certificate sets both extremes and is rendered once into first_. The strict
  // comparisons below keep the earlier certificate on a tie.
  if (count_ == 0) {
    earliest_ = e;
    latest_ = e;
    AppendText(file, number, cert, &first_);
  } else if (e.epoch < earliest_.epoch) {
    earliest_ = e;
  } else if (e.epoch > latest_.epoch) {
    latest_ = e;
  }
  ++algorithms_[cert.signature];
  ++count_;
}

namespace {

void AppendExpiry(const char* label, const std::string& stored, long long epoch,
                  const std::string& name, std::string* out) {
  std::string when = IsoTime(epoch);  // "YYYY-MM-DDTHH:MM:SSZ"
  std::replace(when.begin(), when.end(), 'T', ' ');
  when.pop_back();
  out->append(label);
  out->append(when);
  out->append(" UTC  ");
  AppendEscaped(stored, out);
  out->append(" (");
  AppendEscaped(name, out);
  out->append(")\n");
}

}  // namespace

// The heading names a single file by its escaped name; several files are given only as a count.
void Summary::Append(const std::vector<std::string>& files, size_t failed,
                     std::string* out) const {
  std::string where;
  if (files.size() == 1) {
    AppendEscaped(files[0], &where);
  } else {
    where = Decimal(static_cast<long long>(files.size())) + " files";
  }
  if (count_ == 0) {
    out->append("no certificate read from ");
    out->append(where);
    out->push_back('\n');
    return;
  }
  out->append(Decimal(static_cast<long long>(count_)));
  out->append(count_ == 1 ? " certificate in " : " certificates in ");
  out->append(where);
  if (failed) {
    out->append(" (");
    out->append(Decimal(static_cast<long long>(failed)));
    out->append(" not read)");
  }
  out->push_back('\n');
  AppendExpiry("earliest expiry: ", earliest_.stored, earliest_.epoch, earliest_.name, out);
  AppendExpiry("latest expiry:   ", latest_.stored, latest_.epoch, latest_.name, out);
  out->append("signature algorithms:\n");
  // The map yields the algorithms in dotted-OID string order. The stable sort by descending count
  // keeps that order among equal counts.
  std::vector<std::pair<std::string, size_t>> byCount(algorithms_.begin(), algorithms_.end());
  std::stable_sort(byCount.begin(), byCount.end(),
                   [](const std::pair<std::string, size_t>& a,
                      const std::pair<std::string, size_t>& b) { return a.second > b.second; });
  for (const auto& a : byCount) {
    std::string n = Decimal(static_cast<long long>(a.second));
    out->append("  ");
    // Counts are right-aligned in four columns, so 7 becomes "   7". Counts of five or more digits
    // are not padded.
    if (n.size() < 4) out->append(4 - n.size(), ' ');
    out->append(n);
    out->append("  ");
    out->append(a.first);
    if (const char* name = OidName(a.first)) {
      out->push_back(' ');
      out->append(name);
    }
    out->push_back('\n');
  }
  out->append("the first certificate in full:\n");
  // The text block ends with "\n\n"; dropping one character leaves it ending on a single newline.
  out->append(first_, 0, first_.size() - 1);  // without the empty line that ends the block
}

}  // namespace certinfo
