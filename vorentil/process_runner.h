// Running a child process and naming installer logs.
#ifndef VORENTIL_PROCESS_RUNNER_H_
#define VORENTIL_PROCESS_RUNNER_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Runs `commandLine` as a child process without a window and waits for it without time limit.
// Returns the child's exit code, or the system error code when it cannot be started.
std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine);

// Replaces *destination with the current local time as "YYYY-MM-DD-hh-mm-ss".
void MakeTimestamp(WindowsApi& win, std::u16string* destination);

// Stores "%TMP%\<name>_<timestamp>.log" in *destination and returns 0, or returns the system
// error code (after message 144 unless silent) and leaves *destination unchanged.
std::uint32_t MakeLogPath(WindowsApi& win, const std::u16string& name, bool silent,
                          std::u16string* destination);

}  // namespace vorentil

#endif  // VORENTIL_PROCESS_RUNNER_H_
