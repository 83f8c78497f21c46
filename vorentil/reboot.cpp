#include "reboot.h"

#include <string>

namespace vorentil {
namespace {

const std::u16string kFlagKey = kRebootFlagSubKey;
constexpr std::uint32_t kWriteAccess =
    win::kKeyRead | win::kKeyWow64_32Key | win::kKeyCreateSubKey | win::kKeySetValue;
constexpr std::uint32_t kReadAccess = win::kKeyRead | win::kKeyWow64_32Key;

}  // namespace

void SetRebootPending(WindowsApi& win) {
  RegKey key = RegKey::kNone;
  if (win.RegCreateKeyExW(RegKey::kCurrentUser, kFlagKey, win::kRegOptionNonVolatile, kWriteAccess,
                          &key, nullptr) == 0) {
    win.RegCloseKey(key);
  }
}

bool IsRebootPending(WindowsApi& win) {
  RegKey key = RegKey::kNone;
  if (win.RegOpenKeyExW(RegKey::kCurrentUser, kFlagKey, 0, kReadAccess, &key) != 0) return false;
  win.RegCloseKey(key);
  return true;
}

std::uint32_t ClearRebootPending(WindowsApi& win) {
  RegKey software = RegKey::kNone;
  const std::int32_t opened =
      win.RegOpenKeyExW(RegKey::kCurrentUser, u"Software", 0, kWriteAccess, &software);
  if (opened != 0) return static_cast<std::uint32_t>(opened);

  // RegDeleteKeyExW is taken only from the API set module when something else has loaded it;
  // otherwise the plain RegDeleteKeyW of advapi32, which every Windows has.
  ProcAddress deleteEx = ProcAddress::kNone;
  ProcAddress deletePlain = ProcAddress::kNone;
  const ModuleHandle apiSet = win.GetModuleHandleW(u"API-MS-Win-Core-LocalRegistry-L1-1-0.dll");
  if (apiSet != ModuleHandle::kNone) {
    deleteEx = win.GetProcAddress(apiSet, "RegDeleteKeyExW");
  } else {
    const ModuleHandle advapi = win.LoadLibraryW(u"advapi32.dll");
    if (advapi != ModuleHandle::kNone) deletePlain = win.GetProcAddress(advapi, "RegDeleteKeyW");
  }

  std::uint32_t result;
  if (deleteEx != ProcAddress::kNone) {
    result = static_cast<std::uint32_t>(
        win.CallRegDeleteKeyExW(deleteEx, software, u"NeedBstrReboot", 0, 0));
  } else if (deletePlain != ProcAddress::kNone) {
    result =
        static_cast<std::uint32_t>(win.CallRegDeleteKeyW(deletePlain, software, u"NeedBstrReboot"));
  } else {
    result = win.GetLastError();
  }
  win.RegCloseKey(software);
  return result;
}

bool RebootSystem(WindowsApi& win) {
  KernelHandle token = KernelHandle::kNone;
  if (!win.OpenProcessToken(win.GetCurrentProcess(), win::kTokenAdjustPrivileges | win::kTokenQuery,
                            &token)) {
    return false;
  }
  Luid shutdown;
  // Without the privilege's identifier there is nothing to enable; the restart would only fail.
  if (!win.LookupPrivilegeValueW(nullptr, u"SeShutdownPrivilege", &shutdown)) {
    win.CloseHandle(token);
    return false;
  }
  win.AdjustTokenPrivileges(token, false, shutdown, win::kSePrivilegeEnabled);
  // The call succeeds even when the privilege is not held; only the last error tells.
  const std::uint32_t adjusted = win.GetLastError();
  win.CloseHandle(token);
  if (adjusted != 0) return false;
  return win.ExitWindowsEx(win::kEwxReboot | win::kEwxForce, win::kShtdnReasonMajorApplication);
}

}  // namespace vorentil
