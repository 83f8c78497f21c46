// brennic_certinfo [--json | --summary] FILE...: prints the version, serial, signature
// algorithm, names, validity, key and extensions of every certificate in PEM or DER files, or
// with --summary what the certificates of all files have in common. Exit code 0 when every certificate of every file was
// read, 1 when any failed, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

#include "cert_output.h"
#include "certinfo_run.h"

namespace {

const char kUsage[] =
    "usage: brennic_certinfo [--json | --summary] FILE...\n"
    "Prints every certificate of the PEM or DER files: one block each, or with --json one JSON\n"
    "object a line; with --summary their number, earliest and latest expiry, signature\n"
    "algorithms and the first certificate in full.\n";

// A command-line argument as UTF-8 and, on Windows, as the wide text it came as, so that any
// file name can be opened and is printed the same on every platform.
struct Argument {
  std::string utf8;
#ifdef _WIN32
  std::wstring wide;
#endif
};

std::vector<Argument> Arguments(int argc, char** argv) {
  std::vector<Argument> args;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int n = 0;
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &n);
  for (int i = 1; wargv && i < n; ++i) {
    Argument a;
    a.wide = wargv[i];
    const int len = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    if (len > 1) {
      a.utf8.resize(static_cast<size_t>(len));
      WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, &a.utf8[0], len, nullptr, nullptr);
      a.utf8.resize(static_cast<size_t>(len - 1));
    }
    args.push_back(a);
  }
  LocalFree(wargv);
#else
  for (int i = 1; i < argc; ++i) args.push_back(Argument{argv[i]});
#endif
  return args;
}

bool ReadWholeFile(const Argument& path, std::vector<uint8_t>* bytes) {
#ifdef _WIN32
  FILE* f = _wfopen(path.wide.c_str(), L"rb");
#else
  FILE* f = fopen(path.utf8.c_str(), "rb");
#endif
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
  certinfo::Summary summary;
  bool summarize = false;
  std::vector<Argument> files;
  bool onlyFiles = false;
  for (const Argument& arg : Arguments(argc, argv)) {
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
  for (const Argument& path : files) {
    out.clear();
    errors.clear();
    names.push_back(path.utf8);
    if (!ReadWholeFile(path, &bytes)) {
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
    Write(stdout, out);
    fflush(stdout);
    Write(stderr, errors);
  }
  if (summarize) {
    out.clear();
    summary.Append(names, failed, &out);
    Write(stdout, out);
  }
  return anyFailed ? 1 : 0;
}
