// The reboot flag (HKCU\Software\NeedBstrReboot in the 32-bit registry view; the key's existence
// is the flag) and the restart itself.
#ifndef VORENTIL_REBOOT_H_
#define VORENTIL_REBOOT_H_

#include <cstdint>

#include "platform/windows_api.h"

namespace vorentil {

// The flag key under HKEY_CURRENT_USER. install.cmd (dist/) reads the same key.
inline constexpr char16_t kRebootFlagSubKey[] = u"Software\\NeedBstrReboot";

// Creates the flag key. A failure is not reported: the run then ends without a restart offer.
void SetRebootPending(WindowsApi& win);

// True when the flag key exists and can be opened for reading.
bool IsRebootPending(WindowsApi& win);

// Deletes the flag key; returns 0 or the registry error code.
std::uint32_t ClearRebootPending(WindowsApi& win);

// Enables the shutdown privilege and asks for a forced restart. True when the restart was
// started; false when the token, the privilege or the request fails.
bool RebootSystem(WindowsApi& win);

}  // namespace vorentil

#endif  // VORENTIL_REBOOT_H_
