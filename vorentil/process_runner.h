// Running a child process and naming installer logs.
#ifndef VORENTIL_PROCESS_RUNNER_H_
#define VORENTIL_PROCESS_RUNNER_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Runs `commandLine` as a child process without a window and waits for it without time limit.
// Returns the child's exit code, or the system error code when it cannot be started, waited for
// or its exit code cannot be read; the two are not told apart. The first token of the command
// line names the program, found by the system's rules for a missing application name; the child
// gets the bootstrapper's environment and current folder and inherits no handles. Process and
// thread handles are closed before it returns.
//
// A wait or exit-code read that fails is a failure with its error code (never 0): the child may
// still be running or may have failed, so its outcome is not known, and reading STILL_ACTIVE
// (259) or taking 0 would pass off an unknown outcome as the installer's.
std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine);

// The same, and *isExitCode tells whether the result is the child's exit code: false means it
// is the error code of a failed start, wait or read, which a caller judging exit codes must not
// take for one.
std::uint32_t RunProcess(WindowsApi& win, const std::u16string& commandLine, bool* isExitCode);

// Replaces *destination with the current local time as "YYYY-MM-DD-hh-mm-ss".
void MakeTimestamp(WindowsApi& win, std::u16string* destination);

// Stores "%TMP%\<name>_<timestamp>.log" in *destination and returns 0. When TMP cannot be read
// (missing, or set but empty) returns the system error code (never 0), leaves *destination
// unchanged and, unless silent, has shown message 144 with caption 129 and the error icon.
// Only the name is made: the installer that receives it writes the file.
//
// The timestamp is precise to the second, so another run (or another installer of this run)
// may have named a log the same within that second. When a file of the path already exists
// (its status can be read), the next free "<name>_<timestamp>_<n>.log" is taken, n = 2, 3, ...
// up to kMaxLogCopies; should all of those exist, the last is used. Only logs whose files exist
// by then are seen: two runs that both name their log before either installer has created it
// can still meet on one name.
constexpr unsigned kMaxLogCopies = 1000;
std::uint32_t MakeLogPath(WindowsApi& win, const std::u16string& name, bool silent,
                          std::u16string* destination);

}  // namespace vorentil

#endif  // VORENTIL_PROCESS_RUNNER_H_
