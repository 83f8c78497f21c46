// An in-memory Windows for the host tests: every method of the seam works on the plain state
// below, which tests set up before a run and inspect afterwards. Failure switches make the error
// paths reachable; every handle handed out is counted until it is closed.
//
// Failure sweep: every call of the seam that can fail on Windows is counted, and `failCall` = n
// makes the n-th one fail the Windows way (see `failCall`).
//
// Conventions: paths and names compare case-insensitively (ASCII); the machine is a 64-bit
// Windows on which the bootstrapper runs as a 32-bit process, so registry access without a view
// flag lands in the 32-bit view. Whatever a test does not script gets a harmless default (an OK
// box answers kIdOk, a Yes/No box kIdYes; see `answers`).
//
// sim_windows.cpp implements the registry, environment, version, security,
// resources and process exit; sim_windows_ui.cpp the message boxes and dialogs;
// sim_windows_install.cpp the child processes, files and folders and
// the Windows Installer.
#ifndef VORENTIL_TESTS_SIM_SIM_WINDOWS_H_
#define VORENTIL_TESTS_SIM_SIM_WINDOWS_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/windows_api.h"

namespace vorentil::sim {

// Thrown by ExitProcess so that a test can observe the code; nothing after the call runs.
struct ProcessExit {
  std::uint32_t code;
};

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  std::uint32_t style = 0;
  WindowHandle owner = WindowHandle::kNone;
  int answer = 0;
};

// One control of a dialog, created from the compiled template.
struct SimControl {
  int id = 0;
  std::uint16_t windowClass = 0;  // 0x80 button, 0x82 static
  std::uint32_t style = 0;
  std::u16string text;
  bool visible = false;
  std::uint32_t check = win::kBstUnchecked;
};

// One DialogBoxParamW call.
struct SimDialogRun {
  std::uint16_t templateId = 0;
  WindowHandle owner = WindowHandle::kNone;
  std::intptr_t initParam = 0;
  std::map<int, SimControl> controls;  // the state now (or when the dialog ended)
  // The controls after WM_INITDIALOG (index 0) and after each scripted click.
  std::vector<std::map<int, SimControl>> snapshots;
  std::vector<std::intptr_t> procResults;  // what the procedure answered to each message
  IconHandle bigIcon = IconHandle::kNone;  // set by WM_SETICON/ICON_BIG
  bool ended = false;
  std::intptr_t result = 0;
  bool destroyed = false;  // WM_DESTROY was sent
};

struct RegistryCall {
  std::string operation;  // "create", "open", "close", "delete", "deleteEx"
  std::u16string path;    // full path, e.g. "HKEY_CURRENT_USER\Software\NeedBstrReboot"
  std::uint32_t samDesired = 0;
  std::uint32_t options = 0;
  std::int32_t result = 0;
};

struct ImageLoad {
  std::uint16_t name = 0;
  std::uint32_t type = 0;
  int cx = 0, cy = 0;
  std::uint32_t flags = 0;
};

// A file or folder. Folders carry win::kFileAttributeDirectory.
struct SimFile {
  std::u16string path;  // full path, e.g. "C:\dist\plugin\signarel-x64.msi"
  std::uint32_t attributes = win::kFileAttributeNormal;
};

struct ProcessRun {
  std::u16string commandLine;
  std::uint32_t creationFlags = 0;
};

// What happens to a child process: it starts and exits with `code`, or does not start and the
// start fails with the system error `code`.
struct ChildOutcome {
  bool starts = true;
  std::uint32_t code = 0;
};

struct SimPackage {
  std::map<std::u16string, std::u16string> properties;  // ProductCode, UpgradeCode, ...
  // Forced result of a property query, by property name (e.g. 1627 function failed).
  std::map<std::u16string, std::uint32_t> propertyErrors;
};

struct SimProduct {
  int state = win::kInstallStateDefault;
  std::u16string versionString;
  std::u16string upgradeCode;
  std::map<std::u16string, int> features;
  std::vector<std::u16string> sourceListCalls;              // "ForceResolution"
  std::map<std::u16string, std::u16string> sourceListInfo;  // MsiSourceListSetInfoW
  std::uint32_t productInfoError = 0;                       // forced failure of MsiGetProductInfoW
};

struct MsiCall {
  std::string function;
  std::vector<std::u16string> arguments;
  std::uint32_t result = 0;
};

class SimWindows : public WindowsApi {
 public:
  SimWindows();
  ~SimWindows() override;

  // ---- Set-up helpers -----------------------------------------------------------------------
  // Loads every resource of a compiled .res file (windres -O res). False when unreadable.
  bool LoadResFile(const std::string& path);
  void SetEnvironment(const std::u16string& name, const std::u16string& value);
  void UnsetEnvironment(const std::u16string& name);
  void SetVersion(std::uint32_t major, std::uint32_t minor, std::uint16_t servicePackMajor);
  // Registry keys by full path ("HKEY_CURRENT_USER\Software\..."), in the 32- or 64-bit view.
  void AddRegistryKey(const std::u16string& path, bool view32 = true);
  bool RegistryKeyExists(const std::u16string& path, bool view32 = true) const;
  // Files: adds the entry (and its parent folders) in enumeration order.
  void AddFile(const std::u16string& path);
  void AddFolder(const std::u16string& path);
  bool FileExists(const std::u16string& path) const;

  // ---- Handle accounting ---------------------------------------------------------------------
  std::uintptr_t NewHandle(const std::string& kind);
  // False when the value is not an open handle of that kind.
  bool ReleaseHandle(std::uintptr_t value, const std::string& kind);
  std::size_t OpenHandleCount() const { return openHandles.size(); }
  // "kind:value" for every open handle, for failure messages.
  std::string OpenHandlesText() const;

  static std::u16string Fold(const std::u16string& text);  // ASCII lower case
  // The file system's wildcard match ("*" and "?"), case-insensitive.
  static bool WildcardMatch(const std::u16string& pattern, const std::u16string& name);

  // ---- Failure sweep -------------------------------------------------------------------------
  // The name of every call made so far that can fail on Windows, in order. Calls that have no
  // failure (GetLastError, ExitProcess, GetCurrentProcess, GetCommandLineW, GetLocalTime,
  // GetSystemDefaultUILanguage, MsiSetInternalUI, IsDlgButtonChecked, ShowWindow, SendMessageW)
  // are not counted, nor are the machine's calls to itself.
  std::vector<std::string> seamCalls;
  // 0: no call fails. n: the n-th counted call fails and does nothing else: FALSE, 0, nullptr or
  // an invalid handle with last error ERROR_ACCESS_DENIED; the registry calls return
  // ERROR_FILE_NOT_FOUND for an open or a delete and ERROR_ACCESS_DENIED for a create; the
  // installer calls return ERROR_INSTALL_FAILURE (the state queries INSTALLSTATE_UNKNOWN). A close
  // that fails still releases its handle: no caller could close it otherwise.
  std::size_t failCall = 0;
  std::string failedCall;  // the name of the call that was made to fail, once it was

  // ---- State ---------------------------------------------------------------------------------
  std::uint32_t lastError = 0;
  std::map<std::uintptr_t, std::string> openHandles;
  std::uintptr_t nextHandle = 0x100;
  std::vector<std::uint32_t> exitCodes;  // every ExitProcess call

  // Command line and user.
  std::u16string commandLine = u"vorentil.exe";
  bool commandLineSplitFails = false;
  bool isAdmin = true;
  std::uint16_t systemUiLanguage = win::kLangRussian;
  SystemTime localTime{2015, 3, 6, 7, 14, 5, 9, 0};

  // Version record; versionQueryFails makes GetVersionExW fail.
  OsVersionInfoEx version;
  bool versionQueryFails = false;
  std::vector<std::uint32_t> versionQuerySizes;  // size field of every query

  // Environment (folded name -> value).
  std::map<std::u16string, std::u16string> environment;

  // Modules: the ones loaded in the process and the ones LoadLibraryW can load, with exports.
  // Names are folded and without ".dll".
  std::set<std::u16string> loadedModules;
  std::map<std::u16string, std::set<std::string>> moduleExports;
  std::vector<std::pair<std::u16string, std::string>> procLookups;  // GetProcAddress calls
  std::vector<std::u16string> librariesLoaded;                      // LoadLibraryW calls
  bool isWow64 = true;
  bool isWow64CallFails = false;
  int isWow64Calls = 0;

  // Resources: (type, name, language) -> bytes.
  std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>>
      resources;
  bool findResourceExFails = false;  // FindResourceExW finds nothing, FindResourceW still does
  std::vector<std::string> resourceCalls;  // "FindResourceExW 6 7 0", "FindResourceW 7 6", ...

  // Message boxes: every box shown (one that failed to show with the answer 0), and the user's
  // answers in order.
  std::vector<MessageBoxRecord> messageBoxes;
  std::deque<int> answers;

  // Dialogs: the user's clicks (control ids) for the dialogs to come, and every dialog run.
  std::deque<int> dialogClicks;
  std::vector<SimDialogRun> dialogs;
  std::vector<ImageLoad> imageLoads;

  // Registry: keys per view (folded full paths); a forced error for every create or open; keys
  // that exist but refuse opening; every call made.
  std::set<std::u16string> registry32;
  std::set<std::u16string> registry64;
  std::int32_t regCreateError = 0;
  std::int32_t regOpenError = 0;
  std::set<std::u16string> deniedKeys;
  std::vector<RegistryCall> registryCalls;

  // Security and restart.
  bool openProcessTokenFails = false;
  bool lookupPrivilegeFails = false;
  bool holdsShutdownPrivilege = true;
  bool shutdownPrivilegeEnabled = false;
  bool exitWindowsFails = false;
  std::vector<std::uint32_t> tokenAccessRequested;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> exitWindowsCalls;  // flags, reason
  bool restartStarted = false;  // an ExitWindowsEx call succeeded

  // Files and folders, in enumeration order; the folders' paths.
  std::vector<SimFile> files;
  std::u16string currentDirectory = u"C:\\dist";
  std::u16string systemDirectory = u"C:\\windows\\system32";
  bool currentDirectoryFails = false;
  std::uint32_t currentDirectoryError = win::kErrorAccessDenied;  // left by a failing read
  // Called after every read of the current folder (which it may change, as another thread of a
  // real process could).
  std::function<void(SimWindows&)> afterCurrentDirectoryRead;
  bool systemDirectoryFails = false;
  std::vector<std::u16string> deletedFiles;

  // Child processes: every start, and what becomes of it (default: starts, exits with 0).
  std::vector<ProcessRun> processRuns;
  std::function<ChildOutcome(SimWindows&, const std::u16string& commandLine)> onCreateProcess;
  bool waitFails = false;  // WaitForSingleObject gives WAIT_FAILED
  bool getExitCodeFails = false;

  // Windows Installer: packages by path, installed products by code (enumeration order is the
  // order of `productOrder`), every call made.
  std::uint32_t internalUiLevel = 5;              // INSTALLUILEVEL_BASIC until changed
  std::vector<std::uint32_t> internalUiLevels;    // every MsiSetInternalUI call
  std::map<std::u16string, SimPackage> packages;  // folded path -> package
  std::map<std::u16string, SimProduct> products;  // product code -> product
  std::vector<std::u16string> productOrder;
  std::uint32_t openPackageError = 0;  // forced failure of MsiOpenPackageExW
  std::vector<MsiCall> msiCalls;

  // ---- WindowsApi ----------------------------------------------------------------------------
  std::uint32_t GetLastError() override;
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
  KernelHandle GetCurrentProcess() override;
  std::u16string GetCommandLineW() override;
  LocalMemory CommandLineToArgvW(const std::u16string& commandLine,
                                 std::vector<std::u16string>* args) override;
  LocalMemory LocalFree(LocalMemory memory) override;
  bool IsUserAnAdmin() override;
  bool GetVersionExW(OsVersionInfoEx* info) override;
  std::uint16_t GetSystemDefaultUILanguage() override;
  void GetLocalTime(SystemTime* time) override;
  ModuleHandle GetModuleHandleW(const char16_t* name) override;
  ModuleHandle LoadLibraryW(const std::u16string& name) override;
  ProcAddress GetProcAddress(ModuleHandle module, const std::string& name) override;
  bool CallIsWow64Process(ProcAddress routine, KernelHandle process, bool* wow64) override;
  std::int32_t CallRegDeleteKeyExW(ProcAddress routine, RegKey key, const std::u16string& subKey,
                                   std::uint32_t samDesired, std::uint32_t reserved) override;
  std::int32_t CallRegDeleteKeyW(ProcAddress routine, RegKey key,
                                 const std::u16string& subKey) override;
  ResourceHandle FindResourceExW(ModuleHandle module, std::uint16_t type, std::uint16_t name,
                                 std::uint16_t language) override;
  ResourceHandle FindResourceW(ModuleHandle module, std::uint16_t name,
                               std::uint16_t type) override;
  std::uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource) override;
  ResourceData LoadResource(ModuleHandle module, ResourceHandle resource) override;
  const void* LockResource(ResourceData data) override;
  int MessageBoxW(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                  std::uint32_t type) override;
  std::intptr_t DialogBoxParamW(ModuleHandle instance, std::uint16_t templateId, WindowHandle owner,
                                DialogProc proc, std::intptr_t initParam) override;
  bool EndDialog(WindowHandle dialog, std::intptr_t result) override;
  WindowHandle GetDlgItem(WindowHandle dialog, int controlId) override;
  std::uint32_t GetDlgItemTextW(WindowHandle dialog, int controlId, std::u16string* text,
                                int maxCount) override;
  bool SetDlgItemTextW(WindowHandle dialog, int controlId, const std::u16string& text) override;
  bool CheckDlgButton(WindowHandle dialog, int controlId, std::uint32_t check) override;
  std::uint32_t IsDlgButtonChecked(WindowHandle dialog, int controlId) override;
  bool ShowWindow(WindowHandle window, int command) override;
  std::intptr_t SendMessageW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) override;
  IconHandle LoadImageW(ModuleHandle instance, std::uint16_t name, std::uint32_t type, int cx,
                        int cy, std::uint32_t loadFlags) override;
  bool DestroyIcon(IconHandle icon) override;
  std::uint32_t GetEnvironmentVariableW(const std::u16string& name, char16_t* buffer,
                                        std::uint32_t size) override;
  std::uint32_t GetCurrentDirectoryW(std::uint32_t size, char16_t* buffer) override;
  std::uint32_t GetSystemDirectoryW(char16_t* buffer, std::uint32_t size) override;
  FindHandle FindFirstFileW(const std::u16string& pattern, FindData* data) override;
  bool FindNextFileW(FindHandle search, FindData* data) override;
  bool FindClose(FindHandle search) override;
  bool DeleteFileW(const std::u16string& path) override;
  int WStat(const std::u16string& path) override;
  bool CreateProcessW(std::u16string* commandLine, std::uint32_t creationFlags,
                      ProcessInformation* info) override;
  std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) override;
  bool GetExitCodeProcess(KernelHandle process, std::uint32_t* exitCode) override;
  bool CloseHandle(KernelHandle handle) override;
  std::int32_t RegCreateKeyExW(RegKey key, const std::u16string& subKey, std::uint32_t options,
                               std::uint32_t samDesired, RegKey* result,
                               std::uint32_t* disposition) override;
  std::int32_t RegOpenKeyExW(RegKey key, const std::u16string& subKey, std::uint32_t options,
                             std::uint32_t samDesired, RegKey* result) override;
  std::int32_t RegCloseKey(RegKey key) override;
  bool OpenProcessToken(KernelHandle process, std::uint32_t desiredAccess,
                        KernelHandle* token) override;
  bool LookupPrivilegeValueW(const char16_t* systemName, const std::u16string& name,
                             Luid* luid) override;
  bool AdjustTokenPrivileges(KernelHandle token, bool disableAll, const Luid& privilege,
                             std::uint32_t attributes) override;
  bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  std::uint32_t MsiSetInternalUI(std::uint32_t level, WindowHandle* window) override;
  std::uint32_t CallMsiOpenPackageExW(ProcAddress routine, const std::u16string& packagePath,
                                      std::uint32_t options, MsiHandle* handle) override;
  std::uint32_t MsiCloseHandle(MsiHandle handle) override;
  std::uint32_t MsiGetPropertyW(MsiHandle install, const std::u16string& name, char16_t* buffer,
                                std::uint32_t* length) override;
  std::uint32_t MsiGetProductInfoW(const std::u16string& product, const std::u16string& property,
                                   char16_t* buffer, std::uint32_t* length) override;
  std::uint32_t MsiEnumRelatedProductsW(const std::u16string& upgradeCode, std::uint32_t reserved,
                                        std::uint32_t index, char16_t* buffer) override;
  int MsiQueryProductStateW(const std::u16string& product) override;
  int MsiQueryFeatureStateW(const std::u16string& product, const std::u16string& feature) override;
  std::uint32_t MsiSourceListForceResolutionW(const std::u16string& product,
                                              const char16_t* userName,
                                              std::uint32_t reserved) override;
  std::uint32_t CallMsiSourceListSetInfoW(ProcAddress routine, const std::u16string& product,
                                          const char16_t* userSid, std::uint32_t context,
                                          std::uint32_t options, const std::u16string& property,
                                          const std::u16string& value) override;

 private:
  // Registry keys opened, by handle: view (true = 32-bit) and folded full path.
  std::map<std::uintptr_t, std::pair<bool, std::u16string>> openKeys_;
  // Resources found, by handle.
  std::map<std::uintptr_t, std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> foundResources_;
  // Open searches: the remaining entries' names.
  std::map<std::uintptr_t, std::deque<FindData>> searches_;
  // Started children, by process handle: exit code, and whether a wait saw the child end (until
  // then its exit code reads STILL_ACTIVE).
  std::map<std::uintptr_t, std::pair<std::uint32_t, bool>> children_;
  // Open packages, by handle: folded path.
  std::map<std::uint32_t, std::u16string> openPackages_;

  // Counts a call that can fail; true when it is the one to fail (last error set already).
  bool Fails(const char* call);
  ModuleHandle ModuleOf(const std::u16string& key) const;  // the handle of a loaded module
  ResourceHandle FindResourceIn(ModuleHandle module, std::uint16_t type, std::uint16_t name,
                                std::uint16_t language);
  SimDialogRun* DialogOf(WindowHandle dialog);
  SimControl* ControlOf(WindowHandle dialog, int controlId);
  std::int32_t DeleteRegistryKey(RegKey key, const std::u16string& subKey, bool view32,
                                 const char* operation);
  std::u16string KeyPath(RegKey key, const std::u16string& subKey, bool* view32);
};

// Well-known values the simulated machine hands out.
constexpr ModuleHandle kSimOwnModule = static_cast<ModuleHandle>(0x400000);
constexpr KernelHandle kSimCurrentProcess = static_cast<KernelHandle>(~std::uintptr_t{0});

// Copies `value` into a caller's buffer by the Windows rules of the two-call protocols.
std::uint32_t CopyOut(const std::u16string& value, char16_t* buffer, std::uint32_t size);

}  // namespace vorentil::sim

#endif  // VORENTIL_TESTS_SIM_SIM_WINDOWS_H_
