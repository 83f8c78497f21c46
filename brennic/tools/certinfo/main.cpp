// brennic_certinfo FILE...: prints the serial, signature algorithm, names, validity and key size
// of every certificate in PEM or DER files. Exit code 0 when every certificate of every file was
// read, 1 when any failed, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "certinfo_run.h"

namespace {

const char kUsage[] =
    "usage: brennic_certinfo [--json] FILE...\n"
    "Prints every certificate of the PEM or DER files: one block each, or with --json one JSON\n"
    "object a line.\n";

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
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

void Write(FILE* f, const std::string& s) {
  if (!s.empty()) fwrite(s.data(), 1, s.size(), f);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on every other platform: "\n" stays "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  certinfo::Options options;
  std::vector<const char*> files;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!onlyFiles && strcmp(a, "--json") == 0) {
      options.json = true;
    } else if (!onlyFiles && strcmp(a, "--") == 0) {
      onlyFiles = true;
    } else if (!onlyFiles && (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)) {
      fputs(kUsage, stdout);
      return 0;
    } else if (!onlyFiles && a[0] == '-' && a[1] != '\0') {
      fprintf(stderr, "brennic_certinfo: unknown option %s\n%s", a, kUsage);
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    fputs(kUsage, stderr);
    return 2;
  }

  certinfo::CertificateDecoder decoder;
  bool anyFailed = false;
  std::vector<uint8_t> bytes;
  std::string out, errors;
  for (const char* path : files) {
    out.clear();
    errors.clear();
    if (!ReadWholeFile(path, &bytes)) {
      errors.append(path).append(": cannot be read\n");
      anyFailed = true;
    } else {
      const certinfo::FileResult r =
          certinfo::ProcessFile(path, bytes.data(), bytes.size(), options, decoder, &out, &errors);
      if (r.failed != 0) anyFailed = true;
    }
    Write(stdout, out);
    fflush(stdout);
    Write(stderr, errors);
  }
  return anyFailed ? 1 : 0;
}
