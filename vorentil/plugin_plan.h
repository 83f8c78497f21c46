// The pure decisions of the plug-in installation: what to do when the product is already
// installed, the msiexec argument string piece by piece, and what msiexec's exit code means.
// Nothing here touches the machine; plugin_install.cpp applies these over the Windows seam.
#ifndef VORENTIL_PLUGIN_PLAN_H_
#define VORENTIL_PLUGIN_PLAN_H_

#include <cstdint>
#include <string>

namespace vorentil {

// What to do when a product of the family is installed, from the version comparison
// (package against installed: +1 newer, 0 same, -1 older) and the two run flags.
enum class InstalledAction {
  kInstallOver,   // run the installer over the installed product (upgrade or reinstall)
  kNothing,       // install nothing, status 0 (same version in a silent run)
  kAskReinstall,  // ask message 147; Yes installs over, No ends with 1602
  kRefuseOlder,   // the installed version is newer: message 150, install nothing, status 0
};
InstalledAction DecideForInstalled(int comparison, bool reinstall, bool silent);

// Case-sensitive substring searches over the whole argument string, as msiexec's own switches
// are matched by the callers: "/Q" is not a quiet switch, "/lib" inside a value is a log switch.
bool HasQuietSwitch(const std::u16string& args);
bool HasLogSwitch(const std::u16string& args);

// The msiexec argument string is built by putting pieces in front of the user's arguments, each
// glued on without a separator, in this order of application (so the last applied comes first):
//   InstallOverPieces  "REINSTALL=ALL REINSTALLMODE=vomus[ /qb]" for the same product code,
//                      then " ADDLOCAL=BRWSIGN" when the installed product lacks the feature
//   QuietPiece         " /qb" unless a quiet switch is already there
//   RebootPiece        " REBOOT=R " always: the installer never restarts the machine itself
//   LogPiece           "/Lv! \"<log path>\"" when the program chooses the log
std::u16string AddInstallOverPieces(const std::u16string& args, bool featureAbsent,
                                    bool sameProductCode);
std::u16string AddQuietPiece(const std::u16string& args);
std::u16string AddRebootPiece(const std::u16string& args);
std::u16string AddLogPiece(const std::u16string& args, const std::u16string& logPath);

// "\"<systemFolder>\\msiexec.exe\" /i \"<packagePath>\" <args>"
std::u16string MsiexecCommandLine(const std::u16string& systemFolder,
                                  const std::u16string& packagePath, const std::u16string& args);

// The text after the last backslash of a path, or the whole path when it has none.
std::u16string FileNameOf(const std::u16string& path);

// msiexec's exit code turned into the step's status: 3010, 3011 and 1641 mean success with a
// restart wanted; every other code is passed on unchanged.
struct InstallerOutcome {
  uint32_t status;
  bool rebootWanted;
};
InstallerOutcome MapInstallerExitCode(uint32_t exitCode);

}  // namespace vorentil

#endif  // VORENTIL_PLUGIN_PLAN_H_
