// The simulated machine's child processes, files and folders, and Windows Installer. For now
// every call fails the way the real one does when there is nothing to find.
#include "sim/sim_windows.h"

namespace vorentil::sim {

bool SimWindows::WildcardMatch(const std::u16string& pattern, const std::u16string& name) {
  return Fold(pattern) == Fold(name);
}

void SimWindows::AddFile(const std::u16string& path) { files.push_back({path, win::kFileAttributeNormal}); }
void SimWindows::AddFolder(const std::u16string& path) { files.push_back({path, win::kFileAttributeDirectory}); }
bool SimWindows::FileExists(const std::u16string& path) const {
  for (const SimFile& file : files) {
    if (Fold(file.path) == Fold(path)) return true;
  }
  return false;
}

std::uint32_t SimWindows::GetCurrentDirectoryW(std::uint32_t size, char16_t* buffer) {
  if (currentDirectoryFails) {
    lastError = win::kErrorAccessDenied;
    return 0;
  }
  return CopyOut(currentDirectory, buffer, size);
}
std::uint32_t SimWindows::GetSystemDirectoryW(char16_t* buffer, std::uint32_t size) {
  if (systemDirectoryFails) {
    lastError = win::kErrorAccessDenied;
    return 0;
  }
  return CopyOut(systemDirectory, buffer, size);
}
std::uint32_t SimWindows::GetWindowsDirectoryW(char16_t* buffer, std::uint32_t size) {
  return CopyOut(windowsDirectory, buffer, size);
}
bool SimWindows::SetCurrentDirectoryW(const std::u16string& path) {
  currentDirectory = path;
  return true;
}
FindHandle SimWindows::FindFirstFileW(const std::u16string&, FindData*) {
  lastError = win::kErrorFileNotFound;
  return FindHandle::kInvalid;
}
bool SimWindows::FindNextFileW(FindHandle, FindData*) {
  lastError = win::kErrorNoMoreFiles;
  return false;
}
bool SimWindows::FindClose(FindHandle search) {
  return ReleaseHandle(static_cast<std::uintptr_t>(search), "find");
}
bool SimWindows::DeleteFileW(const std::u16string& path) {
  deletedFiles.push_back(path);
  lastError = win::kErrorFileNotFound;
  return false;
}
int SimWindows::WStat(const std::u16string& path) { return FileExists(path) ? 0 : -1; }

bool SimWindows::CreateProcessW(std::u16string* commandLine, std::uint32_t creationFlags,
                                ProcessInformation*) {
  processRuns.push_back({*commandLine, creationFlags});
  lastError = win::kErrorFileNotFound;
  return false;
}
std::uint32_t SimWindows::WaitForSingleObject(KernelHandle, std::uint32_t) {
  lastError = win::kErrorInvalidHandle;
  return 0xFFFFFFFF;
}
bool SimWindows::GetExitCodeProcess(KernelHandle, std::uint32_t*) {
  lastError = win::kErrorInvalidHandle;
  return false;
}

std::uint32_t SimWindows::MsiOpenPackageExW(const std::u16string&, std::uint32_t, MsiHandle*) {
  return win::kErrorFileNotFound;
}
std::uint32_t SimWindows::MsiCloseHandle(MsiHandle) { return win::kErrorInvalidHandle; }
std::uint32_t SimWindows::MsiGetPropertyW(MsiHandle, const std::u16string&, char16_t*,
                                          std::uint32_t*) {
  return win::kErrorInvalidHandle;
}
std::uint32_t SimWindows::MsiGetProductPropertyW(MsiHandle, const std::u16string&, char16_t*,
                                                 std::uint32_t*) {
  return win::kErrorInvalidHandle;
}
std::uint32_t SimWindows::MsiGetProductInfoW(const std::u16string&, const std::u16string&,
                                             char16_t*, std::uint32_t*) {
  return win::kErrorUnknownProduct;
}
std::uint32_t SimWindows::MsiEnumRelatedProductsW(const std::u16string&, std::uint32_t,
                                                  std::uint32_t, char16_t*) {
  return win::kErrorNoMoreFiles + 241;  // ERROR_NO_MORE_ITEMS (259)
}
int SimWindows::MsiQueryProductStateW(const std::u16string&) { return win::kInstallStateUnknown; }
int SimWindows::MsiQueryFeatureStateW(const std::u16string&, const std::u16string&) {
  return win::kInstallStateUnknown;
}
std::uint32_t SimWindows::MsiSourceListClearAllW(const std::u16string&, const char16_t*,
                                                 std::uint32_t) {
  return win::kErrorUnknownProduct;
}
std::uint32_t SimWindows::MsiSourceListForceResolutionW(const std::u16string&, const char16_t*,
                                                        std::uint32_t) {
  return win::kErrorUnknownProduct;
}
std::uint32_t SimWindows::MsiSourceListSetInfoW(const std::u16string&, const char16_t*,
                                                std::uint32_t, std::uint32_t,
                                                const std::u16string&, const std::u16string&) {
  return win::kErrorUnknownProduct;
}

}  // namespace vorentil::sim
