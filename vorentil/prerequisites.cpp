/*
 * Checks the Windows version against the minimum service pack for each 5.x release and refuses
 * older systems. Each refusal has its own message and exit code.
 */
#include "prerequisites.h"

#include "messages.h"

namespace vorentil {

std::uint32_t CheckOperatingSystem(WindowsApi& win, bool silent) {
  const std::u16string caption = MessageText(win, kMsgCaption);
  // The message appears only outside a silent run, but the exit code is returned either way.
  auto refuse = [&](std::uint32_t messageId, std::uint32_t result) {
    if (!silent) {
      win.MessageBoxW(WindowHandle::kNone, MessageText(win, messageId), caption, win::kMbIconError);
    }
    return result;
  };

  OsVersionInfoEx version;
  version.osVersionInfoSize = 284;
  if (!win.GetVersionExW(&version)) return refuse(kMsgVersionQueryFailed, kExitVersionQueryFailed);

  if (version.majorVersion < 5) return refuse(kMsgOsTooOld, kExitOsTooOld);
  // Service packs are examined for major version 5 only; 6 and above pass at once.
  if (version.majorVersion == 5) {
    const std::uint16_t servicePack = version.servicePackMajor;
    switch (version.minorVersion) {
      case 0:
        if (servicePack < 4) return refuse(kMsgWin2000NeedsSp4, kExitWin2000NeedsSp4);
        break;
      case 1:
        if (servicePack < 2) return refuse(kMsgWinXpNeedsSp2, kExitWinXpNeedsSp2);
        break;
      case 2:
        if (servicePack < 2) return refuse(kMsgWin2003NeedsSp2, kExitWin2003NeedsSp2);
        break;
      default:
        break;
    }
  }
  return 0;
}

}  // namespace vorentil
