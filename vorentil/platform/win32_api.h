// The real Windows behind the seam. Only built for Windows.
#ifndef VORENTIL_PLATFORM_WIN32_API_H_
#define VORENTIL_PLATFORM_WIN32_API_H_

#include <memory>

#include "platform/windows_api.h"

namespace vorentil {

// Each method forwards to the Win32 call of the same name. The Windows Installer entries that
// came after the installer of Windows 2000 and XP (MsiOpenPackageExW, MsiSourceListSetInfoW) are
// looked up in msi.dll when first used, so that the program still starts on those systems and
// can tell the user why it will not install; where they are missing the calls return
// ERROR_CALL_NOT_IMPLEMENTED (120).
std::unique_ptr<WindowsApi> NewWin32Api();

}  // namespace vorentil

#endif  // VORENTIL_PLATFORM_WIN32_API_H_
