/*
 * Implements the planning steps as string and integer functions with no shared state. The install
 * step calls DecideForInstalled first, then the Add*Piece functions in a fixed order, each
 * prepending to the string the previous one returned, then MsiexecCommandLine.
 * MapInstallerExitCode reads the child's result.
 */
#include "plugin_plan.h"

#include "platform/windows_api.h"

namespace vorentil {

// Only the comparison's sign matters: any positive value counts as newer, any negative as older.
InstalledAction DecideForInstalled(int comparison, bool reinstall, bool silent) {
  if (comparison > 0) return InstalledAction::kInstallOver;
  if (comparison == 0) {
    if (reinstall) return InstalledAction::kInstallOver;
    return silent ? InstalledAction::kNothing : InstalledAction::kAskReinstall;
  }
  // An older package still goes in during a silent run: the administrator asked for this
  // package without a chance to be told.
  return silent ? InstalledAction::kInstallOver : InstalledAction::kRefuseOlder;
}

bool HasQuietSwitch(const std::u16string& args) { return args.find(u"/q") != std::u16string::npos; }

bool HasLogSwitch(const std::u16string& args) {
  return args.find(u"/l") != std::u16string::npos || args.find(u"/L") != std::u16string::npos;
}

std::u16string AddInstallOverPieces(const std::u16string& args, bool featureAbsent,
                                    bool sameProductCode) {
  std::u16string result = args;
  // Prepended before the reinstall piece, so the reinstall properties come first in the result;
  // e.g. args " /qn" with both flags give "REINSTALL=ALL REINSTALLMODE=vomus ADDLOCAL=BRWSIGN
  // /qn".
  if (featureAbsent) result = u" ADDLOCAL=BRWSIGN" + result;
  if (sameProductCode) {
    // The quiet search sees the feature piece too, exactly as the arguments stand now.
    result = (HasQuietSwitch(result) ? u"REINSTALL=ALL REINSTALLMODE=vomus"
                                     : u"REINSTALL=ALL REINSTALLMODE=vomus /qb") +
             result;
  }
  return result;
}

std::u16string AddQuietPiece(const std::u16string& args) {
  return HasQuietSwitch(args) ? args : u" /qb" + args;
}

std::u16string AddRebootPiece(const std::u16string& args) { return u" REBOOT=R " + args; }

std::u16string AddLogPiece(const std::u16string& args, const std::u16string& logPath) {
  // No space follows the closing quote; the next piece must start with one, as the reboot piece
  // does.
  return u"/Lv! \"" + logPath + u"\"" + args;
}

std::u16string MsiexecCommandLine(const std::u16string& systemFolder,
                                  const std::u16string& packagePath, const std::u16string& args) {
  return u"\"" + systemFolder + u"\\msiexec.exe\" /i \"" + packagePath + u"\" " + args;
}

std::u16string FileNameOf(const std::u16string& path) {
  // Only backslashes separate, so a path with forward slashes comes back whole.
  const std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

InstallerOutcome MapInstallerExitCode(uint32_t exitCode) {
  switch (exitCode) {
    case win::kErrorSuccessRebootRequired:
    case win::kErrorSuccessRestartRequired:
    case win::kErrorSuccessRebootInitiated:
      return {0, true};
    default:
      return {exitCode, false};
  }
}

}  // namespace vorentil
