/*
 * Builds the pieces of a CSP setup command line by plain string joining and maps the setup
 * program's exit code, passing any code it does not list to MapInstallerExitCode.
 */
#include "csp_command.h"

#include "platform/windows_api.h"

namespace vorentil {

std::u16string AddCspLogPiece(const std::u16string& installerArgs, const std::u16string& logPath) {
  // Example: logPath C:\T\a.log and args "/x" give /Lv! """C:\T\a.log""" /x.
  return u"/Lv! \"\"\"" + logPath + u"\"\"\" " + installerArgs;
}

std::u16string AddCspQuietPiece(const std::u16string& installerArgs) {
  return HasQuietSwitch(installerArgs) ? installerArgs : u"/qb " + installerArgs;
}

std::u16string CspSetupCommandLine(const std::u16string& packageName,
                                   const std::u16string& installerArgs, bool silent,
                                   bool reinstall) {
  // The trailing space separates the program path from "-args".
  std::u16string command = packageName + u"\\Setup.exe ";
  command += u"-args \"" + installerArgs + u"\"";
  command += u" -noreboot";
  if (silent) command += u" -silent";
  if (reinstall) command += u" -reinstall";
  return command;
}

InstallerOutcome MapCspExitCode(uint32_t exitCode) {
  switch (exitCode) {
    case 0:
    case 3:
    case 4:
    case win::kErrorInstallUserExit:
      // Go on, without asking for a restart.
      return {0, false};
    default:
      return MapInstallerExitCode(exitCode);
  }
}

}  // namespace vorentil
