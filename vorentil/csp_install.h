// Installing a CSP package through its own setup program.
#ifndef VORENTIL_CSP_INSTALL_H_
#define VORENTIL_CSP_INSTALL_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Runs "<packageName>\Setup.exe" with the installer arguments (a log and /qb added unless given)
// and waits for it. Returns 0 when the main flow may go on (exit codes 0, 3, 4 and 1602),
// otherwise the code to end the run with; unless silent the failure has been shown.
std::uint32_t InstallCspPackage(WindowsApi& win, std::u16string packageName,
                                std::u16string installerArgs, bool silent, bool reinstall);

}  // namespace vorentil

#endif  // VORENTIL_CSP_INSTALL_H_
