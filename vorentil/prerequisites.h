// The operating-system check made before anything is asked or installed.
#ifndef VORENTIL_PREREQUISITES_H_
#define VORENTIL_PREREQUISITES_H_

#include <cstdint>

#include "platform/windows_api.h"

namespace vorentil {

// Exit codes of the check.
constexpr std::uint32_t kExitVersionQueryFailed = 2;
constexpr std::uint32_t kExitWin2000NeedsSp4 = 3;
constexpr std::uint32_t kExitWinXpNeedsSp2 = 4;
constexpr std::uint32_t kExitWin2003NeedsSp2 = 5;
// Systems older than Windows 2000 (major version below 5) end with 6, the next free code after
// the service-pack codes, so that every reason for refusing has its own exit code.
constexpr std::uint32_t kExitOsTooOld = 6;

// Returns 0 when the system is recent enough: 5.0 with SP4, 5.1 or 5.2 with SP2, any other 5.x,
// 6 and above. Otherwise returns the code above, after its message (caption 104, error icon)
// unless silent.
std::uint32_t CheckOperatingSystem(WindowsApi& win, bool silent);

}  // namespace vorentil

#endif  // VORENTIL_PREREQUISITES_H_
