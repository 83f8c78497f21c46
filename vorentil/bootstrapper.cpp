#include "bootstrapper.h"

#include "command_line.h"
#include "config_dialog.h"
#include "messages.h"
#include "prerequisites.h"
#include "reboot.h"
#include "run_options.h"

namespace vorentil {
namespace {

// The message for the packages the run installs: both, the CSP, the UCSP, or the plug-in alone.
std::uint32_t ByPackages(const ProcessOptions& options, std::uint32_t both, std::uint32_t csp,
                         std::uint32_t ucsp, std::uint32_t none) {
  if (options.installCsp && options.installUcsp) return both;
  if (options.installCsp) return csp;
  if (options.installUcsp) return ucsp;
  return none;
}

}  // namespace

std::uint32_t RunBootstrapper(WindowsApi& win, ModuleHandle instance,
                              const std::u16string& commandTail, const InstallSteps& steps) {
  const ProcessOptions& options = processOptions();
  RunOptions run;
  std::u16string caption;
  std::u16string logPath;
  LoadMessage(win, kMsgCaption, &caption);
  auto show = [&](const std::u16string& text, std::uint32_t style) {
    return win.MessageBoxW(WindowHandle::kNone, text, caption, style);
  };

  if (!commandTail.empty()) {
    // Options that cannot be read or used end the run before anything is asked or installed,
    // with a failure code (ParseCommandLine has shown the help unless "-silent" was there).
    if (const std::uint32_t unread =
            ParseCommandLine(win, &run.cspArgs, &run.ucspArgs, &run.pluginArgs, &run.silent,
                             &run.noRestart, &run.reinstall);
        unread != 0) {
      return unread;
    }
  }

  if (!win.IsUserAnAdmin()) {
    if (!run.silent) show(MessageText(win, kMsgNotAdmin), win::kMbIconError);
    return kExitNotAdmin;
  }
  if (const std::uint32_t refused = CheckOperatingSystem(win, run.silent); refused != 0) {
    return refused;
  }

  // Packages this process opens itself must never show the installer's own interface.
  win.MsiSetInternalUI(win::kInstallUiLevelNone, nullptr);

  if (!run.silent) {
    const std::uint32_t question =
        ByPackages(options, kMsgAskAll, kMsgAskPluginAndCsp, kMsgAskPluginAndUcsp, kMsgAskPlugin);
    if (show(MessageText(win, question), win::kMbYesNo) == win::kIdNo) return 0;
  }

  if (options.selectDialog && options.installCsp && !run.silent) {
    ShowConfigDialog(win, instance);
  }
  if (options.installCsp) {
    if (const std::uint32_t r =
            steps.installCspPackage(win, u"csp", run.cspArgs, run.silent, run.reinstall);
        r != 0) {
      return r;
    }
  }
  if (options.installUcsp) {
    if (const std::uint32_t r =
            steps.installCspPackage(win, u"ucsp", run.ucspArgs, run.silent, run.reinstall);
        r != 0) {
      return r;
    }
  }

  const std::uint32_t r =
      steps.installPlugin(win, run.pluginArgs, run.silent, &logPath, run.reinstall);
  if (r == win::kErrorInstallUserExit) return r;
  if (r != 0) {
    if (!run.silent) show(InstallFailureText(win, kMsgPluginFailed, r, logPath), win::kMbIconError);
    return r;
  }

  if (IsRebootPending(win) && !run.noRestart) {
    // Cleared before asking, so that a declined restart is not offered again by a later run.
    ClearRebootPending(win);
    if (!run.silent) {
      const std::uint32_t question = ByPackages(options, kMsgRebootAll, kMsgRebootPluginAndCsp,
                                                kMsgRebootPluginAndUcsp, kMsgRebootPlugin);
      const int answer = show(MessageText(win, question), win::kMbYesNo | win::kMbIconWarning);
      if (answer != win::kIdYes && answer != win::kIdNo) {
        // Nobody answered: the box could not be shown (0 by the documentation, -1 from some
        // implementations when the window cannot be made). The restart is still due, so the
        // flag is put back for install.cmd, a later run or whoever looks at it.
        SetRebootPending(win);
        return 0;
      }
      if (answer == win::kIdNo) return 0;
    }
    if (RebootSystem(win)) return 0;
    if (!run.silent) show(MessageText(win, kMsgRebootFailed), win::kMbOk);
    return kExitRebootFailed;
  }

  if (!run.silent) {
    const std::uint32_t done = ByPackages(options, kMsgDoneAll, kMsgDonePluginAndCsp,
                                          kMsgDonePluginAndUcsp, kMsgDonePlugin);
    show(MessageText(win, done), win::kMbOk);
  }
  return 0;
}

}  // namespace vorentil
