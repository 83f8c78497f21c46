// The command line of a CSP package's setup program and the meaning of its exit codes. Pure
// text work; csp_install.cpp runs it over the Windows seam.
#ifndef VORENTIL_CSP_COMMAND_H_
#define VORENTIL_CSP_COMMAND_H_

#include <cstdint>
#include <string>

namespace vorentil {

// "/Lv! \"\"\"<log path>\"\"\" " in front of the installer arguments. The setup program hands
// the arguments on inside one quoted value, hence the tripled quotes around the path.
std::u16string AddCspLogPiece(const std::u16string& installerArgs, const std::u16string& logPath);

// "/qb " in front of the installer arguments unless they already hold "/q" (case-sensitive).
std::u16string AddCspQuietPiece(const std::u16string& installerArgs);

// "<name>\\Setup.exe -args \"<installerArgs>\" -noreboot[ -silent][ -reinstall]". The program
// path is relative to the current folder; the installer arguments go in unchanged.
std::u16string CspSetupCommandLine(const std::u16string& packageName,
                                   const std::u16string& installerArgs, bool silent,
                                   bool reinstall);

// 0, 3, 4 and 1602 are the setup program's ways of saying the run may go on (1602: the user
// cancelled that package only).
bool IsCspSuccessExitCode(uint32_t exitCode);

}  // namespace vorentil

#endif  // VORENTIL_CSP_COMMAND_H_
