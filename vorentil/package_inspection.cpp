#include "package_inspection.h"

namespace vorentil {

int CompareVersionStrings(const std::u16string& packageVersion,
                          const std::u16string& installedVersion) {
  // std::u16string compares char16_t, an unsigned type, unit by unit; a proper prefix is less.
  const int order = packageVersion.compare(installedVersion);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace vorentil
