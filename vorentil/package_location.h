// Finding the installer packages: the platform variant that fits the machine, and the first file
// that matches a pattern in the immediate subfolders of the current folder. Neither shows a
// message; the callers report a failed search in their own words.
#ifndef VORENTIL_PACKAGE_LOCATION_H_
#define VORENTIL_PACKAGE_LOCATION_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// "*x64*" when this 32-bit program runs on 64-bit Windows (IsWow64Process answers TRUE), else
// "*win32*", also when the entry is missing (older Windows) or the call fails.
//
// The IsWow64Process entry is looked up in "kernel32" once per process and kept (present or
// absent); only when kernel32's handle cannot be had is the lookup tried again next time.
std::u16string GetPlatformPattern(WindowsApi& win);

// Forgets the IsWow64Process lookup. The cache lives for the process; tests that start a new
// simulated machine call this first.
void ResetPlatformPatternCache();

// Searches the immediate subfolders of the current folder, in the order the file system
// enumerates them, for a file matching `pattern` (the file system's own "*" and "?" matching).
// Subfolders whose names begin with "." are skipped, as are the files of the current folder
// itself and deeper folders. The first subfolder holding a match wins, and within it the first
// entry FindFirstFileW returns, whatever its attributes.
//
// Returns 0 and stores "<current folder>\<subfolder>\<match>" in *path; kErrorNoData (232) when
// no subfolder holds a match or the current folder cannot be enumerated; otherwise the system
// error code of a failed current-folder query. *path is written only on success.
//
// A current folder longer than MAX_PATH is read in full with a buffer of the size the system
// asks for, so the path returned is always the real one (never a cut or unfilled buffer).
std::uint32_t FindPackageFile(WindowsApi& win, const std::u16string& pattern, std::u16string* path);

}  // namespace vorentil

#endif  // VORENTIL_PACKAGE_LOCATION_H_
