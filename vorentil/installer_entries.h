// The Windows Installer entries that came after the installer of Windows 2000 and XP. They are
// looked up in msi.dll when used, so that the program still starts on those systems and can tell
// the user why it will not install.
#ifndef VORENTIL_INSTALLER_ENTRIES_H_
#define VORENTIL_INSTALLER_ENTRIES_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// MsiOpenPackageExW of msi.dll (taken from the process when loaded, else loaded). Returns the
// entry's result, or ERROR_CALL_NOT_IMPLEMENTED (120) when msi.dll or the entry is missing;
// *handle is written only on success.
//
// A package path of MAX_PATH (260) characters or more is refused with
// ERROR_FILENAME_EXCED_RANGE (206) before msi.dll sees it: the installer keeps package paths in
// MAX_PATH buffers, and one implementation (Wine's) copies a longer path over its stack and
// brings this whole program down instead of failing the call.
std::uint32_t OpenPackage(WindowsApi& win, const std::u16string& packagePath, std::uint32_t options,
                          MsiHandle* handle);

// MsiSourceListSetInfoW of msi.dll, found the same way; 120 when it is missing.
std::uint32_t SetSourceListInfo(WindowsApi& win, const std::u16string& product,
                                const char16_t* userSid, std::uint32_t context,
                                std::uint32_t options, const std::u16string& property,
                                const std::u16string& value);

}  // namespace vorentil

#endif  // VORENTIL_INSTALLER_ENTRIES_H_
