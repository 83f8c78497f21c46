// The whole run of the bootstrapper, from the command line to the exit code.
#ifndef VORENTIL_BOOTSTRAPPER_H_
#define VORENTIL_BOOTSTRAPPER_H_

#include <cstdint>
#include <functional>
#include <string>

#include "csp_install.h"
#include "platform/windows_api.h"
#include "plugin_install.h"

namespace vorentil {

// Process exit codes besides 0 and the failing step's own code.
constexpr std::uint32_t kExitNotAdmin = 1;
constexpr std::uint32_t kExitRebootFailed = 7;

// The installation steps the flow runs, with the contracts of InstallCspPackage and
// InstallPlugin. The program uses those two; tests put their own in to drive the flow.
struct InstallSteps {
  std::function<std::uint32_t(WindowsApi& win, std::u16string packageName,
                              std::u16string installerArgs, bool silent, bool reinstall)>
      installCspPackage = InstallCspPackage;
  std::function<std::uint32_t(WindowsApi& win, std::u16string extraArgs, bool silent,
                              std::u16string* logPath, bool reinstall)>
      installPlugin = InstallPlugin;
};

// The body of wWinMain: `instance` is the module that holds the dialog, `commandTail` the
// command line after the program name (only its emptiness matters: the options are read from
// the full command line). Returns the process exit code: 1639 for a command line that cannot
// be used (see ParseCommandLine). A help request and the dialog's Cancel end the process through
// win.ExitProcess(0) instead of returning.
std::uint32_t RunBootstrapper(WindowsApi& win, ModuleHandle instance,
                              const std::u16string& commandTail,
                              const InstallSteps& steps = InstallSteps{});

}  // namespace vorentil

#endif  // VORENTIL_BOOTSTRAPPER_H_
