// Placeholder until the plug-in installation lands.
#include "plugin_install.h"

namespace vorentil {

std::uint32_t InstallPlugin(WindowsApi&, std::u16string, bool, std::u16string*, bool) {
  return 0;
}

}  // namespace vorentil
