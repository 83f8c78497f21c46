#include "installer_entries.h"

namespace vorentil {
namespace {

// The entry's address, or kNone when msi.dll or the entry is missing. Looked up on every use:
// the module is loaded anyway (the other installer calls are imported), so the lookup is cheap
// and nothing process-wide has to be kept.
ProcAddress FindEntry(WindowsApi& win, const char* name) {
  ModuleHandle msi = win.GetModuleHandleW(u"msi.dll");
  if (msi == ModuleHandle::kNone) msi = win.LoadLibraryW(u"msi.dll");
  if (msi == ModuleHandle::kNone) return ProcAddress::kNone;
  return win.GetProcAddress(msi, name);
}

constexpr std::uint32_t kErrorFilenameExcedRange = 206;

}  // namespace

std::uint32_t OpenPackage(WindowsApi& win, const std::u16string& packagePath, std::uint32_t options,
                          MsiHandle* handle) {
  if (packagePath.size() >= win::kMaxPath) return kErrorFilenameExcedRange;
  const ProcAddress open = FindEntry(win, "MsiOpenPackageExW");
  if (open == ProcAddress::kNone) return win::kErrorCallNotImplemented;
  return win.CallMsiOpenPackageExW(open, packagePath, options, handle);
}

std::uint32_t SetSourceListInfo(WindowsApi& win, const std::u16string& product,
                                const char16_t* userSid, std::uint32_t context,
                                std::uint32_t options, const std::u16string& property,
                                const std::u16string& value) {
  const ProcAddress set = FindEntry(win, "MsiSourceListSetInfoW");
  if (set == ProcAddress::kNone) return win::kErrorCallNotImplemented;
  return win.CallMsiSourceListSetInfoW(set, product, userSid, context, options, property, value);
}

}  // namespace vorentil
