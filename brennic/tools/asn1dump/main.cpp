// brennic_asn1dump [--ber] [--json] [-i] FILE...   lists every element of PEM or DER files
// brennic_asn1dump [--ber] --reencode FILE...     writes their DER re-encoding to standard output
// Exit code 0 when every input was read, 1 when any was refused or could not be read, 2 for a
// usage error.
#include <cerrno>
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

#include "dump_run.h"
#include "element_text.h"

namespace {

const char kUsage[] =
    "usage: brennic_asn1dump [--ber] [--json] [-i] FILE...\n"
    "       brennic_asn1dump [--ber] --reencode FILE...\n"
    "Lists every element of the PEM (any block type) or DER files: offset, depth, header length,\n"
    "length, form, tag and the value of primitives; with -i the tags indented by depth; with\n"
    "--json one JSON object an element. --reencode writes the DER encoding of what was read.\n"
    "Input is read as DER unless --ber is given.\n";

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
  // The same bytes as on every other platform: "\n" stays "\n", and DER goes out unchanged.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  asn1dump::Options options;
  std::vector<Argument> files;
  bool onlyFiles = false;
  for (const Argument& arg : Arguments(argc, argv)) {
    const char* a = arg.utf8.c_str();
    if (!onlyFiles && strcmp(a, "--ber") == 0) {
      options.ber = true;
    } else if (!onlyFiles && strcmp(a, "--json") == 0) {
      options.json = true;
    } else if (!onlyFiles && (strcmp(a, "-i") == 0 || strcmp(a, "--indent") == 0)) {
      options.indent = true;
    } else if (!onlyFiles && strcmp(a, "--reencode") == 0) {
      options.reencode = true;
    } else if (!onlyFiles && strcmp(a, "--") == 0) {
      onlyFiles = true;
    } else if (!onlyFiles && (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)) {
      fputs(kUsage, stdout);
      return 0;
    } else if (!onlyFiles && a[0] == '-' && a[1] != '\0') {
      fprintf(stderr, "brennic_asn1dump: unknown option %s\n%s", asn1dump::Escaped(a).c_str(),
              kUsage);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty() || (options.reencode && (options.json || options.indent))) {
    fputs(kUsage, stderr);
    return 2;
  }

  bool anyFailed = false;
  std::vector<uint8_t> bytes;
  std::string out, errors;
  for (const Argument& path : files) {
    out.clear();
    errors.clear();
    errno = 0;
    if (!ReadWholeFile(path, &bytes)) {
      errors.append(asn1dump::Escaped(path.utf8)).append(": cannot be read");
      if (errno != 0) errors.append(": ").append(strerror(errno));
      errors.push_back('\n');
      anyFailed = true;
    } else {
      const asn1dump::FileResult r = asn1dump::ProcessFile(
          path.utf8, bytes.data(), bytes.size(), options, files.size() > 1, &out, &errors);
      if (r.failed != 0) anyFailed = true;
    }
    Write(stdout, out);
    fflush(stdout);
    Write(stderr, errors);
  }
  return anyFailed ? 1 : 0;
}
