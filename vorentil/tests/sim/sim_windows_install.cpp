// The simulated machine's child processes, files and folders, and Windows Installer.
//
// Files: `files` holds full paths in enumeration order; a search lists "." and ".." first (as
// the file systems do for every folder but a root) and then the folder's entries in that order,
// filtered by the wildcard. Relative patterns are resolved against the current folder.
// Installer: packages by path, installed products by code; every msi call is recorded with its
// arguments, and every package handle is counted until MsiCloseHandle.
#include <algorithm>

#include "messages.h"
#include "sim/sim_windows.h"

namespace vorentil::sim {
namespace {

// Answers Win32 file, child-process and Windows Installer calls from in-memory state instead of
// the real system. Each call first asks Fails with its own name, so a test can make any single
// call fail, and otherwise answers from files, children_, packages and products. Searches,
// processes and package handles come from NewHandle and go back through ReleaseHandle, so a search
// or child handle works only between its open and its close. A child's exit code is fixed by
// onCreateProcess when it is created, but it is reported only after WaitForSingleObject has marked
// the child as ended.
constexpr std::uint32_t kErrorInstallPackageOpenFailed = 1619;
constexpr std::uint32_t kErrorNoMoreItems = 259;
constexpr int kInstallStateInvalidArg = -2;

// Everything before the last backslash, e.g. "C:\a\b.txt" gives "C:\a" and "C:\a" gives "C:"; a
// path with no backslash gets an empty parent. A drive such as "C:" has no backslash, and callers
// use that to spot a root.
std::u16string ParentOf(const std::u16string& path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// The part after the last backslash, or the whole path when it has none.
std::u16string NameOf(const std::u16string& path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// A drive-letter form (even "C:x") or a leading backslash counts as absolute; anything else is
// joined to the current folder.
bool IsAbsolute(const std::u16string& path) {
  return (path.size() >= 2 && path[1] == u':') || (!path.empty() && path[0] == u'\\');
}

// Copies a value into an installer buffer: *length is the buffer size on entry and the value's
// length on return; a buffer too small gets what fits and kErrorMoreData.
std::uint32_t MsiCopyOut(const std::u16string& value, char16_t* buffer, std::uint32_t* length) {
  // Worked case for "abc" (size 3): with a room of 3 the caller gets "ab", a terminator,
  // kErrorMoreData and *length 3; with a room of 4 it gets all of "abc" and 0. The room must
  // exceed the length because the terminator takes a slot.
  const auto size = static_cast<std::uint32_t>(value.size());
  // A null buffer is a size query, so it succeeds rather than reporting more data.
  if (buffer == nullptr) {
    *length = size;
    return 0;
  }
  const std::uint32_t room = *length;
  *length = size;
  if (room <= size) {
    if (room > 0) {
      std::copy(value.begin(), value.begin() + (room - 1), buffer);
      buffer[room - 1] = 0;
    }
    return win::kErrorMoreData;
  }
  std::copy(value.begin(), value.end(), buffer);
  buffer[size] = 0;
  return 0;
}

}  // namespace

// ---- Files and folders -------------------------------------------------------------------------

bool SimWindows::WildcardMatch(const std::u16string& pattern, const std::u16string& name) {
  // Both sides are case-folded, and "*" or "*.*" matches every name, including names with no dot.
  const std::u16string p = Fold(pattern), n = Fold(name);
  if (p == u"*.*" || p == u"*") return true;
  // Classic glob with backtracking over the last "*".
  std::size_t pi = 0, ni = 0, star = std::u16string::npos, mark = 0;
  // Trace of "a*c" against "abbc": 'a' matches, and '*' records star=1 and mark=1. Each 'b' then
  // fails against 'c', so the star takes one more character each time, and 'c' matches at the end.
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u16string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

// Missing ancestor folders are added first, so folders come before their contents in enumeration
// order. The recursion stops at a parent with no backslash, such as "C:".
void SimWindows::AddFile(const std::u16string& path) {
  const std::u16string parent = ParentOf(path);
  if (parent.find(u'\\') != std::u16string::npos && !FileExists(parent)) AddFolder(parent);
  files.push_back({path, win::kFileAttributeNormal});
}

// Adds a folder only once, creating any missing ancestors before it.
void SimWindows::AddFolder(const std::u16string& path) {
  const std::u16string parent = ParentOf(path);
  if (parent.find(u'\\') != std::u16string::npos && !FileExists(parent)) AddFolder(parent);
  if (!FileExists(path)) files.push_back({path, win::kFileAttributeDirectory});
}

// The match ignores case and accepts a file or a folder.
bool SimWindows::FileExists(const std::u16string& path) const {
  for (const SimFile& file : files) {
    if (Fold(file.path) == Fold(path)) return true;
  }
  return false;
}

std::uint32_t SimWindows::GetCurrentDirectoryW(std::uint32_t size, char16_t* buffer) {
  // An injected failure comes before the scripted currentDirectoryFails error, and either way
  // nothing is copied.
  if (Fails("GetCurrentDirectoryW")) return 0;
  if (currentDirectoryFails) {
    lastError = currentDirectoryError;
    return 0;
  }
  const std::uint32_t result = CopyOut(currentDirectory, buffer, size);
  // The hook runs only after a successful read, so a test can change the machine between two reads
  // of the current folder.
  if (afterCurrentDirectoryRead) afterCurrentDirectoryRead(*this);
  return result;
}

std::uint32_t SimWindows::GetSystemDirectoryW(char16_t* buffer, std::uint32_t size) {
  if (Fails("GetSystemDirectoryW")) return 0;
  if (systemDirectoryFails) {
    lastError = win::kErrorAccessDenied;
    return 0;
  }
  return CopyOut(systemDirectory, buffer, size);
}

FindHandle SimWindows::FindFirstFileW(const std::u16string& pattern, FindData* data) {
  if (Fails("FindFirstFileW")) return FindHandle::kInvalid;
  // For example, "*.txt" with current folder "C:\work" becomes "C:\work\*.txt": the folder is
  // "c:\work" after folding, and the name pattern is "*.txt".
  const std::u16string full = IsAbsolute(pattern) ? pattern : currentDirectory + u"\\" + pattern;
  const std::u16string folder = Fold(ParentOf(full));
  const std::u16string namePattern = NameOf(full);

  bool folderExists = false;  // a folder exists when it was added or holds something
  std::deque<FindData> entries;
  for (const SimFile& file : files) {
    // The folder's own directory entry proves it exists, even when it is empty.
    if (Fold(file.path) == folder && (file.attributes & win::kFileAttributeDirectory) != 0) {
      folderExists = true;
    }
    if (Fold(ParentOf(file.path)) != folder) continue;
    folderExists = true;
    if (WildcardMatch(namePattern, NameOf(file.path))) {
      entries.push_back({file.attributes, NameOf(file.path)});
    }
  }
  if (!folderExists) {
    lastError = win::kErrorPathNotFound;
    return FindHandle::kInvalid;
  }
  // Pushing ".." and then "." to the front leaves "." first and ".." second, ahead of the real
  // entries.
  if (folder.find(u'\\') != std::u16string::npos) {  // not a drive's root
    for (const char16_t* dot : {u"..", u"."}) {
      if (WildcardMatch(namePattern, dot)) entries.push_front({win::kFileAttributeDirectory, dot});
    }
  }
  // An existing folder with nothing matching gives file-not-found, not path-not-found.
  if (entries.empty()) {
    lastError = win::kErrorFileNotFound;
    return FindHandle::kInvalid;
  }
  *data = entries.front();
  entries.pop_front();
  const std::uintptr_t handle = NewHandle("find");
  searches_[handle] = std::move(entries);
  return static_cast<FindHandle>(handle);
}

bool SimWindows::FindNextFileW(FindHandle search, FindData* data) {
  if (Fails("FindNextFileW")) return false;
  auto it = searches_.find(static_cast<std::uintptr_t>(search));
  // A search counts only while its handle is also still open in openHandles.
  if (it == searches_.end() || openHandles.count(it->first) == 0) {
    lastError = win::kErrorInvalidHandle;
    return false;
  }
  if (it->second.empty()) {
    lastError = win::kErrorNoMoreFiles;
    return false;
  }
  *data = it->second.front();
  it->second.pop_front();
  return true;
}

bool SimWindows::FindClose(FindHandle search) {
  const bool fails = Fails("FindClose");
  // The search and its handle are dropped even when the injected failure makes the call return
  // false.
  searches_.erase(static_cast<std::uintptr_t>(search));
  return ReleaseHandle(static_cast<std::uintptr_t>(search), "find") && !fails;
}

bool SimWindows::DeleteFileW(const std::u16string& path) {
  // The attempt is recorded before any failure check, so deletedFiles also lists calls that
  // failed.
  deletedFiles.push_back(path);
  if (Fails("DeleteFileW")) return false;
  for (auto it = files.begin(); it != files.end(); ++it) {
    // Only a non-folder entry can be deleted, and only the first one that matches.
    if (Fold(it->path) == Fold(path) && (it->attributes & win::kFileAttributeDirectory) == 0) {
      files.erase(it);
      return true;
    }
  }
  lastError = win::kErrorFileNotFound;
  return false;
}

int SimWindows::WStat(const std::u16string& path) {
  // Succeeds for folders as well as files, since FileExists does not tell them apart.
  return !Fails("_wstat") && FileExists(path) ? 0 : -1;
}

// ---- Child processes ---------------------------------------------------------------------------

bool SimWindows::CreateProcessW(std::u16string* commandLine, std::uint32_t creationFlags,
                                ProcessInformation* info) {
  // Each launch is recorded before the failure check, so failed launches also appear in
  // processRuns.
  processRuns.push_back({*commandLine, creationFlags});
  if (Fails("CreateProcessW")) return false;
  // Without an onCreateProcess hook, a default-constructed ChildOutcome decides whether the child
  // starts and what it returns.
  const ChildOutcome outcome =
      onCreateProcess ? onCreateProcess(*this, *commandLine) : ChildOutcome{};
  if (!outcome.starts) {
    lastError = outcome.code;
    return false;
  }
  info->process = static_cast<KernelHandle>(NewHandle("process"));
  info->thread = static_cast<KernelHandle>(NewHandle("thread"));
  // The ids come from the number of runs recorded, failed ones included: the third call gives
  // process 1003 and thread 1004.
  info->processId = 1000 + static_cast<std::uint32_t>(processRuns.size());
  info->threadId = info->processId + 1;
  // The child's scripted code is stored with its ended flag set to false.
  children_[static_cast<std::uintptr_t>(info->process)] = {outcome.code, false};
  return true;
}

// The timeout is ignored, and waitFails is checked before the handle is validated.
std::uint32_t SimWindows::WaitForSingleObject(KernelHandle handle, std::uint32_t) {
  if (Fails("WaitForSingleObject")) return win::kWaitFailed;
  const auto value = static_cast<std::uintptr_t>(handle);
  if (waitFails) {
    lastError = win::kErrorAccessDenied;
    return win::kWaitFailed;
  }
  if (children_.count(value) == 0 || openHandles.count(value) == 0) {
    lastError = win::kErrorInvalidHandle;
    return win::kWaitFailed;
  }
  children_[value].second = true;  // a child has always ended by the time anyone waits
  return win::kWaitObject0;
}

bool SimWindows::GetExitCodeProcess(KernelHandle process, std::uint32_t* exitCode) {
  if (Fails("GetExitCodeProcess")) return false;
  const auto value = static_cast<std::uintptr_t>(process);
  // A scripted getExitCodeFails reports an invalid handle, just like an unknown or closed handle.
  if (getExitCodeFails || children_.count(value) == 0 || openHandles.count(value) == 0) {
    lastError = win::kErrorInvalidHandle;
    return false;
  }
  const auto [code, ended] = children_[value];
  *exitCode = ended ? code : win::kStillActive;
  return true;
}

// ---- Windows Installer -------------------------------------------------------------------------

std::uint32_t SimWindows::CallMsiOpenPackageExW(ProcAddress routine,
                                                const std::u16string& packagePath,
                                                std::uint32_t options, MsiHandle* handle) {
  // Any routine other than ProcAddress 4 gives invalid-parameter; otherwise the scripted
  // openPackageError is the base result.
  std::uint32_t result =
      routine != static_cast<ProcAddress>(4) ? win::kErrorInvalidParameter : openPackageError;
  if (Fails("MsiOpenPackageExW")) result = win::kErrorInstallFailure;
  // An injected failure wins over all else, and an unknown package is reported only when nothing
  // else failed.
  if (result == 0 && packages.count(Fold(packagePath)) == 0)
    result = kErrorInstallPackageOpenFailed;
  if (result == 0) {
    const std::uintptr_t value = NewHandle("msi");
    // Packages are keyed by folded path, and this map lets MsiGetPropertyW find the package behind
    // a handle.
    openPackages_[static_cast<std::uint32_t>(value)] = Fold(packagePath);
    *handle = static_cast<MsiHandle>(value);
  }
  // The call is recorded with its result whether it succeeded or not.
  msiCalls.push_back({"MsiOpenPackageExW", {packagePath, DecimalText(options)}, result});
  return result;
}

std::uint32_t SimWindows::MsiCloseHandle(MsiHandle handle) {
  const auto value = static_cast<std::uint32_t>(handle);
  // The failure is checked first, but the handle is still released and its package forgotten.
  const bool fails = Fails("MsiCloseHandle");
  std::uint32_t result = ReleaseHandle(value, "msi") ? 0 : win::kErrorInvalidHandle;
  if (fails) result = win::kErrorInstallFailure;
  openPackages_.erase(value);
  msiCalls.push_back({"MsiCloseHandle", {DecimalText(value)}, result});
  return result;
}

std::uint32_t SimWindows::MsiGetPropertyW(MsiHandle install, const std::u16string& name,
                                          char16_t* buffer, std::uint32_t* length) {
  // The size is captured before MsiCopyOut overwrites *length, so the record shows the size passed
  // in.
  const std::u16string size = DecimalText(*length);
  // A handle that was never opened, or is already closed, keeps this invalid-handle result.
  std::uint32_t result = win::kErrorInvalidHandle;
  auto open = openPackages_.find(static_cast<std::uint32_t>(install));
  if (Fails("MsiGetPropertyW")) {
    result = win::kErrorInstallFailure;
  } else if (open != openPackages_.end()) {
    const SimPackage& package = packages[open->second];
    auto error = package.propertyErrors.find(name);
    auto value = package.properties.find(name);
    // A scripted error for a property wins over any value it has.
    if (error != package.propertyErrors.end()) {
      result = error->second;
    } else if (value == package.properties.end()) {
      // A property the package does not define: nothing to copy, and not "more data".
      *length = 0;
      result = 0;
    } else {
      result = MsiCopyOut(value->second, buffer, length);
    }
  }
  msiCalls.push_back({"MsiGetPropertyW", {name, size}, result});
  return result;
}

std::uint32_t SimWindows::MsiGetProductInfoW(const std::u16string& product,
                                             const std::u16string& property, char16_t* buffer,
                                             std::uint32_t* length) {
  // A null buffer is recorded as "null", since its length is then only a query.
  const std::u16string size = buffer == nullptr ? u"null" : DecimalText(*length);
  std::uint32_t result = win::kErrorUnknownProduct;
  auto it = products.find(product);
  if (Fails("MsiGetProductInfoW")) {
    result = win::kErrorInstallFailure;
  } else if (it != products.end() && it->second.state != win::kInstallStateUnknown) {
    if (it->second.productInfoError != 0) {
      result = it->second.productInfoError;
    } else if (property != u"VersionString") {
      result = win::kErrorUnknownProperty;
    } else {
      result = MsiCopyOut(it->second.versionString, buffer, length);
    }
  }
  msiCalls.push_back({"MsiGetProductInfoW", {product, property, size}, result});
  return result;
}

std::uint32_t SimWindows::MsiEnumRelatedProductsW(const std::u16string& upgradeCode,
                                                  std::uint32_t reserved, std::uint32_t index,
                                                  char16_t* buffer) {
  std::uint32_t result = kErrorNoMoreItems;
  if (Fails("MsiEnumRelatedProductsW")) {
    result = win::kErrorInstallFailure;
  } else if (upgradeCode.empty() || reserved != 0) {
    result = win::kErrorInvalidParameter;
  } else {
    // The scan order is productOrder first, then every other product in the order the products
    // container holds them.
    std::vector<std::u16string> order = productOrder;
    for (const auto& [code, product] : products) {
      if (std::find(order.begin(), order.end(), code) == order.end()) order.push_back(code);
    }
    std::uint32_t seen = 0;
    for (const std::u16string& code : order) {
      auto it = products.find(code);
      if (it == products.end() || it->second.state == win::kInstallStateUnknown ||
          Fold(it->second.upgradeCode) != Fold(upgradeCode)) {
        continue;
      }
      // The index counts only matching, installed products, so index 1 returns the second match.
      if (seen++ == index) {
        // At most 38 characters are copied, and a terminator follows them.
        const std::u16string copied = code.substr(0, 38);
        std::copy(copied.begin(), copied.end(), buffer);
        buffer[copied.size()] = 0;
        result = 0;
        break;
      }
    }
  }
  msiCalls.push_back({"MsiEnumRelatedProductsW",
                      {upgradeCode, DecimalText(reserved), DecimalText(index)},
                      result});
  return result;
}

// An injected failure gives the unknown state, an empty code gives kInstallStateInvalidArg, and an
// unknown product also stays unknown.
int SimWindows::MsiQueryProductStateW(const std::u16string& product) {
  int state = win::kInstallStateUnknown;
  if (Fails("MsiQueryProductStateW")) {
    // INSTALLSTATE_UNKNOWN, the answer of an installer that cannot tell
  } else if (product.empty()) {
    state = kInstallStateInvalidArg;
  } else if (auto it = products.find(product); it != products.end()) {
    state = it->second.state;
  }
  // States are recorded as unsigned values, so -2 appears as 4294967294.
  msiCalls.push_back({"MsiQueryProductStateW", {product}, static_cast<std::uint32_t>(state)});
  return state;
}

// An unknown product or feature leaves the state unknown.
int SimWindows::MsiQueryFeatureStateW(const std::u16string& product,
                                      const std::u16string& feature) {
  int state = win::kInstallStateUnknown;
  if (Fails("MsiQueryFeatureStateW")) {
    // INSTALLSTATE_UNKNOWN, as for the product state
  } else if (auto it = products.find(product); it != products.end()) {
    auto f = it->second.features.find(feature);
    if (f != it->second.features.end()) state = f->second;
  }
  msiCalls.push_back(
      {"MsiQueryFeatureStateW", {product, feature}, static_cast<std::uint32_t>(state)});
  return state;
}

std::uint32_t SimWindows::MsiSourceListForceResolutionW(const std::u16string& product,
                                                        const char16_t* userName,
                                                        std::uint32_t reserved) {
  const bool fails = Fails("MsiSourceListForceResolutionW");
  auto it = products.find(product);
  // Only a successful call on a known product adds an entry to that product's sourceListCalls.
  if (it != products.end() && !fails) it->second.sourceListCalls.push_back(u"ForceResolution");
  const std::uint32_t result =
      fails ? win::kErrorInstallFailure : (it != products.end() ? 0 : win::kErrorUnknownProduct);
  msiCalls.push_back({"MsiSourceListForceResolutionW",
                      {product, userName ? userName : u"(null)", DecimalText(reserved)},
                      result});
  return result;
}

std::uint32_t SimWindows::CallMsiSourceListSetInfoW(ProcAddress routine,
                                                    const std::u16string& product,
                                                    const char16_t* userSid, std::uint32_t context,
                                                    std::uint32_t options,
                                                    const std::u16string& property,
                                                    const std::u16string& value) {
  const bool fails = Fails("MsiSourceListSetInfoW");
  auto it = products.find(product);
  // The precedence is: unknown product, then a wrong routine, then an injected failure; each later
  // check overrides the earlier ones.
  std::uint32_t result = it != products.end() ? 0 : win::kErrorUnknownProduct;
  if (routine != static_cast<ProcAddress>(5)) result = win::kErrorInvalidParameter;
  if (fails) result = win::kErrorInstallFailure;
  // A zero result implies the product was found, so it is safe to use it here.
  if (result == 0) it->second.sourceListInfo[property] = value;
  msiCalls.push_back({"MsiSourceListSetInfoW",
                      {product, userSid ? userSid : u"(null)", DecimalText(context),
                       DecimalText(options), property, value},
                      result});
  return result;
}

}  // namespace vorentil::sim
