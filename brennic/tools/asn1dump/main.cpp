// brennic_asn1dump [--ber] [--json] [-i] FILE...   lists every element of PEM or DER files
// brennic_asn1dump [--ber] --reencode FILE...     writes their DER re-encoding to standard output
// Exit code 0 when every input was read, 1 when any was refused or could not be read, 2 for a
// usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dump_run.h"
#include "element_text.h"
#include "tool_main.h"

namespace {

const char kUsage[] =
    "usage: brennic_asn1dump [--ber] [--json] [-i] FILE...\n"
    "       brennic_asn1dump [--ber] --reencode FILE...\n"
    "Lists every element of the PEM (any block type) or DER files: offset, depth, header length,\n"
    "length, form, tag and the value of primitives; with -i the tags indented by depth; with\n"
    "--json one JSON object an element. --reencode writes the DER encoding of what was read.\n"
    "Input is read as DER unless --ber is given.\n";

}  // namespace

int main(int argc, char** argv) {
  tool::UseBinaryOutput();  // DER goes out unchanged
  asn1dump::Options options;
  std::vector<tool::Argument> files;
  bool onlyFiles = false;
  for (const tool::Argument& arg : tool::Arguments(argc, argv)) {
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
  for (const tool::Argument& path : files) {
    out.clear();
    errors.clear();
    errno = 0;
    if (!tool::ReadWholeFile(path, &bytes)) {
      errors.append(asn1dump::Escaped(path.utf8)).append(": cannot be read");
      if (errno != 0) errors.append(": ").append(strerror(errno));
      errors.push_back('\n');
      anyFailed = true;
    } else {
      const asn1dump::FileResult r = asn1dump::ProcessFile(
          path.utf8, bytes.data(), bytes.size(), options, files.size() > 1, &out, &errors);
      if (r.failed != 0) anyFailed = true;
    }
    tool::Write(stdout, out);
    fflush(stdout);
    tool::Write(stderr, errors);
  }
  return anyFailed ? 1 : 0;
}
