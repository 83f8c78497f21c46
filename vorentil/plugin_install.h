// Installing the browser plug-in from its Windows Installer package.
#ifndef VORENTIL_PLUGIN_INSTALL_H_
#define VORENTIL_PLUGIN_INSTALL_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Installs, upgrades or reinstalls the plug-in with msiexec. Returns 0 on success (also when
// nothing needed installing, or when the installer asked for a reboot: the reboot flag is then
// set), 1602 when the user declined or cancelled, otherwise the failure code. When it chose the
// installer log itself it stores the log's path in *logPath; otherwise *logPath is untouched.
std::uint32_t InstallPlugin(WindowsApi& win, std::u16string extraArgs, bool silent,
                            std::u16string* logPath, bool reinstall);

}  // namespace vorentil

#endif  // VORENTIL_PLUGIN_INSTALL_H_
