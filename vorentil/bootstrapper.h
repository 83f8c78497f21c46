// The whole run of the bootstrapper, from the command line to the exit code.
#ifndef VORENTIL_BOOTSTRAPPER_H_
#define VORENTIL_BOOTSTRAPPER_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Process exit codes besides 0 and the failing step's own code.
constexpr std::uint32_t kExitNotAdmin = 1;
constexpr std::uint32_t kExitRebootFailed = 7;

// The body of wWinMain: `instance` is the module that holds the dialog, `commandTail` the
// command line after the program name (only its emptiness matters: the options are read from
// the full command line). Returns the process exit code. Help and the dialog's Cancel end the
// process through win.ExitProcess(0) instead of returning.
std::uint32_t RunBootstrapper(WindowsApi& win, ModuleHandle instance,
                              const std::u16string& commandTail);

}  // namespace vorentil

#endif  // VORENTIL_BOOTSTRAPPER_H_
