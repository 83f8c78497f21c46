// The command line of a CSP package's setup program and the meaning of its exit codes. Pure
// text work; csp_install.cpp runs it over the Windows seam.
#ifndef VORENTIL_CSP_COMMAND_H_
#define VORENTIL_CSP_COMMAND_H_

#include <cstdint>
#include <string>

#include "plugin_plan.h"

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

// The setup program's exit code turned into the step's status. 0, 3, 4 and 1602 let the run go
// on (1602: the user cancelled that package only). 3010, 3011 and 1641 are the installer's
// codes for a success that needs a restart: the run goes on and the restart is wanted, as for
// the plug-in's installer (the setup program was told not to restart, so a 1641 of its own is
// taken the same way). Every other code is a failure, passed on unchanged.
InstallerOutcome MapCspExitCode(uint32_t exitCode);

}  // namespace vorentil

#endif  // VORENTIL_CSP_COMMAND_H_
