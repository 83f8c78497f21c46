/*
 * Turns the process's arguments into Argument values, reads a named file whole into a byte vector,
 * and writes bytes out unchanged. On Windows the arguments come from the wide command line, not
 * argv, so any file name survives. ReadWholeFile then opens by the wide form there and by the
 * UTF-8 form elsewhere.
 */
#include "tool_main.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace tool {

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
    // This first call only measures. Its length counts the terminating null, so an empty argument
    // gives 1 and leaves utf8 empty.
    const int len = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    if (len > 1) {
      a.utf8.resize(static_cast<size_t>(len));
      WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, &a.utf8[0], len, nullptr, nullptr);
      // Drops the null the conversion wrote: for "ab", len is 3 and utf8 ends with 2 bytes.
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

void UseBinaryOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace tool
