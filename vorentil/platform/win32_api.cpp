// WindowsApi over Win32: the only code of the bootstrapper that includes <windows.h>.
#include "platform/win32_api.h"

// <windows.h> first: the other system headers build on it.
// clang-format off
#include <windows.h>

#include <msi.h>
#include <msiquery.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <cstdlib>
#include <vector>

namespace vorentil {
namespace {

// The reinterpret casts in W and U rely on this check. With equal unit sizes, a char16_t buffer
// reaches the wide calls as is, and wide results read back as char16_t.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 strings pass to the wide calls");
// OsVersionInfoEx defaults osVersionInfoSize to 284. This check ties that number to the record
// this build hands GetVersionExW, so a default request asks for the extended record.
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "the extended version record");

// These return views only: each pointer lives as long as the string it came from and must not
// outlive the call it is passed to.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
wchar_t* W(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }
// Copies up to the first terminator, and a null pointer becomes the empty string rather than being
// handed to the u16string constructor.
std::u16string U(const wchar_t* s) {
  return s != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string();
}

// As and Ptr carry a pointer through uintptr_t into an opaque enum and back. A handle given out by
// As therefore comes back unchanged through Ptr, and a null pointer maps to kNone (0).
template <typename To, typename From>
To As(From value) {
  return static_cast<To>(reinterpret_cast<std::uintptr_t>(value));
}
template <typename To, typename From>
To* Ptr(From value) {
  return reinterpret_cast<To*>(static_cast<std::uintptr_t>(value));
}

// The enum stores the 32-bit value 0x80000001, while the header defines HKEY_CURRENT_USER from a
// sign-extended LONG. On a 64-bit build a plain Ptr cast would give a different pointer, so the
// predefined key is mapped by name. Keys that came from As round-trip through Ptr.
HKEY Key(RegKey key) {
  return key == RegKey::kCurrentUser ? HKEY_CURRENT_USER : Ptr<std::remove_pointer_t<HKEY>>(key);
}
HWND Window(WindowHandle window) { return Ptr<std::remove_pointer_t<HWND>>(window); }
HMODULE Module(ModuleHandle module) { return Ptr<std::remove_pointer_t<HMODULE>>(module); }
HANDLE Kernel(KernelHandle handle) { return Ptr<void>(handle); }

// The seam and procedure of the dialog being shown (one at a time; the program has one thread).
WindowsApi* g_dialogSeam = nullptr;
DialogProc g_dialogProc = nullptr;

// Windows calls this plain function with the dialog's HWND, and it forwards to the procedure
// stored by DialogBoxParamW together with the seam. Procedures written against WindowsApi
// therefore run unchanged over the real system and the simulated one.
INT_PTR CALLBACK DialogTrampoline(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_dialogProc(*g_dialogSeam, As<WindowHandle>(dialog), message, wParam, lParam);
}

// Holds no state of its own. Each method converts the seam's types to Win32 ones, calls the
// system, and converts the results back; the two dialog globals are the only shared state.
class Win32Api final : public WindowsApi {
 public:
  std::uint32_t GetLastError() override { return ::GetLastError(); }

  // Calls std::exit rather than ::ExitProcess, so the C runtime's atexit handlers and static
  // destructors run as the seam promises.
  void ExitProcess(std::uint32_t exitCode) override { std::exit(static_cast<int>(exitCode)); }
  KernelHandle GetCurrentProcess() override { return As<KernelHandle>(::GetCurrentProcess()); }
  std::u16string GetCommandLineW() override { return U(::GetCommandLineW()); }

  LocalMemory CommandLineToArgvW(const std::u16string& commandLine,
                                 std::vector<std::u16string>* args) override {
    // Clearing first means a failed split leaves *args empty. The arguments are copied out of argv
    // before returning, so they stay valid after the caller releases the returned block with
    // LocalFree.
    args->clear();
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(W(commandLine), &count);
    if (argv == nullptr) return LocalMemory::kNone;
    for (int i = 0; i < count; ++i) args->push_back(U(argv[i]));
    return As<LocalMemory>(argv);
  }
  LocalMemory LocalFree(LocalMemory memory) override {
    return As<LocalMemory>(::LocalFree(Ptr<void>(memory)));
  }
  bool IsUserAnAdmin() override { return ::IsUserAnAdmin() != FALSE; }

  // Only the size member comes from the caller; the rest of the record starts zeroed. With a size
  // that asks for the basic record, the service pack, suite and product fields are still copied
  // back, as the zeros of the initialiser.
  bool GetVersionExW(OsVersionInfoEx* info) override {
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = info->osVersionInfoSize;
    if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return false;
    info->majorVersion = v.dwMajorVersion;
    info->minorVersion = v.dwMinorVersion;
    info->buildNumber = v.dwBuildNumber;
    info->platformId = v.dwPlatformId;
    info->csdVersion = U(v.szCSDVersion);
    info->servicePackMajor = v.wServicePackMajor;
    info->servicePackMinor = v.wServicePackMinor;
    info->suiteMask = v.wSuiteMask;
    info->productType = v.wProductType;
    return true;
  }
  std::uint16_t GetSystemDefaultUILanguage() override { return ::GetSystemDefaultUILanguage(); }
  // The aggregate initialiser below follows SystemTime's field order, which is also SYSTEMTIME's
  // order. Reordering the fields in either place would silently swap values such as day and
  // dayOfWeek.
  void GetLocalTime(SystemTime* time) override {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    *time = {t.wYear, t.wMonth,  t.wDayOfWeek, t.wDay,
             t.wHour, t.wMinute, t.wSecond,    t.wMilliseconds};
  }

  ModuleHandle GetModuleHandleW(const char16_t* name) override {
    // A null name is passed on as null, which asks for the program's own module.
    return As<ModuleHandle>(::GetModuleHandleW(name != nullptr ? W(name) : nullptr));
  }
  ModuleHandle LoadLibraryW(const std::u16string& name) override {
    return As<ModuleHandle>(::LoadLibraryW(W(name)));
  }
  ProcAddress GetProcAddress(ModuleHandle module, const std::string& name) override {
    // FARPROC is a function pointer, so it goes through void* to become a plain number. The
    // Call... methods cast it back to the exact signature before calling.
    return As<ProcAddress>(reinterpret_cast<void*>(::GetProcAddress(Module(module), name.c_str())));
  }
  bool CallIsWow64Process(ProcAddress routine, KernelHandle process, bool* wow64) override {
    using Function = BOOL(WINAPI*)(HANDLE, PBOOL);
    BOOL flag = FALSE;
    // Function repeats IsWow64Process's signature, so routine must be that routine's address.
    // *wow64 is written only after the call succeeds.
    if (!reinterpret_cast<Function>(Ptr<void>(routine))(Kernel(process), &flag)) return false;
    *wow64 = flag != FALSE;
    return true;
  }
  std::int32_t CallRegDeleteKeyExW(ProcAddress routine, RegKey key, const std::u16string& subKey,
                                   std::uint32_t samDesired, std::uint32_t reserved) override {
    using Function = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
    // The LONG status is returned directly: these registry routines report errors by value, not
    // through GetLastError.
    return reinterpret_cast<Function>(Ptr<void>(routine))(Key(key), W(subKey), samDesired,
                                                          reserved);
  }
  std::int32_t CallRegDeleteKeyW(ProcAddress routine, RegKey key,
                                 const std::u16string& subKey) override {
    using Function = LONG(WINAPI*)(HKEY, LPCWSTR);
    return reinterpret_cast<Function>(Ptr<void>(routine))(Key(key), W(subKey));
  }

  ResourceHandle FindResourceExW(ModuleHandle module, std::uint16_t type, std::uint16_t name,
                                 std::uint16_t language) override {
    // MAKEINTRESOURCEW turns each 16-bit id into the pseudo-pointer form that integer resource ids
    // take.
    return As<ResourceHandle>(::FindResourceExW(Module(module), MAKEINTRESOURCEW(type),
                                                MAKEINTRESOURCEW(name), language));
  }
  // The argument order is name, then type, as in FindResourceW; FindResourceExW above takes type
  // first.
  ResourceHandle FindResourceW(ModuleHandle module, std::uint16_t name,
                               std::uint16_t type) override {
    return As<ResourceHandle>(
        ::FindResourceW(Module(module), MAKEINTRESOURCEW(name), MAKEINTRESOURCEW(type)));
  }
  std::uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource) override {
    return ::SizeofResource(Module(module), Ptr<std::remove_pointer_t<HRSRC>>(resource));
  }
  ResourceData LoadResource(ModuleHandle module, ResourceHandle resource) override {
    return As<ResourceData>(
        ::LoadResource(Module(module), Ptr<std::remove_pointer_t<HRSRC>>(resource)));
  }
  // The pointer refers to the loaded module's image; nothing has to unlock or free it.
  const void* LockResource(ResourceData data) override { return ::LockResource(Ptr<void>(data)); }

  int MessageBoxW(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                  std::uint32_t type) override {
    return ::MessageBoxW(Window(owner), W(text), W(caption), type);
  }
  std::intptr_t DialogBoxParamW(ModuleHandle instance, std::uint16_t templateId, WindowHandle owner,
                                DialogProc proc, std::intptr_t initParam) override {
    // Both globals are set before the call because Windows sends messages, WM_INITDIALOG among
    // them, through the trampoline while DialogBoxParamW is still creating the dialog.
    g_dialogSeam = this;
    g_dialogProc = proc;
    return ::DialogBoxParamW(Module(instance), MAKEINTRESOURCEW(templateId), Window(owner),
                             DialogTrampoline, initParam);
  }
  bool EndDialog(WindowHandle dialog, std::intptr_t result) override {
    return ::EndDialog(Window(dialog), result) != FALSE;
  }
  WindowHandle GetDlgItem(WindowHandle dialog, int controlId) override {
    return As<WindowHandle>(::GetDlgItem(Window(dialog), controlId));
  }
  std::uint32_t GetDlgItemTextW(WindowHandle dialog, int controlId, std::u16string* text,
                                int maxCount) override {
    text->clear();
    // A maxCount of zero or less returns 0 with an empty text before any buffer is made. Otherwise
    // the returned count, at most maxCount - 1, sets the length, so the text never depends on the
    // buffer's terminator.
    if (maxCount <= 0) return 0;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(maxCount), L'\0');
    UINT count = ::GetDlgItemTextW(Window(dialog), controlId, buffer.data(), maxCount);
    text->assign(reinterpret_cast<const char16_t*>(buffer.data()), count);
    return count;
  }
  bool SetDlgItemTextW(WindowHandle dialog, int controlId, const std::u16string& text) override {
    return ::SetDlgItemTextW(Window(dialog), controlId, W(text)) != FALSE;
  }
  bool CheckDlgButton(WindowHandle dialog, int controlId, std::uint32_t check) override {
    return ::CheckDlgButton(Window(dialog), controlId, check) != FALSE;
  }
  std::uint32_t IsDlgButtonChecked(WindowHandle dialog, int controlId) override {
    return ::IsDlgButtonChecked(Window(dialog), controlId);
  }
  bool ShowWindow(WindowHandle window, int command) override {
    return ::ShowWindow(Window(window), command) != FALSE;
  }
  std::intptr_t SendMessageW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) override {
    return ::SendMessageW(Window(window), message, wParam, lParam);
  }
  IconHandle LoadImageW(ModuleHandle instance, std::uint16_t name, std::uint32_t type, int cx,
                        int cy, std::uint32_t loadFlags) override {
    return As<IconHandle>(
        ::LoadImageW(Module(instance), MAKEINTRESOURCEW(name), type, cx, cy, loadFlags));
  }
  bool DestroyIcon(IconHandle icon) override {
    return ::DestroyIcon(Ptr<std::remove_pointer_t<HICON>>(icon)) != FALSE;
  }

  std::uint32_t GetEnvironmentVariableW(const std::u16string& name, char16_t* buffer,
                                        std::uint32_t size) override {
    // buffer and size go through unchanged, so a null buffer with size 0 returns the size needed.
    return ::GetEnvironmentVariableW(W(name), W(buffer), size);
  }
  std::uint32_t GetCurrentDirectoryW(std::uint32_t size, char16_t* buffer) override {
    return ::GetCurrentDirectoryW(size, W(buffer));
  }
  std::uint32_t GetSystemDirectoryW(char16_t* buffer, std::uint32_t size) override {
    return ::GetSystemDirectoryW(W(buffer), size);
  }
  FindHandle FindFirstFileW(const std::u16string& pattern, FindData* data) override {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(W(pattern), &found);
    // A failed search returns kInvalid, whose all-ones value matches INVALID_HANDLE_VALUE, and
    // leaves *data untouched. A found handle must later go to FindClose.
    if (search == INVALID_HANDLE_VALUE) return FindHandle::kInvalid;
    data->fileAttributes = found.dwFileAttributes;
    data->fileName = U(found.cFileName);
    return As<FindHandle>(search);
  }
  bool FindNextFileW(FindHandle search, FindData* data) override {
    WIN32_FIND_DATAW found{};
    // On failure *data keeps the previous entry. The end of the listing shows as false with
    // GetLastError reading kErrorNoMoreFiles.
    if (!::FindNextFileW(Ptr<void>(search), &found)) return false;
    data->fileAttributes = found.dwFileAttributes;
    data->fileName = U(found.cFileName);
    return true;
  }
  bool FindClose(FindHandle search) override { return ::FindClose(Ptr<void>(search)) != FALSE; }
  bool DeleteFileW(const std::u16string& path) override { return ::DeleteFileW(W(path)) != FALSE; }
  int WStat(const std::u16string& path) override {
    struct _stat status;
    // The stat record is discarded; only whether the path's status could be read, 0 or -1, is
    // returned.
    return ::_wstat(W(path), &status);
  }

  bool CreateProcessW(std::u16string* commandLine, std::uint32_t creationFlags,
                      ProcessInformation* info) override {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so the text gets its own writable,
    // terminated buffer. After success, the possibly changed text is copied back up to its
    // terminator.
    std::vector<wchar_t> buffer(commandLine->begin(), commandLine->end());
    buffer.push_back(L'\0');
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                          nullptr, &startup, &process)) {
      return false;
    }
    *commandLine = U(buffer.data());
    // Both handles are open when this returns, and the caller must close each with CloseHandle.
    info->process = As<KernelHandle>(process.hProcess);
    info->thread = As<KernelHandle>(process.hThread);
    info->processId = process.dwProcessId;
    info->threadId = process.dwThreadId;
    return true;
  }
  std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) override {
    return ::WaitForSingleObject(Kernel(handle), milliseconds);
  }
  bool GetExitCodeProcess(KernelHandle process, std::uint32_t* exitCode) override {
    DWORD code = 0;
    if (!::GetExitCodeProcess(Kernel(process), &code)) return false;
    *exitCode = code;
    return true;
  }
  bool CloseHandle(KernelHandle handle) override { return ::CloseHandle(Kernel(handle)) != FALSE; }

  std::int32_t RegCreateKeyExW(RegKey key, const std::u16string& subKey, std::uint32_t options,
                               std::uint32_t samDesired, RegKey* result,
                               std::uint32_t* disposition) override {
    HKEY created = nullptr;
    DWORD how = 0;
    LONG error = ::RegCreateKeyExW(Key(key), W(subKey), 0, nullptr, options, samDesired, nullptr,
                                   &created, &how);
    // *result and *disposition are written only on ERROR_SUCCESS. A null disposition skips
    // reporting whether the key was created or only opened.
    if (error == ERROR_SUCCESS) {
      *result = As<RegKey>(created);
      if (disposition != nullptr) *disposition = how;
    }
    return error;
  }
  std::int32_t RegOpenKeyExW(RegKey key, const std::u16string& subKey, std::uint32_t options,
                             std::uint32_t samDesired, RegKey* result) override {
    HKEY opened = nullptr;
    LONG error = ::RegOpenKeyExW(Key(key), W(subKey), options, samDesired, &opened);
    if (error == ERROR_SUCCESS) *result = As<RegKey>(opened);
    return error;
  }
  // Goes through Key, so closing kCurrentUser reaches the predefined key rather than a made-up
  // pointer.
  std::int32_t RegCloseKey(RegKey key) override { return ::RegCloseKey(Key(key)); }

  bool OpenProcessToken(KernelHandle process, std::uint32_t desiredAccess,
                        KernelHandle* token) override {
    HANDLE opened = nullptr;
    if (!::OpenProcessToken(Kernel(process), desiredAccess, &opened)) return false;
    *token = As<KernelHandle>(opened);
    return true;
  }
  bool LookupPrivilegeValueW(const char16_t* systemName, const std::u16string& name,
                             Luid* luid) override {
    LUID found{};
    // A null system name is passed on as null, which means the local system.
    if (!::LookupPrivilegeValueW(systemName != nullptr ? W(systemName) : nullptr, W(name),
                                 &found)) {
      return false;
    }
    *luid = {found.LowPart, found.HighPart};
    return true;
  }
  bool AdjustTokenPrivileges(KernelHandle token, bool disableAll, const Luid& privilege,
                             std::uint32_t attributes) override {
    // One privilege fits TOKEN_PRIVILEGES's one-element array, so no extra memory is needed.
    // Buffer length 0 and the null pointers ask for no previous state.
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid.LowPart = privilege.lowPart;
    privileges.Privileges[0].Luid.HighPart = privilege.highPart;
    privileges.Privileges[0].Attributes = attributes;
    return ::AdjustTokenPrivileges(Kernel(token), disableAll ? TRUE : FALSE, &privileges, 0,
                                   nullptr, nullptr) != FALSE;
  }
  bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override {
    return ::ExitWindowsEx(flags, reason) != FALSE;
  }

  std::uint32_t MsiSetInternalUI(std::uint32_t level, WindowHandle* window) override {
    // *window is both input and output: it carries the new owner window in and receives the
    // previous one back. A null window passes null, which leaves the owner as it is.
    HWND previous = window != nullptr ? Window(*window) : nullptr;
    INSTALLUILEVEL result = ::MsiSetInternalUI(static_cast<INSTALLUILEVEL>(level),
                                               window != nullptr ? &previous : nullptr);
    if (window != nullptr) *window = As<WindowHandle>(previous);
    return static_cast<std::uint32_t>(result);
  }
  std::uint32_t CallMsiOpenPackageExW(ProcAddress routine, const std::u16string& packagePath,
                                      std::uint32_t options, MsiHandle* handle) override {
    using Function = UINT(WINAPI*)(LPCWSTR, DWORD, MSIHANDLE*);
    MSIHANDLE opened = 0;
    UINT error = reinterpret_cast<Function>(Ptr<void>(routine))(W(packagePath), options, &opened);
    // *handle is written only on success. MSIHANDLE is a 32-bit number like MsiHandle, so a
    // static_cast converts it without As.
    if (error == ERROR_SUCCESS) *handle = static_cast<MsiHandle>(opened);
    return error;
  }
  std::uint32_t MsiCloseHandle(MsiHandle handle) override {
    return ::MsiCloseHandle(static_cast<MSIHANDLE>(handle));
  }
  std::uint32_t MsiGetPropertyW(MsiHandle install, const std::u16string& name, char16_t* buffer,
                                std::uint32_t* length) override {
    // *length goes through a DWORD both ways: on entry it is the buffer size, on return whatever
    // the installer reports.
    DWORD size = *length;
    UINT error = ::MsiGetPropertyW(static_cast<MSIHANDLE>(install), W(name), W(buffer), &size);
    *length = size;
    return error;
  }
  std::uint32_t MsiGetProductInfoW(const std::u16string& product, const std::u16string& property,
                                   char16_t* buffer, std::uint32_t* length) override {
    DWORD size = *length;
    UINT error = ::MsiGetProductInfoW(W(product), W(property), W(buffer), &size);
    *length = size;
    return error;
  }
  std::uint32_t MsiEnumRelatedProductsW(const std::u16string& upgradeCode, std::uint32_t reserved,
                                        std::uint32_t index, char16_t* buffer) override {
    // The buffer is handed over as is and must hold 39 characters, a product code and its
    // terminator.
    return ::MsiEnumRelatedProductsW(W(upgradeCode), reserved, index, W(buffer));
  }
  int MsiQueryProductStateW(const std::u16string& product) override {
    return ::MsiQueryProductStateW(W(product));
  }
  int MsiQueryFeatureStateW(const std::u16string& product, const std::u16string& feature) override {
    return ::MsiQueryFeatureStateW(W(product), W(feature));
  }
  std::uint32_t MsiSourceListForceResolutionW(const std::u16string& product,
                                              const char16_t* userName,
                                              std::uint32_t reserved) override {
    // A null user name is passed on as null, which means the current user.
    return ::MsiSourceListForceResolutionW(W(product), userName != nullptr ? W(userName) : nullptr,
                                           reserved);
  }
  std::uint32_t CallMsiSourceListSetInfoW(ProcAddress routine, const std::u16string& product,
                                          const char16_t* userSid, std::uint32_t context,
                                          std::uint32_t options, const std::u16string& property,
                                          const std::u16string& value) override {
    using Function = UINT(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, DWORD, LPCWSTR, LPCWSTR);
    // A null userSid is passed on as null, so that context alone selects the user or the machine.
    return reinterpret_cast<Function>(Ptr<void>(routine))(W(product),
                                                          userSid != nullptr ? W(userSid) : nullptr,
                                                          context, options, W(property), W(value));
  }
};

}  // namespace

// The only way to reach Win32Api from outside this file: it is returned as a WindowsApi and
// destroyed through the virtual destructor.
std::unique_ptr<WindowsApi> NewWin32Api() { return std::make_unique<Win32Api>(); }

}  // namespace vorentil
