/*
 * Reads Windows Installer data through the WindowsApi seam: properties of a package file opened
 * from disk, the version of an installed product, and the first installed product that shares an
 * upgrade code. GetProductCode and CompareWithInstalled first locate an .msi with FindPackageFile,
 * then open it with OpenPackage, and keep the open handle in a PackageCloser for the rest of the
 * function. The two installer reads use the two-call buffer protocol and trim their result with
 * UpToTerminator. Only CompareWithInstalled shows messages, one error box for whichever step
 * fails.
 */
#include "package_query.h"

#include <vector>

#include "installer_entries.h"
#include "messages.h"
#include "package_location.h"
#include "scoped_close.h"

namespace vorentil {
namespace {

using PackageCloser = ScopedClose<MsiHandle, &WindowsApi::MsiCloseHandle>;

// The text of a buffer up to its terminator (or its end).
std::u16string UpToTerminator(const std::vector<char16_t>& buffer) {
  // Stops at the first terminator, so a buffer with spare units does not carry trailing zeros into
  // the string. The sized buffers have one unit to spare, and the 39-unit code buffer may be only
  // partly filled.
  std::size_t length = 0;
  while (length < buffer.size() && buffer[length] != u'\0') ++length;
  return std::u16string(buffer.data(), length);
}

void ShowError(WindowsApi& win, std::uint32_t textId) {
  ShowMessage(win, textId, kMsgErrorCaption, win::kMbIconError);
}

}  // namespace

std::uint32_t QueryPackageProperty(WindowsApi& win, MsiHandle package, const std::u16string& name,
                                   std::u16string* value) {
  char16_t empty[1] = {u'\0'};
  std::uint32_t length = 0;
  // The buffer is zero units long, so only the reported length matters here. Every first status
  // except kErrorMoreData, success included, returns without writing *value.
  std::uint32_t status = win.MsiGetPropertyW(package, name, empty, &length);
  if (status != win::kErrorMoreData) return status;
  // The first call reports the length without the terminator, for example 5 for "1.2.3". The
  // buffer then gets 6 zeroed units and length says 6, so the value and its terminator fit.
  std::vector<char16_t> buffer(std::size_t{length} + 1, u'\0');
  length = static_cast<std::uint32_t>(buffer.size());
  status = win.MsiGetPropertyW(package, name, buffer.data(), &length);
  if (status == 0) *value = UpToTerminator(buffer);
  return status;
}

std::uint32_t QueryProductVersion(WindowsApi& win, const std::u16string& productCode,
                                  std::u16string* version) {
  std::uint32_t length = 0;
  // Unlike the property read, this size query passes a null buffer and expects 0 with the length.
  // Any nonzero status, kErrorMoreData included, ends the call here and leaves *version as it was.
  std::uint32_t status = win.MsiGetProductInfoW(productCode, u"VersionString", nullptr, &length);
  if (status != 0) return status;
  std::vector<char16_t> buffer(std::size_t{length} + 1, u'\0');
  length = static_cast<std::uint32_t>(buffer.size());
  status = win.MsiGetProductInfoW(productCode, u"VersionString", buffer.data(), &length);
  if (status == 0) *version = UpToTerminator(buffer);
  return status;
}

std::uint32_t FindRelatedProduct(WindowsApi& win, const std::u16string& upgradeCode,
                                 std::u16string* productCode) {
  // Index 0 asks for the first related product only. On any nonzero status, such as when no
  // product with this upgrade code is installed, *productCode keeps its old value.
  std::vector<char16_t> buffer(39, u'\0');  // a product code and its terminator
  const std::uint32_t status = win.MsiEnumRelatedProductsW(upgradeCode, 0, 0, buffer.data());
  if (status == 0) *productCode = UpToTerminator(buffer);
  return status;
}

std::uint32_t GetProductCode(WindowsApi& win, bool related, std::u16string* code) {
  std::u16string path;
  // The platform-specific pattern is tried first, and any .msi qualifies only when that search
  // fails. When both searches fail, the second search's status is the one returned.
  std::uint32_t status = FindPackageFile(win, GetPlatformPattern(win) + u"*.msi", &path);
  if (status != 0) status = FindPackageFile(win, u"*.msi", &path);
  if (status != 0) return status;

  MsiHandle package = MsiHandle::kNone;
  status = OpenPackage(win, path, win::kMsiOpenPackageFlagsIgnoreMachineState, &package);
  if (status != 0) return status;
  PackageCloser close(win, package);
  if (!related) return QueryPackageProperty(win, package, u"ProductCode", code);
  std::u16string upgradeCode;
  // The status is dropped: when the read fails, upgradeCode stays empty and the enumeration still
  // runs with it.
  QueryPackageProperty(win, package, u"UpgradeCode", &upgradeCode);
  return FindRelatedProduct(win, upgradeCode, code);
}

std::uint32_t CompareWithInstalled(WindowsApi& win, const std::u16string& installedCode,
                                   int* result) {
  std::u16string installedVersion;
  std::uint32_t status = QueryProductVersion(win, installedCode, &installedVersion);
  if (status != 0) {
    ShowError(win, kMsgInstalledVersionUnknown);
    return status;
  }
  std::u16string path;
  // The pattern is fixed here, not built from GetPlatformPattern, so any platform's package can
  // match.
  status = FindPackageFile(win, u"signarel*.msi", &path);
  if (status != 0) {
    ShowError(win, kMsgPackageNotFound);
    return status;
  }
  MsiHandle package = MsiHandle::kNone;
  status = OpenPackage(win, path, win::kMsiOpenPackageFlagsIgnoreMachineState, &package);
  if (status != 0) {
    ShowError(win, kMsgPackageOpenFailed);
    return status;
  }
  PackageCloser close(win, package);
  std::u16string packageVersion;
  status = QueryPackageProperty(win, package, u"ProductVersion", &packageVersion);
  if (status != 0) {
    ShowError(win, kMsgPackageVersionUnknown);
    return status;
  }
  *result = CompareVersionStrings(packageVersion, installedVersion);
  // *result has been written only on this path, so callers must read it only after a 0 return.
  return 0;
}

int CompareVersionStrings(const std::u16string& packageVersion,
                          const std::u16string& installedVersion) {
  // char16_t is unsigned, so the comparison goes unit by unit on unsigned values, and a proper
  // prefix is the smaller string.
  const int order = packageVersion.compare(installedVersion);
  // compare may return any negative or positive int, and this folds it to -1, 0 or +1. For
  // example, with "1.9" against "1.10", the third unit differs ('9' > '1'), so the result is +1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace vorentil
