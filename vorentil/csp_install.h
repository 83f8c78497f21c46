// Installing a CSP package ("csp" or "ucsp") through its own setup program.
#ifndef VORENTIL_CSP_INSTALL_H_
#define VORENTIL_CSP_INSTALL_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Runs "<packageName>\Setup.exe -args "<installerArgs>" -noreboot[ -silent][ -reinstall]",
// relative to the current folder, and waits for it. Unless the installer arguments already name
// a log ("/l" or "/L" anywhere, case-sensitive), a verbose log "%TMP%\<packageName>_<time>.log"
// is put in front of them; then "/qb " unless they hold "/q".
//
// Returns 0 when the main flow may go on (exit codes 0, 3, 4 and 1602, and 3010, 3011 and 1641,
// which also set the reboot flag: the restart is then offered at the end of the run like one
// the plug-in's installer asked for), otherwise the code to end the run with: the setup
// program's exit code, the error code of a failed start, or the error of an unreadable TMP
// (message 144 has then been shown unless silent). Unless silent, a failure of the setup program
// shows message 105 with the code and, when the log exists, "Install log: <path>"; its caption
// is message 129 "Ошибка", as for the other step errors.
//
// A setup program that cannot be started, waited for or whose exit code cannot be read is
// always a failure, even when the error code is 3 (path not found, the usual code of a missing
// subfolder) or 4, which as exit codes would mean success: a CSP that was never installed must
// not let the run report success.
std::uint32_t InstallCspPackage(WindowsApi& win, std::u16string packageName,
                                std::u16string installerArgs, bool silent, bool reinstall);

}  // namespace vorentil

#endif  // VORENTIL_CSP_INSTALL_H_
