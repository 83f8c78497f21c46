// The real Windows behind the seam. Only built for Windows.
#ifndef VORENTIL_PLATFORM_WIN32_API_H_
#define VORENTIL_PLATFORM_WIN32_API_H_

#include <memory>

#include "platform/windows_api.h"

namespace vorentil {

// Each method forwards to the Win32 call of the same name; the Call... methods call through the
// address they are given.
std::unique_ptr<WindowsApi> NewWin32Api();

}  // namespace vorentil

#endif  // VORENTIL_PLATFORM_WIN32_API_H_
