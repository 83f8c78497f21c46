// What the Windows Installer knows about the plug-in: the package's own codes and version, the
// installed product of the same family (same upgrade code) and its version, and how the two
// versions compare. Every operation that opens a package closes it on every way out; every
// failure code (of the package search or of the installer) is passed up unchanged.
#ifndef VORENTIL_PACKAGE_QUERY_H_
#define VORENTIL_PACKAGE_QUERY_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Reads the property `name` of an open package with the two-call protocol: a first call with an
// empty buffer; only its kErrorMoreData (234) leads to the second call with room for the value.
// Any other first result is returned as it is and *value is left untouched.
std::uint32_t QueryPackageProperty(WindowsApi& win, MsiHandle package, const std::u16string& name,
                                   std::u16string* value);

// Reads the installed product's "VersionString" (two calls: size, then value).
std::uint32_t QueryProductVersion(WindowsApi& win, const std::u16string& productCode,
                                  std::u16string* version);

// The first installed product with that upgrade code, as the installer enumerates them; further
// ones are not looked at. *productCode is written only when the installer wrote a code.
std::uint32_t FindRelatedProduct(WindowsApi& win, const std::u16string& upgradeCode,
                                 std::u16string* productCode);

// Opens the platform's package (the first "<platform pattern>*.msi" in the subfolders, or else
// the first "*.msi") and reads, with `related` clear, its "ProductCode"; with `related` set, the
// code of the installed product that shares its "UpgradeCode" (an unreadable upgrade code counts
// as empty). Shows nothing.
std::uint32_t GetProductCode(WindowsApi& win, bool related, std::u16string* code);

// Compares the version of the first "signarel*.msi" package in the subfolders (whatever its
// platform) with that of the installed product `installedCode`, and stores -1, 0 or +1 (package
// older, same, newer) in *result when it returns 0. The step that fails shows its message
// (131, 139, 133 or 134, caption 129, error icon) even in a silent run: an administrator must
// learn why nothing was compared.
std::uint32_t CompareWithInstalled(WindowsApi& win, const std::u16string& installedCode,
                                   int* result);

// Compares two version strings as plain text, 16-bit unit by unit, each unit unsigned; a string
// that ends first is the smaller. Returns -1, 0 or +1 for the package version being older than,
// equal to or newer than the installed one. Not numeric: "1.9" is greater than "1.10", and
// "2.0" is less than "2.0.0".
int CompareVersionStrings(const std::u16string& packageVersion,
                          const std::u16string& installedVersion);

}  // namespace vorentil

#endif  // VORENTIL_PACKAGE_QUERY_H_
