// Placeholder until the CSP installation lands.
#include "csp_install.h"

namespace vorentil {

std::uint32_t InstallCspPackage(WindowsApi&, std::u16string, std::u16string, bool, bool) {
  return 0;
}

}  // namespace vorentil
