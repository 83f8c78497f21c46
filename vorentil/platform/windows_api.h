// The Windows seam: every Windows operation the bootstrapper makes is one virtual method of
// WindowsApi. The bootstrapper's code calls nothing else of the system, so it builds and runs on
// any host; win32_api.cpp forwards each method to the Win32 call of the same name, and the tests
// use an in-memory machine (tests/sim/sim_windows.h).
//
// The methods stay at the level of the Windows calls: two-call buffer protocols, handle closing,
// caches and run-time routine lookups are the caller's business, exactly as with the real API, so
// the host tests see them. Strings are UTF-16; the real implementation passes them to the wide
// calls unchanged. A method that reports failure the Windows way (FALSE, 0, an invalid handle)
// leaves the reason in GetLastError(), unless its comment says the error code is returned.
#ifndef VORENTIL_PLATFORM_WINDOWS_API_H_
#define VORENTIL_PLATFORM_WINDOWS_API_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vorentil {

// Handles are opaque numbers; 0 is "none". Each kind has its own type so that a registry key
// cannot be passed where a process handle is expected.
enum class WindowHandle : std::uintptr_t { kNone = 0 };
enum class ModuleHandle : std::uintptr_t { kNone = 0 };
enum class KernelHandle : std::uintptr_t { kNone = 0 };  // process, thread, token: CloseHandle
enum class FindHandle : std::uintptr_t { kInvalid = ~std::uintptr_t{0} };      // FindClose
enum class RegKey : std::uintptr_t { kNone = 0, kCurrentUser = 0x80000001u };  // RegCloseKey
enum class ResourceHandle : std::uintptr_t { kNone = 0 };
enum class ResourceData : std::uintptr_t { kNone = 0 };
enum class IconHandle : std::uintptr_t { kNone = 0 };   // DestroyIcon
enum class LocalMemory : std::uintptr_t { kNone = 0 };  // LocalFree
enum class ProcAddress : std::uintptr_t { kNone = 0 };
enum class MsiHandle : std::uint32_t { kNone = 0 };  // MsiCloseHandle

// Values of the Windows headers the bootstrapper uses. They carry a k prefix because the real
// implementation sees the <windows.h> macros of the same names.
namespace win {
// Message boxes.
constexpr std::uint32_t kMbOk = 0x0;
constexpr std::uint32_t kMbYesNo = 0x4;
constexpr std::uint32_t kMbIconError = 0x10;
constexpr std::uint32_t kMbIconWarning = 0x30;
constexpr std::uint32_t kMbIconInformation = 0x40;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
// Window messages and dialog controls.
constexpr std::uint32_t kWmDestroy = 0x0002;
constexpr std::uint32_t kWmSetIcon = 0x0080;
constexpr std::uint32_t kWmInitDialog = 0x0110;
constexpr std::uint32_t kWmCommand = 0x0111;
constexpr std::uintptr_t kIconBig = 1;
constexpr int kSwHide = 0;
constexpr int kSwShow = 5;
constexpr std::uint32_t kBstUnchecked = 0;
constexpr std::uint32_t kBstChecked = 1;
constexpr std::uint32_t kImageIcon = 1;
constexpr std::uint32_t kLrDefaultColor = 0;
// Resources.
constexpr std::uint16_t kRtString = 6;
constexpr std::uint16_t kRtDialog = 5;
constexpr std::uint16_t kRtGroupIcon = 14;
// Registry.
constexpr std::uint32_t kKeySetValue = 0x0002;
constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyWow64_64Key = 0x0100;
constexpr std::uint32_t kKeyWow64_32Key = 0x0200;
constexpr std::uint32_t kRegOptionNonVolatile = 0;
// Token and restart.
constexpr std::uint32_t kTokenAdjustPrivileges = 0x0020;
constexpr std::uint32_t kTokenQuery = 0x0008;
constexpr std::uint32_t kSePrivilegeEnabled = 0x2;
constexpr std::uint32_t kEwxReboot = 0x2;
constexpr std::uint32_t kEwxForce = 0x4;
constexpr std::uint32_t kShtdnReasonMajorApplication = 0x00040000;
// Processes and files.
constexpr std::uint32_t kCreateNoWindow = 0x08000000;
constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
constexpr std::uint32_t kWaitObject0 = 0;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;
constexpr std::uint32_t kStillActive = 259;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeNormal = 0x80;
constexpr std::uint32_t kMaxPath = 260;
// Error codes.
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorNoMoreFiles = 18;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorCallNotImplemented = 120;
constexpr std::uint32_t kErrorEnvvarNotFound = 203;
constexpr std::uint32_t kErrorNoData = 232;
constexpr std::uint32_t kErrorMoreData = 234;
constexpr std::uint32_t kErrorProcNotFound = 127;
constexpr std::uint32_t kErrorModNotFound = 126;
constexpr std::uint32_t kErrorNotAllAssigned = 1300;
constexpr std::uint32_t kErrorInstallUserExit = 1602;
constexpr std::uint32_t kErrorInstallFailure = 1603;
constexpr std::uint32_t kErrorUnknownProduct = 1605;
constexpr std::uint32_t kErrorUnknownProperty = 1608;
constexpr std::uint32_t kErrorSuccessRebootInitiated = 1641;
constexpr std::uint32_t kErrorSuccessRebootRequired = 3010;
constexpr std::uint32_t kErrorSuccessRestartRequired = 3011;
// Windows Installer.
constexpr std::uint32_t kInstallUiLevelNone = 2;
constexpr std::uint32_t kMsiOpenPackageFlagsIgnoreMachineState = 1;
constexpr int kInstallStateUnknown = -1;
constexpr int kInstallStateAbsent = 2;
constexpr int kInstallStateLocal = 3;
constexpr int kInstallStateDefault = 5;
constexpr std::uint32_t kMsiInstallContextMachine = 4;
constexpr std::uint32_t kMsiCodeProduct = 0;
// Languages.
constexpr std::uint16_t kLangRussian = 0x0419;
}  // namespace win

// OSVERSIONINFOEXW, minus the fields nobody reads as bytes.
struct OsVersionInfoEx {
  std::uint32_t osVersionInfoSize = 284;  // the caller sets it; 284 asks for the extended record
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;
  std::uint32_t platformId = 0;
  std::u16string csdVersion;
  std::uint16_t servicePackMajor = 0;
  std::uint16_t servicePackMinor = 0;
  std::uint16_t suiteMask = 0;
  std::uint8_t productType = 0;
};

// SYSTEMTIME.
struct SystemTime {
  std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  std::uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// The part of WIN32_FIND_DATAW that the package search reads.
struct FindData {
  std::uint32_t fileAttributes = 0;
  std::u16string fileName;
};

// PROCESS_INFORMATION.
struct ProcessInformation {
  KernelHandle process = KernelHandle::kNone;
  KernelHandle thread = KernelHandle::kNone;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
};

// A locally unique identifier (LUID) of a privilege.
struct Luid {
  std::uint32_t lowPart = 0;
  std::int32_t highPart = 0;
};

class WindowsApi;

// DLGPROC with the seam that runs it: the real implementation passes its own instance, the
// simulated one itself.
using DialogProc = std::intptr_t (*)(WindowsApi& win, WindowHandle dialog, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam);

class WindowsApi {
 public:
  WindowsApi() = default;
  WindowsApi(const WindowsApi&) = delete;
  WindowsApi& operator=(const WindowsApi&) = delete;
  virtual ~WindowsApi() = default;

  // ---- Errors -------------------------------------------------------------------------------
  virtual std::uint32_t GetLastError() = 0;

  // ---- Process -------------------------------------------------------------------------------
  // Ends the process with the code through the C runtime's normal exit (atexit handlers and
  // static destructors run). Never returns; the simulated machine throws to let a test observe it.
  [[noreturn]] virtual void ExitProcess(std::uint32_t exitCode) = 0;
  // The pseudo handle of the own process; it needs no closing.
  virtual KernelHandle GetCurrentProcess() = 0;
  // The full command line of the process.
  virtual std::u16string GetCommandLineW() = 0;
  // Splits a command line by the shell's rules. On success returns the block that holds the
  // array (release it with LocalFree) and stores copies of the arguments in *args; on failure
  // returns LocalMemory::kNone and leaves *args empty.
  virtual LocalMemory CommandLineToArgvW(const std::u16string& commandLine,
                                         std::vector<std::u16string>* args) = 0;
  virtual LocalMemory LocalFree(LocalMemory memory) = 0;  // kNone on success
  virtual bool IsUserAnAdmin() = 0;
  virtual bool GetVersionExW(OsVersionInfoEx* info) = 0;
  virtual std::uint16_t GetSystemDefaultUILanguage() = 0;
  virtual void GetLocalTime(SystemTime* time) = 0;

  // ---- Modules and run-time lookup ----------------------------------------------------------
  // name == nullptr asks for the program's own module. Returns kNone when not loaded.
  virtual ModuleHandle GetModuleHandleW(const char16_t* name) = 0;
  virtual ModuleHandle LoadLibraryW(const std::u16string& name) = 0;
  virtual ProcAddress GetProcAddress(ModuleHandle module, const std::string& name) = 0;
  // Calls through an address found by GetProcAddress for the routine of the same name.
  // BOOL IsWow64Process(HANDLE, PBOOL): *wow64 is written only when the call succeeds.
  virtual bool CallIsWow64Process(ProcAddress routine, KernelHandle process, bool* wow64) = 0;
  // LSTATUS RegDeleteKeyExW(HKEY, LPCWSTR, REGSAM, DWORD); returns the error code.
  virtual std::int32_t CallRegDeleteKeyExW(ProcAddress routine, RegKey key,
                                           const std::u16string& subKey, std::uint32_t samDesired,
                                           std::uint32_t reserved) = 0;
  // LSTATUS RegDeleteKeyW(HKEY, LPCWSTR); returns the error code.
  virtual std::int32_t CallRegDeleteKeyW(ProcAddress routine, RegKey key,
                                         const std::u16string& subKey) = 0;

  // ---- Resources ----------------------------------------------------------------------------
  // Resource type and name are integer ids (MAKEINTRESOURCE).
  virtual ResourceHandle FindResourceExW(ModuleHandle module, std::uint16_t type,
                                         std::uint16_t name, std::uint16_t language) = 0;
  virtual ResourceHandle FindResourceW(ModuleHandle module, std::uint16_t name,
                                       std::uint16_t type) = 0;
  virtual std::uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource) = 0;
  virtual ResourceData LoadResource(ModuleHandle module, ResourceHandle resource) = 0;
  // The resource's bytes; they stay valid for the life of the module. nullptr on failure.
  virtual const void* LockResource(ResourceData data) = 0;

  // ---- User interface -----------------------------------------------------------------------
  // Returns the button pressed (kIdOk, kIdYes, kIdNo...), 0 on failure.
  virtual int MessageBoxW(WindowHandle owner, const std::u16string& text,
                          const std::u16string& caption, std::uint32_t type) = 0;
  // Runs a modal dialog from the template resource `templateId` with `proc` as its procedure;
  // returns the EndDialog result, or -1 when the dialog could not be created.
  virtual std::intptr_t DialogBoxParamW(ModuleHandle instance, std::uint16_t templateId,
                                        WindowHandle owner, DialogProc proc,
                                        std::intptr_t initParam) = 0;
  virtual bool EndDialog(WindowHandle dialog, std::intptr_t result) = 0;
  virtual WindowHandle GetDlgItem(WindowHandle dialog, int controlId) = 0;
  // Copies at most maxCount - 1 characters of the control's text into *text; returns the count.
  virtual std::uint32_t GetDlgItemTextW(WindowHandle dialog, int controlId, std::u16string* text,
                                        int maxCount) = 0;
  virtual bool SetDlgItemTextW(WindowHandle dialog, int controlId, const std::u16string& text) = 0;
  virtual bool CheckDlgButton(WindowHandle dialog, int controlId, std::uint32_t check) = 0;
  virtual std::uint32_t IsDlgButtonChecked(WindowHandle dialog, int controlId) = 0;
  // Returns whether the window was visible before.
  virtual bool ShowWindow(WindowHandle window, int command) = 0;
  virtual std::intptr_t SendMessageW(WindowHandle window, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // Loads an image resource with an integer id; kNone on failure.
  virtual IconHandle LoadImageW(ModuleHandle instance, std::uint16_t name, std::uint32_t type,
                                int cx, int cy, std::uint32_t loadFlags) = 0;
  virtual bool DestroyIcon(IconHandle icon) = 0;

  // ---- Environment, folders, files ----------------------------------------------------------
  // GetEnvironmentVariableW: with a buffer too small (or null) returns the size needed including
  // the terminator; on success the length copied without it; 0 on failure (kErrorEnvvarNotFound).
  virtual std::uint32_t GetEnvironmentVariableW(const std::u16string& name, char16_t* buffer,
                                                std::uint32_t size) = 0;
  // These two return the length copied without the terminator, the size needed when the buffer
  // is too small, 0 on failure.
  virtual std::uint32_t GetCurrentDirectoryW(std::uint32_t size, char16_t* buffer) = 0;
  virtual std::uint32_t GetSystemDirectoryW(char16_t* buffer, std::uint32_t size) = 0;
  virtual FindHandle FindFirstFileW(const std::u16string& pattern, FindData* data) = 0;
  virtual bool FindNextFileW(FindHandle search, FindData* data) = 0;
  virtual bool FindClose(FindHandle search) = 0;
  virtual bool DeleteFileW(const std::u16string& path) = 0;
  // The C runtime's _wstat: 0 when the status of the path can be read, -1 otherwise.
  virtual int WStat(const std::u16string& path) = 0;

  // ---- Child processes ----------------------------------------------------------------------
  // CreateProcessW with no application name, no security attributes, no handle inheritance, the
  // caller's environment and current directory, a start-up record that is zero but for its size.
  // *commandLine is the writable buffer the call may modify.
  virtual bool CreateProcessW(std::u16string* commandLine, std::uint32_t creationFlags,
                              ProcessInformation* info) = 0;
  virtual std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) = 0;
  virtual bool GetExitCodeProcess(KernelHandle process, std::uint32_t* exitCode) = 0;
  virtual bool CloseHandle(KernelHandle handle) = 0;

  // ---- Registry (error codes are returned) --------------------------------------------------
  // No class, default security.
  virtual std::int32_t RegCreateKeyExW(RegKey key, const std::u16string& subKey,
                                       std::uint32_t options, std::uint32_t samDesired,
                                       RegKey* result, std::uint32_t* disposition) = 0;
  virtual std::int32_t RegOpenKeyExW(RegKey key, const std::u16string& subKey,
                                     std::uint32_t options, std::uint32_t samDesired,
                                     RegKey* result) = 0;
  virtual std::int32_t RegCloseKey(RegKey key) = 0;

  // ---- Security and restart ----------------------------------------------------------------
  virtual bool OpenProcessToken(KernelHandle process, std::uint32_t desiredAccess,
                                KernelHandle* token) = 0;
  // systemName == nullptr: the local system.
  virtual bool LookupPrivilegeValueW(const char16_t* systemName, const std::u16string& name,
                                     Luid* luid) = 0;
  // AdjustTokenPrivileges with a list of one privilege and no previous state. Succeeds also when
  // the privilege is not held; GetLastError() then reads kErrorNotAllAssigned, and 0 otherwise.
  virtual bool AdjustTokenPrivileges(KernelHandle token, bool disableAll, const Luid& privilege,
                                     std::uint32_t attributes) = 0;
  virtual bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) = 0;

  // ---- Windows Installer (msi.dll; error codes are returned) ---------------------------------
  // Returns the previous level. window == nullptr: no window change.
  virtual std::uint32_t MsiSetInternalUI(std::uint32_t level, WindowHandle* window) = 0;
  // UINT MsiOpenPackageExW(LPCWSTR, DWORD, MSIHANDLE*), called through an address found by
  // GetProcAddress: the entry came after the installer of Windows 2000 and XP.
  virtual std::uint32_t CallMsiOpenPackageExW(ProcAddress routine,
                                              const std::u16string& packagePath,
                                              std::uint32_t options, MsiHandle* handle) = 0;
  virtual std::uint32_t MsiCloseHandle(MsiHandle handle) = 0;
  // The two-call buffer protocol of the installer: *length is the buffer's size in characters on
  // entry (0 with a null buffer) and the value's length without terminator on return;
  // kErrorMoreData when the buffer is too small.
  virtual std::uint32_t MsiGetPropertyW(MsiHandle install, const std::u16string& name,
                                        char16_t* buffer, std::uint32_t* length) = 0;
  virtual std::uint32_t MsiGetProductInfoW(const std::u16string& product,
                                           const std::u16string& property, char16_t* buffer,
                                           std::uint32_t* length) = 0;
  // buffer holds 39 characters (a product code and its terminator).
  virtual std::uint32_t MsiEnumRelatedProductsW(const std::u16string& upgradeCode,
                                                std::uint32_t reserved, std::uint32_t index,
                                                char16_t* buffer) = 0;
  virtual int MsiQueryProductStateW(const std::u16string& product) = 0;
  virtual int MsiQueryFeatureStateW(const std::u16string& product,
                                    const std::u16string& feature) = 0;
  // userName == nullptr: the current user.
  virtual std::uint32_t MsiSourceListForceResolutionW(const std::u16string& product,
                                                      const char16_t* userName,
                                                      std::uint32_t reserved) = 0;
  // UINT MsiSourceListSetInfoW(...), called through an address found by GetProcAddress, as
  // MsiOpenPackageExW. userSid == nullptr: the current user / machine as `context` says.
  virtual std::uint32_t CallMsiSourceListSetInfoW(ProcAddress routine,
                                                  const std::u16string& product,
                                                  const char16_t* userSid, std::uint32_t context,
                                                  std::uint32_t options,
                                                  const std::u16string& property,
                                                  const std::u16string& value) = 0;
};

}  // namespace vorentil

#endif  // VORENTIL_PLATFORM_WINDOWS_API_H_
