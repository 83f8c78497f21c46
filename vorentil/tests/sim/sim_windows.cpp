// The simulated machine's registry, environment, version record, security,
// resources and process exit.
#include "sim/sim_windows.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "sim/res_reader.h"

namespace vorentil::sim {
namespace {

// The root name that KeyPath puts in front of subkeys of the current-user key. Registry sets hold
// full paths folded to lower case, so every lookup goes through Fold.
const std::u16string kCurrentUser = u"HKEY_CURRENT_USER";

}  // namespace

// Follows the GetEnvironmentVariableW size contract. With no buffer, or one too small, it returns
// the size needed including the terminator; otherwise it copies the text and a terminator and
// returns the length without it. For "C:\Temp" (7 units), a size of 7 returns 8 and copies
// nothing, while a size of 8 copies and returns 7. An empty value returns 0, the same number as a
// failed lookup, but lastError is left unchanged.
std::uint32_t CopyOut(const std::u16string& value, char16_t* buffer, std::uint32_t size) {
  auto length = static_cast<std::uint32_t>(value.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::copy(value.begin(), value.end(), buffer);
  buffer[length] = 0;
  return length;
}

// Starts with a version that the requirement table passes. Four modules are loaded, while the
// api-set registry module has exports but is not loaded, so clearing the flag takes the advapi32
// path until a test loads it. Software exists in both registry views, so a flag key can be created
// under it, and TMP and WINDIR have values.
SimWindows::SimWindows() {
  version.majorVersion = 6;
  version.minorVersion = 1;
  version.buildNumber = 7601;
  version.servicePackMajor = 1;
  version.platformId = 2;
  loadedModules = {u"kernel32", u"advapi32", u"user32", u"msi"};
  moduleExports[u"kernel32"] = {"IsWow64Process"};
  moduleExports[u"msi"] = {"MsiOpenPackageExW", "MsiSourceListSetInfoW"};
  moduleExports[u"advapi32"] = {"RegDeleteKeyW", "RegDeleteKeyExW"};
  moduleExports[u"api-ms-win-core-localregistry-l1-1-0"] = {"RegDeleteKeyExW"};
  AddRegistryKey(kCurrentUser + u"\\Software", true);
  AddRegistryKey(kCurrentUser + u"\\Software", false);
  SetEnvironment(u"TMP", u"C:\\Users\\admin\\AppData\\Local\\Temp");
  SetEnvironment(u"WINDIR", u"C:\\windows");
}

SimWindows::~SimWindows() = default;

// ---- Set-up helpers ----------------------------------------------------------------------------

bool SimWindows::LoadResFile(const std::string& path) {
  // When the file is missing or unreadable, the load fails before anything is stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Walks the .res layout. Each entry starts with its data and header sizes, then type and name as
  // an ordinal or a string, padding to four bytes, a version, flags and the language. The header
  // size is then used to jump to the data, so any further header fields are skipped.
  Reader r{bytes};
  // Eight bytes are needed to read the two sizes; a shorter tail ends the walk and counts as
  // success.
  while (r.pos + 8 <= bytes.size()) {
    std::size_t start = r.pos;
    std::uint32_t dataSize = r.Dword();
    std::uint32_t headerSize = r.Dword();
    std::uint16_t type = 0, name = 0;
    std::u16string typeName = r.StringOrOrdinal(&type);
    std::u16string nameName = r.StringOrOrdinal(&name);
    r.Align4();
    r.Dword();  // data version
    r.Word();   // memory flags
    std::uint16_t language = r.Word();
    std::size_t dataStart = start + headerSize;
    // A truncated header, or data running past the end, fails the load, though entries stored
    // before it stay in the map.
    if (r.bad || dataStart + dataSize > bytes.size()) return false;
    // Only entries with a numeric type and name and some data are kept. This drops the empty
    // leading entry and every named resource, since the lookups here take numbers only.
    if (dataSize > 0 && typeName.empty() && nameName.empty()) {
      resources[{type, name, language}] = std::vector<std::uint8_t>(
          bytes.begin() + static_cast<std::ptrdiff_t>(dataStart),
          bytes.begin() + static_cast<std::ptrdiff_t>(dataStart + dataSize));
    }
    // Data is padded to four bytes, so the next header starts aligned.
    r.pos = dataStart + dataSize;
    r.Align4();
  }
  return true;
}

// Names are folded, so variable lookups ignore ASCII case; values keep their case.
void SimWindows::SetEnvironment(const std::u16string& name, const std::u16string& value) {
  environment[Fold(name)] = value;
}

void SimWindows::UnsetEnvironment(const std::u16string& name) { environment.erase(Fold(name)); }

void SimWindows::SetVersion(std::uint32_t major, std::uint32_t minor,
                            std::uint16_t servicePackMajor) {
  // Only these three fields change; the build number and platform keep the constructor's values.
  version.majorVersion = major;
  version.minorVersion = minor;
  version.servicePackMajor = servicePackMajor;
}

// The path is stored folded, and adding a key that already exists changes nothing.
void SimWindows::AddRegistryKey(const std::u16string& path, bool view32) {
  (view32 ? registry32 : registry64).insert(Fold(path));
}

bool SimWindows::RegistryKeyExists(const std::u16string& path, bool view32) const {
  const auto& keys = view32 ? registry32 : registry64;
  return keys.count(Fold(path)) != 0;
}

// ---- Handle accounting -------------------------------------------------------------------------

std::uintptr_t SimWindows::NewHandle(const std::string& kind) {
  // Values step by four from a counter shared with resource handles, so counted and resource
  // handles never share a value. The kind lets ReleaseHandle and CloseHandle refuse a handle of
  // the wrong type.
  std::uintptr_t value = nextHandle;
  nextHandle += 4;
  openHandles[value] = kind;
  return value;
}

// A handle that is unknown, already released or of another kind fails with invalid handle and
// stays as it was, so a wrong-kind release does not hide a leak from the teardown check.
bool SimWindows::ReleaseHandle(std::uintptr_t value, const std::string& kind) {
  auto it = openHandles.find(value);
  if (it == openHandles.end() || it->second != kind) {
    lastError = win::kErrorInvalidHandle;
    return false;
  }
  openHandles.erase(it);
  return true;
}

// Every seam call is recorded in order. The call whose position in that list, counting from 1,
// equals failCall fails with access denied. A failCall of 0 never matches, because the list holds
// at least one entry after the push.
bool SimWindows::Fails(const char* call) {
  seamCalls.emplace_back(call);
  if (seamCalls.size() != failCall) return false;
  failedCall = call;
  lastError = win::kErrorAccessDenied;
  return true;
}

std::string SimWindows::OpenHandlesText() const {
  std::string text;
  for (const auto& [value, kind] : openHandles) {
    text += kind + ":" + std::to_string(value) + " ";
  }
  return text;
}

// Only ASCII A to Z are lowered; every other character stays as it is.
std::u16string SimWindows::Fold(const std::u16string& text) {
  std::u16string folded = text;
  for (char16_t& c : folded) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return folded;
}

// ---- Errors, process, user ---------------------------------------------------------------------

std::uint32_t SimWindows::GetLastError() { return lastError; }

// The code is recorded before the throw. ProcessExit unwinds the code under test, so a test can
// catch it and read the code.
void SimWindows::ExitProcess(std::uint32_t exitCode) {
  exitCodes.push_back(exitCode);
  throw ProcessExit{exitCode};
}

KernelHandle SimWindows::GetCurrentProcess() { return kSimCurrentProcess; }

std::u16string SimWindows::GetCommandLineW() { return commandLine; }

LocalMemory SimWindows::CommandLineToArgvW(const std::u16string& line,
                                           std::vector<std::u16string>* args) {
  // The output is cleared first, so a failure leaves no arguments.
  args->clear();
  if (Fails("CommandLineToArgvW")) return LocalMemory::kNone;
  // A separate switch fails the split with invalid parameter, independent of the call-count seam.
  if (commandLineSplitFails) {
    lastError = win::kErrorInvalidParameter;
    return LocalMemory::kNone;
  }
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  // The program name: up to the closing quote when quoted, else up to a blank; no escapes.
  std::u16string program;
  if (i < n && line[i] == u'"') {
    for (++i; i < n && line[i] != u'"'; ++i) program.push_back(line[i]);
    // The closing quote is skipped; if it is missing, the rest of the line becomes the program
    // name.
    if (i < n) ++i;
  } else {
    for (; i < n && !blank(line[i]); ++i) program.push_back(line[i]);
  }
  args->push_back(program);
  // The arguments: 2n backslashes before a quote give n and the quote toggles quoting; 2n + 1
  // give n and a literal quote; a doubled quote inside quotes gives a literal quote.
  while (true) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::u16string arg;
    bool quoted = false;
    // Blanks end an argument only outside quotes.
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == u'\\') {
        std::size_t count = 0;
        while (i < n && line[i] == u'\\') {
          ++count;
          ++i;
        }
        // Worked case: three backslashes before a quote give one backslash and a literal quote, so
        // a\\\"b becomes a\"b. With two backslashes the quote is left for the next pass, where it
        // toggles quoting.
        if (i < n && line[i] == u'"') {
          arg.append(count / 2, u'\\');
          if (count % 2 == 1) {
            arg.push_back(u'"');
            ++i;
          }
        } else {
          // Backslashes not followed by a quote are kept as they are.
          arg.append(count, u'\\');
        }
      } else if (line[i] == u'"') {
        ++i;
        // Traced on "a""b": the first quote opens quoting, the doubled pair gives one quote and
        // the last quote closes, yielding a"b.
        if (quoted && i < n && line[i] == u'"') {
          arg.push_back(u'"');
          ++i;
        } else {
          quoted = !quoted;
        }
      } else {
        arg.push_back(line[i++]);
      }
    }
    args->push_back(arg);
  }
  // The argument memory is a counted local handle, so it must go back through LocalFree or the
  // teardown check reports it.
  return static_cast<LocalMemory>(NewHandle("local"));
}

LocalMemory SimWindows::LocalFree(LocalMemory memory) {
  // An injected failure still releases the handle, so the count stays balanced, yet the memory
  // comes back as on a failed free. Otherwise success returns kNone and an unknown handle returns
  // the memory.
  if (Fails("LocalFree")) {
    ReleaseHandle(static_cast<std::uintptr_t>(memory), "local");
    return memory;
  }
  return ReleaseHandle(static_cast<std::uintptr_t>(memory), "local") ? LocalMemory::kNone : memory;
}

// An injected failure reads as a user who is not an administrator.
bool SimWindows::IsUserAnAdmin() { return !Fails("IsUserAnAdmin") && isAdmin; }

bool SimWindows::GetVersionExW(OsVersionInfoEx* info) {
  // The size is recorded before any failure check, so tests see it even for failed queries.
  versionQuerySizes.push_back(info->osVersionInfoSize);
  if (Fails("GetVersionExW")) return false;
  // Only two record sizes are answered. Any other size, or the versionQueryFails switch, gives
  // invalid parameter.
  if (versionQueryFails || (info->osVersionInfoSize != 284 && info->osVersionInfoSize != 276)) {
    lastError = win::kErrorInvalidParameter;
    return false;
  }
  // Copying the stored record overwrites the caller's size field, so it is saved and put back.
  std::uint32_t size = info->osVersionInfoSize;
  *info = version;
  info->osVersionInfoSize = size;
  return true;
}

std::uint16_t SimWindows::GetSystemDefaultUILanguage() { return systemUiLanguage; }

// The clock does not move, so repeated calls give the same stamp until a test changes localTime.
void SimWindows::GetLocalTime(SystemTime* time) { *time = localTime; }

// ---- Modules -----------------------------------------------------------------------------------

namespace {
// Makes module names case-insensitive and drops a trailing ".dll", so "ADVAPI32.DLL" and
// "advapi32" share a key. A name that is only ".dll" keeps it.
std::u16string ModuleKey(const std::u16string& name) {
  std::u16string key = SimWindows::Fold(name);
  if (key.size() > 4 && key.compare(key.size() - 4, 4, u".dll") == 0) key.resize(key.size() - 4);
  return key;
}
}  // namespace

// GetProcAddress finds the module behind a handle by recomputing this value for each loaded name.
ModuleHandle SimWindows::ModuleOf(const std::u16string& key) const {
  // Module handles are stable per name; they are not counted (nothing closes them).
  return static_cast<ModuleHandle>(0x70000000u +
                                   std::hash<std::u16string>{}(key) % 0x1000 * 0x10000);
}

ModuleHandle SimWindows::GetModuleHandleW(const char16_t* name) {
  if (Fails("GetModuleHandleW")) return ModuleHandle::kNone;
  // A null name means the program's own module, the only module FindResourceIn serves.
  if (name == nullptr) return kSimOwnModule;
  std::u16string key = ModuleKey(name);
  // Only loaded modules answer; a known but unloaded module, such as the api-set one, fails with
  // module-not-found.
  if (loadedModules.count(key) == 0) {
    lastError = win::kErrorModNotFound;
    return ModuleHandle::kNone;
  }
  return ModuleOf(key);
}

ModuleHandle SimWindows::LoadLibraryW(const std::u16string& name) {
  // The name is recorded as given before the failure check, so tests see every attempt, including
  // failed ones.
  librariesLoaded.push_back(name);
  if (Fails("LoadLibraryW")) return ModuleHandle::kNone;
  std::u16string key = ModuleKey(name);
  // A library loads only if its exports are known. Loading it adds it to loadedModules, so
  // GetModuleHandleW and GetProcAddress find it afterwards.
  if (moduleExports.count(key) == 0) {
    lastError = win::kErrorModNotFound;
    return ModuleHandle::kNone;
  }
  loadedModules.insert(key);
  return ModuleOf(key);
}

ProcAddress SimWindows::GetProcAddress(ModuleHandle module, const std::string& name) {
  if (Fails("GetProcAddress")) return ProcAddress::kNone;
  for (const std::u16string& key : loadedModules) {
    if (ModuleOf(key) != module) continue;
    // Each lookup is recorded with the module name it resolved to.
    procLookups.emplace_back(key, name);
    auto exports = moduleExports.find(key);
    if (exports != moduleExports.end() && exports->second.count(name) != 0) {
      // The address names the routine: "IsWow64Process" -> 1, "RegDeleteKeyExW" -> 2, ...
      if (name == "IsWow64Process") return static_cast<ProcAddress>(1);
      if (name == "RegDeleteKeyExW") return static_cast<ProcAddress>(2);
      if (name == "RegDeleteKeyW") return static_cast<ProcAddress>(3);
      if (name == "MsiOpenPackageExW") return static_cast<ProcAddress>(4);
      if (name == "MsiSourceListSetInfoW") return static_cast<ProcAddress>(5);
      // Any other listed export gets 99.
      return static_cast<ProcAddress>(99);
    }
    // The module is found but does not list the export.
    lastError = win::kErrorProcNotFound;
    return ProcAddress::kNone;
  }
  // When no loaded module owns the handle, the lookup is recorded under "?" and fails with invalid
  // handle.
  procLookups.emplace_back(u"?", name);
  lastError = win::kErrorInvalidHandle;
  return ProcAddress::kNone;
}

bool SimWindows::CallIsWow64Process(ProcAddress routine, KernelHandle process, bool* wow64) {
  ++isWow64Calls;
  if (Fails("IsWow64Process")) return false;
  // Accepts only the address handed out for IsWow64Process and the current-process pseudo handle;
  // isWow64CallFails forces the failure path.
  if (routine != static_cast<ProcAddress>(1) || process != kSimCurrentProcess || isWow64CallFails) {
    lastError = win::kErrorInvalidParameter;
    return false;
  }
  *wow64 = isWow64;
  return true;
}

// ---- Resources ---------------------------------------------------------------------------------

ResourceHandle SimWindows::FindResourceExW(ModuleHandle module, std::uint16_t type,
                                           std::uint16_t name, std::uint16_t language) {
  // Each lookup is logged as type, name and language before any failure check.
  resourceCalls.push_back("FindResourceExW " + std::to_string(type) + " " + std::to_string(name) +
                          " " + std::to_string(language));
  if (Fails("FindResourceExW")) return ResourceHandle::kNone;
  // This switch forces the type-not-found error on the Ex form only; FindResourceW is not
  // affected.
  if (findResourceExFails) {
    lastError = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND
    return ResourceHandle::kNone;
  }
  return FindResourceIn(module, type, name, language);
}

ResourceHandle SimWindows::FindResourceIn(ModuleHandle module, std::uint16_t type,
                                          std::uint16_t name, std::uint16_t language) {
  // Resources exist only in the program's own module.
  if (module != kSimOwnModule) {
    lastError = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND
    return ResourceHandle::kNone;
  }
  // Language 0 (neutral) finds any language of the name, as the real search falls back.
  for (const auto& [key, bytes] : resources) {
    auto [t, n, l] = key;
    if (t == type && n == name && (language == 0 || l == language)) {
      std::uintptr_t handle = nextHandle;
      nextHandle += 4;  // resource handles are not closed, so they are not counted
      // Remembers which resource the handle names, so the size, load and lock calls can reach its
      // bytes.
      foundResources_[handle] = key;
      return static_cast<ResourceHandle>(handle);
    }
  }
  lastError = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND
  return ResourceHandle::kNone;
}

ResourceHandle SimWindows::FindResourceW(ModuleHandle module, std::uint16_t name,
                                         std::uint16_t type) {
  resourceCalls.push_back("FindResourceW " + std::to_string(name) + " " + std::to_string(type));
  if (Fails("FindResourceW")) return ResourceHandle::kNone;
  // The arguments arrive as name then type, and language 0 lets any language of that name match.
  return FindResourceIn(module, type, name, 0);
}

std::uint32_t SimWindows::SizeofResource(ModuleHandle, ResourceHandle resource) {
  if (Fails("SizeofResource")) return 0;
  auto it = foundResources_.find(static_cast<std::uintptr_t>(resource));
  // An unknown handle gives size 0 without setting lastError.
  if (it == foundResources_.end()) return 0;
  return static_cast<std::uint32_t>(resources[it->second].size());
}

ResourceData SimWindows::LoadResource(ModuleHandle, ResourceHandle resource) {
  if (Fails("LoadResource")) return ResourceData::kNone;
  if (foundResources_.count(static_cast<std::uintptr_t>(resource)) == 0) {
    lastError = win::kErrorInvalidHandle;
    return ResourceData::kNone;
  }
  // The data handle has the same value as the resource handle, so LockResource finds it in the
  // same map.
  return static_cast<ResourceData>(static_cast<std::uintptr_t>(resource));
}

const void* SimWindows::LockResource(ResourceData data) {
  if (Fails("LockResource")) return nullptr;
  auto it = foundResources_.find(static_cast<std::uintptr_t>(data));
  if (it == foundResources_.end()) return nullptr;
  // The pointer points into the stored bytes, so loading the resource file again invalidates it.
  return resources[it->second].data();
}

// ---- Environment -------------------------------------------------------------------------------

std::uint32_t SimWindows::GetEnvironmentVariableW(const std::u16string& name, char16_t* buffer,
                                                  std::uint32_t size) {
  if (Fails("GetEnvironmentVariableW")) return 0;
  // Names are folded, so TMP and tmp are the same variable.
  auto it = environment.find(Fold(name));
  if (it == environment.end()) {
    lastError = win::kErrorEnvvarNotFound;
    return 0;
  }
  return CopyOut(it->second, buffer, size);
}

// ---- Registry ----------------------------------------------------------------------------------

std::u16string SimWindows::KeyPath(RegKey key, const std::u16string& subKey, bool* view32) {
  std::u16string base;
  if (key == RegKey::kCurrentUser) {
    base = kCurrentUser;
  } else {
    // A handle from the create or open calls carries its own view, which replaces the one the
    // caller derived from samDesired. The current-user key leaves the view as it was passed.
    auto it = openKeys_.find(static_cast<std::uintptr_t>(key));
    // An unknown handle yields an empty path, which each caller turns into invalid handle.
    if (it == openKeys_.end()) return {};
    *view32 = it->second.first;
    base = it->second.second;
  }
  // An empty subkey names the key itself.
  return subKey.empty() ? base : base + u"\\" + subKey;
}

std::int32_t SimWindows::RegCreateKeyExW(RegKey key, const std::u16string& subKey,
                                         std::uint32_t options, std::uint32_t samDesired,
                                         RegKey* result, std::uint32_t* disposition) {
  // Without the 64-bit flag the 32-bit view is used.
  bool view32 = (samDesired & win::kKeyWow64_64Key) == 0;
  std::u16string path = KeyPath(key, subKey, &view32);
  // Errors are picked in order: bad handle, then the regCreateError switch, then an injected
  // failure, which overrides both, then a denied path. Every attempt is logged with its error.
  std::int32_t error =
      path.empty() ? static_cast<std::int32_t>(win::kErrorInvalidHandle) : regCreateError;
  if (Fails("RegCreateKeyExW")) error = win::kErrorAccessDenied;
  if (error == 0 && deniedKeys.count(Fold(path)) != 0) error = win::kErrorAccessDenied;
  registryCalls.push_back({"create", path, samDesired, options, error});
  if (error != 0) return error;
  auto& keys = view32 ? registry32 : registry64;
  // Creating an existing key opens it, and the disposition tells the two apart.
  bool existed = !keys.insert(Fold(path)).second;
  if (disposition != nullptr) *disposition = existed ? 2 : 1;  // opened / created
  std::uintptr_t handle = NewHandle("regkey");
  // The open key remembers its view and full path, so keys opened under it resolve in the same
  // view.
  openKeys_[handle] = {view32, path};
  *result = static_cast<RegKey>(handle);
  return 0;
}

std::int32_t SimWindows::RegOpenKeyExW(RegKey key, const std::u16string& subKey,
                                       std::uint32_t options, std::uint32_t samDesired,
                                       RegKey* result) {
  bool view32 = (samDesired & win::kKeyWow64_64Key) == 0;
  std::u16string path = KeyPath(key, subKey, &view32);
  std::int32_t error =
      path.empty() ? static_cast<std::int32_t>(win::kErrorInvalidHandle) : regOpenError;
  // An injected failure here reads as not found rather than access denied.
  if (Fails("RegOpenKeyExW")) error = win::kErrorFileNotFound;
  // Existence is checked in the chosen view only, so a key that is only in the 64-bit view is not
  // found in the 32-bit one.
  if (error == 0 && !RegistryKeyExists(path, view32)) error = win::kErrorFileNotFound;
  if (error == 0 && deniedKeys.count(Fold(path)) != 0) error = win::kErrorAccessDenied;
  registryCalls.push_back({"open", path, samDesired, options, error});
  if (error != 0) return error;
  std::uintptr_t handle = NewHandle("regkey");
  openKeys_[handle] = {view32, path};
  *result = static_cast<RegKey>(handle);
  return 0;
}

std::int32_t SimWindows::RegCloseKey(RegKey key) {
  auto value = static_cast<std::uintptr_t>(key);
  // The seam is consulted first, but the handle is released either way, so an injected close
  // failure leaves no open handle behind.
  const bool fails = Fails("RegCloseKey");
  bool closed = ReleaseHandle(value, "regkey");
  // The path is read before erasing, so the log names the key that was closed; a bad handle logs
  // an empty path.
  std::u16string path = closed ? openKeys_[value].second : u"";
  openKeys_.erase(value);
  std::int32_t error = closed ? 0 : static_cast<std::int32_t>(win::kErrorInvalidHandle);
  if (fails) error = win::kErrorAccessDenied;
  registryCalls.push_back({"close", path, 0, 0, error});
  return error;
}

// Deletes only a leaf key. A denied path gives access denied, a missing key gives not found, and a
// key with subkeys in the same view gives access denied.
std::int32_t SimWindows::DeleteRegistryKey(RegKey key, const std::u16string& subKey, bool view32,
                                           const char* operation) {
  std::u16string path = KeyPath(key, subKey, &view32);
  std::int32_t error = 0;
  if (path.empty()) {
    error = win::kErrorInvalidHandle;
  } else if (deniedKeys.count(Fold(path)) != 0) {
    error = win::kErrorAccessDenied;
  } else {
    auto& keys = view32 ? registry32 : registry64;
    const std::u16string folded = Fold(path);
    // A child is any key that starts with this path plus a backslash; the backslash keeps
    // "software2" from counting as a child of "software".
    bool hasChildren = std::any_of(keys.begin(), keys.end(), [&](const std::u16string& k) {
      return k.size() > folded.size() && k.compare(0, folded.size() + 1, folded + u"\\") == 0;
    });
    // Absence is checked before children, so a missing key always reports not found.
    if (keys.count(folded) == 0) {
      error = win::kErrorFileNotFound;
    } else if (hasChildren) {
      error = win::kErrorAccessDenied;
    } else {
      keys.erase(folded);
    }
  }
  // The entry is logged with a zero mask; the Ex wrapper fills its mask in afterwards.
  registryCalls.push_back({operation, path, 0, 0, error});
  return error;
}

std::int32_t SimWindows::CallRegDeleteKeyExW(ProcAddress routine, RegKey key,
                                             const std::u16string& subKey, std::uint32_t samDesired,
                                             std::uint32_t reserved) {
  if (Fails("RegDeleteKeyExW")) return win::kErrorFileNotFound;
  // Address 2 is what GetProcAddress hands out for RegDeleteKeyExW, and the reserved argument must
  // be 0.
  if (routine != static_cast<ProcAddress>(2) || reserved != 0) return win::kErrorInvalidParameter;
  // Without a view flag a 32-bit process deletes in the 32-bit view.
  bool view32 = (samDesired & win::kKeyWow64_64Key) == 0;
  std::int32_t error = DeleteRegistryKey(key, subKey, view32, "deleteEx");
  // Writes the mask into the entry DeleteRegistryKey just pushed, so tests can see which view was
  // asked for.
  registryCalls.back().samDesired = samDesired;
  return error;
}

std::int32_t SimWindows::CallRegDeleteKeyW(ProcAddress routine, RegKey key,
                                           const std::u16string& subKey) {
  if (Fails("RegDeleteKeyW")) return win::kErrorFileNotFound;
  if (routine != static_cast<ProcAddress>(3)) return win::kErrorInvalidParameter;
  // This routine takes no view and always deletes in the 32-bit view.
  return DeleteRegistryKey(key, subKey, true, "delete");
}

// ---- Security and restart ----------------------------------------------------------------------

bool SimWindows::OpenProcessToken(KernelHandle process, std::uint32_t desiredAccess,
                                  KernelHandle* token) {
  // The access is recorded before any failure, so tests see it even when opening fails.
  tokenAccessRequested.push_back(desiredAccess);
  if (Fails("OpenProcessToken")) return false;
  if (openProcessTokenFails || process != kSimCurrentProcess) {
    lastError = win::kErrorAccessDenied;
    return false;
  }
  *token = static_cast<KernelHandle>(NewHandle("token"));
  return true;
}

bool SimWindows::LookupPrivilegeValueW(const char16_t* systemName, const std::u16string& name,
                                       Luid* luid) {
  if (Fails("LookupPrivilegeValueW")) return false;
  // Only a lookup on the local machine, with a null system name, for SeShutdownPrivilege succeeds.
  // It yields the fixed LUID that the adjust call checks.
  if (lookupPrivilegeFails || systemName != nullptr || name != u"SeShutdownPrivilege") {
    lastError = 1313;  // ERROR_NO_SUCH_PRIVILEGE
    return false;
  }
  *luid = Luid{19, 0};
  return true;
}

bool SimWindows::AdjustTokenPrivileges(KernelHandle token, bool disableAll, const Luid& privilege,
                                       std::uint32_t attributes) {
  if (Fails("AdjustTokenPrivileges")) return false;
  auto it = openHandles.find(static_cast<std::uintptr_t>(token));
  // The token must be an open handle of kind token.
  if (it == openHandles.end() || it->second != "token") {
    lastError = win::kErrorInvalidHandle;
    return false;
  }
  if (privilege.lowPart != 19 || privilege.highPart != 0) {
    lastError = 1313;
    return false;
  }
  // Without the privilege, the call still returns true but sets not-all-assigned. Callers must
  // read the last error to learn that the privilege stayed off.
  if (!holdsShutdownPrivilege) {
    lastError = win::kErrorNotAllAssigned;  // the call succeeds, the privilege stays off
    return true;
  }
  // Enabling needs disableAll false and the enabled attribute. lastError is reset to 0, so a
  // caller reading it after success sees no stale error.
  shutdownPrivilegeEnabled = !disableAll && (attributes & win::kSePrivilegeEnabled) != 0;
  lastError = 0;
  return true;
}

bool SimWindows::ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  // The call is recorded before any check, so a refused request still counts as one call.
  exitWindowsCalls.emplace_back(flags, reason);
  if (Fails("ExitWindowsEx")) return false;
  // The restart goes through only after AdjustTokenPrivileges has enabled the shutdown privilege.
  if (exitWindowsFails || !shutdownPrivilegeEnabled) {
    lastError = 1314;  // ERROR_PRIVILEGE_NOT_HELD
    return false;
  }
  restartStarted = true;
  return true;
}

bool SimWindows::CloseHandle(KernelHandle handle) {
  // The seam is consulted first; an injected failure still closes a valid handle but returns
  // false.
  const bool fails = Fails("CloseHandle");
  auto value = static_cast<std::uintptr_t>(handle);
  auto it = openHandles.find(value);
  // Only token, process and thread handles close here; registry keys and argument memory have
  // their own release calls.
  if (it == openHandles.end() ||
      (it->second != "token" && it->second != "process" && it->second != "thread")) {
    lastError = win::kErrorInvalidHandle;
    return false;
  }
  openHandles.erase(it);
  return !fails;
}

// ---- Windows Installer: the user-interface level ----------------------------------------------

std::uint32_t SimWindows::MsiSetInternalUI(std::uint32_t level, WindowHandle*) {
  internalUiLevels.push_back(level);
  // Returns the level in force before, so a caller can restore it; every level set is logged.
  std::uint32_t previous = internalUiLevel;
  internalUiLevel = level;
  return previous;
}

}  // namespace vorentil::sim
