// What the tools' programs share: their command-line arguments as UTF-8 (and, on Windows, as the
// wide text they came as), whole files read by those names, and output written as bytes.
#ifndef BRENNIC_TOOLS_COMMON_TOOL_MAIN_H
#define BRENNIC_TOOLS_COMMON_TOOL_MAIN_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tool {

// A command-line argument as UTF-8 and, on Windows, as the wide text it came as, so that any
// file name can be opened and is printed the same on every platform.
struct Argument {
  std::string utf8;
#ifdef _WIN32
  std::wstring wide;
#endif
};

// The arguments after the program's name.
std::vector<Argument> Arguments(int argc, char** argv);

// The whole file named by the argument; false when it cannot be opened or read.
bool ReadWholeFile(const Argument& path, std::vector<uint8_t>* bytes);

// Writes the text as it stands.
void Write(FILE* f, const std::string& s);

// Standard output and error take bytes as they are, on Windows too ("\n" stays "\n").
void UseBinaryOutput();

}  // namespace tool

#endif  // BRENNIC_TOOLS_COMMON_TOOL_MAIN_H
