/*
 * Installs one CSP package. It first adds a log switch unless one is present, then a quiet switch.
 * It then builds the setup command, runs it and maps a real exit code. A failure shows a message
 * unless silent.
 */
#include "csp_install.h"

#include "csp_command.h"
#include "messages.h"
#include "plugin_plan.h"
#include "process_runner.h"
#include "reboot.h"

namespace vorentil {

std::uint32_t InstallCspPackage(WindowsApi& win, std::u16string packageName,
                                std::u16string installerArgs, bool silent, bool reinstall) {
  std::u16string logPath;
  // logPath stays empty when the arguments already name a log, so the failure text then has no log
  // line.
  if (!HasLogSwitch(installerArgs)) {
    const std::uint32_t status = MakeLogPath(win, packageName, silent, &logPath);
    if (status != 0) return status;
    installerArgs = AddCspLogPiece(installerArgs, logPath);
  }
  // Applied after the log piece, so the result reads "/qb /Lv! ..." with the quiet switch first.
  installerArgs = AddCspQuietPiece(installerArgs);
  const std::u16string command = CspSetupCommandLine(packageName, installerArgs, silent, reinstall);

  bool isExitCode = false;
  const std::uint32_t result = RunProcess(win, command, &isExitCode);
  // Only a real exit code is mapped; a start or wait failure skips this and is reported as a
  // failure.
  if (isExitCode) {
    const InstallerOutcome outcome = MapCspExitCode(result);
    // The reboot flag is set before the status is checked, so it is kept whether the step goes on
    // or fails.
    if (outcome.rebootWanted) SetRebootPending(win);
    if (outcome.status == 0) return 0;
  }

  if (!silent) {
    win.MessageBoxW(WindowHandle::kNone, InstallFailureText(win, kMsgCspFailed, result, logPath),
                    MessageText(win, kMsgErrorCaption), win::kMbIconError);
  }
  return result;
}

}  // namespace vorentil
