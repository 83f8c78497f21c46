/*
 * Drives the plug-in installation. InstallPlugin reads the related and package product codes and,
 * when a related product is installed, lets DecideForInstalled choose what to do. It then builds
 * the argument string from the plugin_plan pieces and hands it to RunPluginInstaller. That
 * function locates the package, adds the reboot and log pieces, reads the system folder, prepares
 * the source list and runs msiexec through RunProcess. Each failing step returns its code at once,
 * after its message unless silent, so later steps never run.
 */
#include "plugin_install.h"

#include "environment.h"
#include "installer_entries.h"
#include "messages.h"
#include "package_location.h"
#include "package_query.h"
#include "plugin_plan.h"
#include "process_runner.h"
#include "reboot.h"

namespace vorentil {
namespace {

// Status for a system folder too long for the buffer; the length test, not GetLastError, detects
// that case.
constexpr std::uint32_t kErrorInsufficientBuffer = 122;

void ShowUnlessSilent(WindowsApi& win, bool silent, std::uint32_t textId) {
  if (!silent) ShowMessage(win, textId, kMsgErrorCaption, win::kMbIconError);
}

}  // namespace

std::uint32_t InstallPlugin(WindowsApi& win, std::u16string extraArgs, bool silent,
                            std::u16string* logPath, bool reinstall) {
  const std::u16string packagePattern = u"signarel" + GetPlatformPattern(win);

  // No related product leaves the code empty; the installation is then a new one.
  std::u16string relatedCode;
  GetProductCode(win, true, &relatedCode);

  std::u16string packageCode;
  const std::uint32_t status = GetProductCode(win, false, &packageCode);
  if (status != 0) {
    ShowUnlessSilent(win, silent, kMsgProductCodeUnknown);
    return status;
  }

  std::u16string args = std::move(extraArgs);
  // Only an installed related product gets the version comparison and the install-over pieces; any
  // other state goes straight to a plain installation.
  if (win.MsiQueryProductStateW(relatedCode) == win::kInstallStateDefault) {
    int comparison = 0;
    const std::uint32_t compared = CompareWithInstalled(win, relatedCode, &comparison);
    if (compared != 0) return compared;

    switch (DecideForInstalled(comparison, reinstall, silent)) {
      case InstalledAction::kInstallOver:
        break;
      case InstalledAction::kNothing:
        return 0;
      // DecideForInstalled returns this and kAskReinstall only outside a silent run, so these
      // messages need no silent check.
      case InstalledAction::kRefuseOlder:
        ShowMessage(win, kMsgNewerInstalled, kMsgUpdateCaption, win::kMbIconError);
        return 0;
      case InstalledAction::kAskReinstall:
        if (ShowMessage(win, kMsgAskReinstall, kMsgUpdateCaption, win::kMbYesNo) != win::kIdYes) {
          return win::kErrorInstallUserExit;
        }
        break;
    }
    const bool featureAbsent =
        win.MsiQueryFeatureStateW(relatedCode, u"BRWSIGN") == win::kInstallStateAbsent;
    // Equal codes mean the package is the installed product itself, so the reinstall properties
    // are added; different codes can only add the missing feature.
    args = AddInstallOverPieces(args, featureAbsent, relatedCode == packageCode);
  }
  // Runs after the install-over pieces: when those already brought "/qb", no second quiet switch
  // is added.
  args = AddQuietPiece(args);
  return RunPluginInstaller(win, relatedCode, packagePattern, args, silent, logPath);
}

std::uint32_t RunPluginInstaller(WindowsApi& win, const std::u16string& relatedProductCode,
                                 const std::u16string& packagePattern, std::u16string args,
                                 bool silent, std::u16string* logPath) {
  std::u16string packagePath;
  std::uint32_t status = FindPackageFile(win, packagePattern, &packagePath);
  if (status != 0) {
    ShowUnlessSilent(win, silent, kMsgPackageNotFound);
    return status;
  }
  // Added before the log piece so the log switch ends up first; e.g. empty user args on a new
  // installation give "/Lv! \"<log>\" REBOOT=R  /qb".
  args = AddRebootPiece(args);
  const std::u16string packageName = FileNameOf(packagePath);
  if (!HasLogSwitch(args)) {
    status = MakeLogPath(win, packageName, silent, logPath);
    if (status != 0) return status;
    args = AddLogPiece(args, *logPath);
  }

  char16_t systemFolder[win::kMaxPath] = {};
  // The buffer size passed is one short of the array and the last slot is zeroed, so the text
  // stays terminated. A result at or above the passed size means the folder did not fit and is
  // rejected rather than cut.
  const std::uint32_t length = win.GetSystemDirectoryW(systemFolder, win::kMaxPath - 1);
  systemFolder[win::kMaxPath - 1] = u'\0';
  if (length == 0 || length >= win::kMaxPath - 1) {
    status = length == 0 ? win.GetLastError() : kErrorInsufficientBuffer;
    ShowUnlessSilent(win, silent, kMsgSystemFolderUnknown);
    return status;
  }
  const std::u16string command =
      MsiexecCommandLine(std::u16string(systemFolder, length), packagePath, args);

  // Results ignored: the installation goes ahead whatever the source list says.
  win.MsiSourceListForceResolutionW(relatedProductCode, nullptr, 0);
  SetSourceListInfo(win, relatedProductCode, nullptr, win::kMsiInstallContextMachine,
                    win::kMsiCodeProduct, u"PackageName", packageName);
  DeleteSourceHash(win, relatedProductCode);

  // Reboot-wanted codes come back as 0 with the pending-reboot flag set; any other value,
  // including a RunProcess error code, is returned unchanged.
  const InstallerOutcome outcome = MapInstallerExitCode(RunProcess(win, command));
  if (outcome.rebootWanted) SetRebootPending(win);
  return outcome.status;
}

void DeleteSourceHash(WindowsApi& win, const std::u16string& productCode) {
  OsVersionInfoEx version;
  version.osVersionInfoSize = 284;
  if (!win.GetVersionExW(&version)) return;
  // A failed version read, or any version but 5.2, leaves the file in place.
  if (version.majorVersion != 5 || version.minorVersion != 2) return;
  std::u16string windir;
  ReadEnvironmentVariable(win, u"WINDIR", &windir);  // stays empty when unset
  win.DeleteFileW(windir + u"\\installer\\SourceHash" + productCode);
}

}  // namespace vorentil
