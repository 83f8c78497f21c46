#include "csp_command.h"

#include "plugin_plan.h"

namespace vorentil {

std::u16string AddCspLogPiece(const std::u16string& installerArgs, const std::u16string& logPath) {
  return u"/Lv! \"\"\"" + logPath + u"\"\"\" " + installerArgs;
}

std::u16string AddCspQuietPiece(const std::u16string& installerArgs) {
  return HasQuietSwitch(installerArgs) ? installerArgs : u"/qb " + installerArgs;
}

std::u16string CspSetupCommandLine(const std::u16string& packageName,
                                   const std::u16string& installerArgs, bool silent,
                                   bool reinstall) {
  std::u16string command = packageName + u"\\Setup.exe ";
  command += u"-args \"" + installerArgs + u"\"";
  command += u" -noreboot";
  if (silent) command += u" -silent";
  if (reinstall) command += u" -reinstall";
  return command;
}

bool IsCspSuccessExitCode(uint32_t exitCode) {
  return exitCode == 0 || exitCode == 3 || exitCode == 4 || exitCode == 1602;
}

}  // namespace vorentil
