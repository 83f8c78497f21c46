// brennic_certinfo [--json | --summary] FILE...: prints the version, serial, signature
// algorithm, names, validity, key and extensions of every certificate in PEM or DER files, or
// with --summary what the certificates of all files have in common. Exit code 0 when every certificate of every file was
// read, 1 when any failed, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cert_output.h"
#include "certinfo_run.h"
#include "tool_main.h"

namespace {

const char kUsage[] =
    "usage: brennic_certinfo [--json | --summary] FILE...\n"
    "Prints every certificate of the PEM or DER files: one block each, or with --json one JSON\n"
    "object a line; with --summary their number, earliest and latest expiry, signature\n"
    "algorithms and the first certificate in full.\n";

}  // namespace

int main(int argc, char** argv) {
  tool::UseBinaryOutput();
  certinfo::Options options;
  certinfo::Summary summary;
  bool summarize = false;
  std::vector<tool::Argument> files;
  bool onlyFiles = false;
  for (const tool::Argument& arg : tool::Arguments(argc, argv)) {
    const char* a = arg.utf8.c_str();
    if (!onlyFiles && strcmp(a, "--json") == 0) {
      options.json = true;
    } else if (!onlyFiles && strcmp(a, "--summary") == 0) {
      summarize = true;
    } else if (!onlyFiles && strcmp(a, "--") == 0) {
      onlyFiles = true;
    } else if (!onlyFiles && (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)) {
      fputs(kUsage, stdout);
      return 0;
    } else if (!onlyFiles && a[0] == '-' && a[1] != '\0') {
      fprintf(stderr, "brennic_certinfo: unknown option %s\n%s", certinfo::Escaped(arg.utf8).c_str(),
              kUsage);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    fputs(kUsage, stderr);
    return 2;
  }

  if (summarize) options.summary = &summary;
  certinfo::CertificateDecoder decoder;
  bool anyFailed = false;
  size_t failed = 0;
  std::vector<std::string> names;
  std::vector<uint8_t> bytes;
  std::string out, errors;
  for (const tool::Argument& path : files) {
    out.clear();
    errors.clear();
    names.push_back(path.utf8);
    if (!tool::ReadWholeFile(path, &bytes)) {
      certinfo::AppendEscaped(path.utf8, &errors);
      errors.append(": cannot be read\n");
      anyFailed = true;
      ++failed;
    } else {
      const certinfo::FileResult r = certinfo::ProcessFile(path.utf8, bytes.data(), bytes.size(),
                                                           options, decoder, &out, &errors);
      if (r.failed != 0) anyFailed = true;
      failed += r.failed;
    }
    tool::Write(stdout, out);
    fflush(stdout);
    tool::Write(stderr, errors);
  }
  if (summarize) {
    out.clear();
    summary.Append(names, failed, &out);
    tool::Write(stdout, out);
  }
  return anyFailed ? 1 : 0;
}
