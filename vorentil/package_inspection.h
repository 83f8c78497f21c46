#ifndef VORENTIL_PACKAGE_INSPECTION_H_
#define VORENTIL_PACKAGE_INSPECTION_H_

#include <string>

namespace vorentil {

// Compares two version strings as plain text, 16-bit unit by unit, each unit unsigned; a string
// that ends first is the smaller. Returns -1, 0 or +1 for the package version being older than,
// equal to or newer than the installed one. Not numeric: "1.9" is greater than "1.10", and
// "2.0" is less than "2.0.0".
int CompareVersionStrings(const std::u16string& packageVersion,
                          const std::u16string& installedVersion);

}  // namespace vorentil

#endif  // VORENTIL_PACKAGE_INSPECTION_H_
