// The main flow over the simulated Windows, with the installation steps replaced by fakes that
// record their calls and return scripted codes.
#include "bootstrapper.h"

#include <gtest/gtest.h>

#include "csp_install.h"
#include "messages.h"
#include "reboot.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ProcessExit;
using sim::SimTest;

// The flag key as the simulated registry names it: the hive written out, then the same subkey that
// kRebootFlagSubKey holds.
const std::u16string kFlag = u"HKEY_CURRENT_USER\\Software\\NeedBstrReboot";

// One record per call of a faked step, appended in call order, so StepNames() and index checks see
// the order in which the flow ran the steps.
struct StepCall {
  std::u16string name;  // "csp", "ucsp" or "plugin"
  std::u16string args;
  bool silent;
  bool reinstall;
  std::size_t boxesBefore;    // message boxes shown before the step ran
  std::size_t dialogsBefore;  // dialogs shown before the step ran
};

// Fixture state persists between Run calls in one test. calls, messageBoxes and the other
// recordings are not reset by Run, and processOptions() lives for the whole process, so looping
// tests clear them themselves.
class BootstrapperTest : public SimTest {
 protected:
  // Runs the program with the given command-line tail; returns its exit code, whether it
  // returned from the flow or ended the process.
  std::uint32_t Run(const std::u16string& tail) {
    // An empty tail gives only the quoted program path. Otherwise one blank joins them: for
    // example, "-csp" gives "\"C:\\dist\\vorentil.exe\" -csp".
    win.commandLine = u"\"C:\\dist\\vorentil.exe\"" + (tail.empty() ? u"" : u" " + tail);
    InstallSteps steps;
    steps.installCspPackage = [this](WindowsApi& w, std::u16string name, std::u16string args,
                                     bool silent, bool reinstall) {
      // The record is made before the step does anything, so boxesBefore and dialogsBefore count
      // only what the flow showed before entering the step.
      calls.push_back({name, args, silent, reinstall, win.messageBoxes.size(), win.dialogs.size()});
      // The real step over the simulated machine, whose setup programs exit with cspExitCode.
      if (realCspStep) return InstallCspPackage(w, name, args, silent, reinstall);
      // Any name other than "csp" (here only "ucsp") gets ucspResult.
      return name == u"csp" ? cspResult : ucspResult;
    };
    steps.installPlugin = [this](WindowsApi& w, std::u16string args, bool silent,
                                 std::u16string* logPath, bool reinstall) {
      calls.push_back(
          {u"plugin", args, silent, reinstall, win.messageBoxes.size(), win.dialogs.size()});
      // Only a nonempty scripted path is written, so an empty pluginLogPath leaves *logPath as the
      // flow passed it.
      if (!pluginLogPath.empty()) *logPath = pluginLogPath;
      // The request goes through the real registry flag, so the flow's restart handling runs
      // exactly as it would for a flag set elsewhere.
      if (pluginAsksForReboot) SetRebootPending(w);
      return pluginResult;
    };
    std::uint32_t code;
    // A simulated process end arrives as ProcessExit; its code becomes the result, and the
    // open-handle check is skipped for that path.
    try {
      code = RunBootstrapper(win, sim::kSimOwnModule, tail, steps);
      // Every handle is closed on every way out of the flow (an ended process needs no closing).
      EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText();
    } catch (const ProcessExit& exit) {
      code = exit.code;
    }
    return code;
  }

  std::vector<std::u16string> StepNames() const {
    std::vector<std::u16string> names;
    for (const StepCall& call : calls) names.push_back(call.name);
    return names;
  }
  // Every box the flow shows is expected to use message 104 as its caption and to have no owner
  // window.
  void ExpectBox(std::size_t index, const std::u16string& text, std::uint32_t style) {
    ASSERT_LT(index, win.messageBoxes.size());
    EXPECT_EQ(Utf8(win.messageBoxes[index].text), Utf8(text));
    EXPECT_EQ(win.messageBoxes[index].caption, MessageText(win, 104));
    EXPECT_EQ(win.messageBoxes[index].style, style);
    EXPECT_EQ(win.messageBoxes[index].owner, WindowHandle::kNone);
  }
  std::u16string Msg(std::uint32_t id) { return MessageText(win, id); }

  std::vector<StepCall> calls;
  // Scripted step results; 0 lets the flow go on to the next step.
  std::uint32_t cspResult = 0, ucspResult = 0, pluginResult = 0;
  std::u16string pluginLogPath;
  bool pluginAsksForReboot = false;
  // When set, the CSP fake still records the call but then runs the real InstallCspPackage against
  // the simulator instead of returning a scripted code.
  bool realCspStep = false;
};

// Boxes in order: the confirmation 103, answered yes, then the done box 110; one internal UI
// level, 2, is recorded.
TEST_F(BootstrapperTest, WithoutOptionsOnlyThePluginIsInstalled) {
  win.answers = {win::kIdYes};
  EXPECT_EQ(Run(u""), 0u);
  EXPECT_EQ(StepNames(), std::vector<std::u16string>{u"plugin"});
  EXPECT_EQ(calls[0].args, u"");
  EXPECT_FALSE(calls[0].silent);
  EXPECT_FALSE(calls[0].reinstall);
  ASSERT_EQ(win.messageBoxes.size(), 2u);
  ExpectBox(0, Msg(103), win::kMbYesNo);
  ExpectBox(1, Msg(110), win::kMbOk);
  EXPECT_TRUE(win.dialogs.empty());
  EXPECT_EQ(win.internalUiLevels, std::vector<std::uint32_t>{2});
}

// RunBootstrapper is called directly, with the simulated command line holding "-csp" but an empty
// tail; installCsp staying false shows the command line was not parsed at all.
TEST_F(BootstrapperTest, AnEmptyTailSkipsTheCommandLine) {
  // The options are read from the full command line, but only when the tail has something.
  win.commandLine = u"vorentil.exe -csp";
  EXPECT_EQ(
      RunBootstrapper(win, sim::kSimOwnModule, u"",
                      InstallSteps{[](auto&&...) { return 0u; }, [](auto&&...) { return 0u; }}),
      0u);
  EXPECT_FALSE(processOptions().installCsp);
}

// For each tail: the message ids of the question, the done box and the restart question, and the
// expected step order. "-ucsp -csp" still runs csp before ucsp, so the order comes from the flow,
// not the tail.
TEST_F(BootstrapperTest, QuestionsAndResultsFollowThePackageOptions) {
  const struct {
    const char16_t* tail;
    std::uint32_t question, done, reboot;
    std::vector<std::u16string> steps;
  } kCases[] = {
      {u"-reinstall", 103, 110, 108, {u"plugin"}},
      {u"-csp", 102, 109, 107, {u"csp", u"plugin"}},
      {u"-ucsp", 122, 124, 123, {u"ucsp", u"plugin"}},
      {u"-ucsp -csp", 125, 127, 126, {u"csp", u"ucsp", u"plugin"}},
  };
  for (const auto& c : kCases) {
    // Each case runs twice: once with the plugin setting the reboot flag, once without.
    for (bool reboot : {false, true}) {
      SCOPED_TRACE(Utf8(c.tail) + (reboot ? " reboot" : ""));
      processOptions() = {};
      calls.clear();
      win.messageBoxes.clear();
      win.exitWindowsCalls.clear();
      pluginAsksForReboot = reboot;
      // Two answers: yes to the confirmation, and yes to the restart question when one is shown.
      win.answers = {win::kIdYes, win::kIdYes};
      EXPECT_EQ(Run(c.tail), 0u);
      EXPECT_EQ(StepNames(), c.steps);
      ASSERT_EQ(win.messageBoxes.size(), 2u);
      ExpectBox(0, Msg(c.question), win::kMbYesNo);
      if (reboot) {
        ExpectBox(1, Msg(c.reboot), win::kMbYesNo | win::kMbIconWarning);
        EXPECT_EQ(win.exitWindowsCalls.size(), 1u);
        // An accepted restart leads to exactly one ExitWindowsEx call, with the flag already
        // deleted.
        EXPECT_FALSE(win.RegistryKeyExists(kFlag));
      } else {
        ExpectBox(1, Msg(c.done), win::kMbOk);
        EXPECT_TRUE(win.exitWindowsCalls.empty());
      }
      // Every step ran after exactly one box, the confirmation.
      for (const StepCall& call : calls) EXPECT_EQ(call.boxesBefore, 1u);
    }
  }
}

TEST_F(BootstrapperTest, OptionsReachTheSteps) {
  win.answers = {win::kIdYes};
  // Trace: "-CSPArgs A=1" becomes "A=1 " (the value, then a blank), while "-VavuvArgs P=1" becomes
  // " P=1 " (blanks on both sides).
  EXPECT_EQ(Run(u"-csp -ucsp -reinstall -CSPArgs A=1 -UCSPArgs U=1 -VavuvArgs P=1"), 0u);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].args, u"A=1 ");
  EXPECT_EQ(calls[1].args, u"U=1 ");
  EXPECT_EQ(calls[2].args, u" P=1 ");
  for (const StepCall& call : calls) EXPECT_TRUE(call.reinstall);
}

TEST_F(BootstrapperTest, DeclinedConfirmationInstallsNothing) {
  // The "-selectDlg" case shows that the confirmation comes before the dialog: declining it means
  // no dialog is shown.
  for (const char16_t* tail : {u"", u"-csp", u"-ucsp", u"-csp -ucsp -selectDlg"}) {
    processOptions() = {};
    win.answers = {win::kIdNo};
    EXPECT_EQ(Run(tail), 0u) << Utf8(tail);
    EXPECT_TRUE(calls.empty()) << Utf8(tail);
    EXPECT_TRUE(win.dialogs.empty());
  }
}

// A non-administrator run ends with 1. With -silent, no box is shown, and the empty
// versionQuerySizes shows the rights check runs before the version check.
TEST_F(BootstrapperTest, NotAnAdministrator) {
  win.isAdmin = false;
  EXPECT_EQ(Run(u""), 1u);
  ASSERT_EQ(win.messageBoxes.size(), 1u);
  ExpectBox(0, Msg(101), win::kMbIconError);

  win.messageBoxes.clear();
  EXPECT_EQ(Run(u"-silent"), 1u);
  EXPECT_TRUE(win.messageBoxes.empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(win.versionQuerySizes.empty());  // the system is not even looked at
}

TEST_F(BootstrapperTest, UnreadableOptionsEndTheRunBeforeAnything) {
  // "-csp -silent" cannot be known, so neither a default run nor a box may follow.
  win.commandLineSplitFails = true;
  // The split failure's error code is returned as the run's result.
  EXPECT_EQ(Run(u"-csp -silent"), win::kErrorInvalidParameter);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(win.messageBoxes.empty());
  EXPECT_TRUE(win.internalUiLevels.empty());
}

// The version set here is not accepted. The run returns 4 after message 118, before the
// confirmation, without setting a UI level and without running any step.
TEST_F(BootstrapperTest, AnOldSystemEndsBeforeTheQuestion) {
  win.SetVersion(5, 1, 1);
  EXPECT_EQ(Run(u"-csp"), 4u);
  ASSERT_EQ(win.messageBoxes.size(), 1u);
  EXPECT_EQ(win.messageBoxes[0].text, Msg(118));
  EXPECT_TRUE(win.internalUiLevels.empty());
  EXPECT_TRUE(calls.empty());
}

// Help wins over both -silent and a failing rights check: the box is shown and the process ends
// with 0, recorded in exitCodes.
TEST_F(BootstrapperTest, HelpEndsTheRunBeforeAnyCheck) {
  win.isAdmin = false;
  EXPECT_EQ(Run(u"-silent -help"), 0u);
  ASSERT_EQ(win.messageBoxes.size(), 1u);
  EXPECT_EQ(win.messageBoxes[0].caption, u"Справка");
  EXPECT_EQ(win.exitCodes, std::vector<std::uint32_t>{0});
}

// "-Reinstall -silent" shows that a -silent anywhere on the line suppresses the help box, even
// after the unusable token. "-CSPArgs A=1 -csp" is unusable because -csp comes after its value
// option.
TEST_F(BootstrapperTest, AnUnusableCommandLineFailsWith1639BeforeAnything) {
  const struct {
    const char16_t* tail;
    std::size_t boxes;  // the help box, unless "-silent" is there
  } kCases[] = {
      {u"-silent -Reinstall", 0},
      {u"-Reinstall -silent", 0},
      {u"-csp -unknown -ucsp", 1},
      {u"-CSPArgs A=1 -csp", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(c.tail));
    processOptions() = {};
    win.messageBoxes.clear();
    win.answers = {win::kIdOk};
    EXPECT_EQ(Run(c.tail), 1639u);
    // exitCodes stays empty: this failure is returned, while help ends the process.
    EXPECT_TRUE(win.exitCodes.empty());  // returned, not ended as help does
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(win.internalUiLevels.empty());
    EXPECT_TRUE(win.versionQuerySizes.empty());
    ASSERT_EQ(win.messageBoxes.size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_EQ(win.messageBoxes[0].caption, u"Справка");
    }
  }
}

// The dialog needs -csp and -selectDlg together, in either order, and no -silent.
TEST_F(BootstrapperTest, TheDialogIsShownOnlyForSelectDlgWithCspAndNotSilent) {
  const struct {
    const char16_t* tail;
    bool dialog;
  } kCases[] = {
      {u"-selectDlg", false},     {u"-ucsp -selectDlg", false},        {u"-csp -selectDlg", true},
      {u"-selectDlg -csp", true}, {u"-csp -selectDlg -silent", false}, {u"-csp", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(c.tail));
    processOptions() = {};
    calls.clear();
    win.dialogs.clear();
    win.messageBoxes.clear();
    // Clicking only IDC_NEXT leaves the dialog's security level as "kc1*", which the CSP step then
    // sees in processOptions().
    win.dialogClicks = {140};
    EXPECT_EQ(Run(c.tail), 0u);
    EXPECT_EQ(win.dialogs.size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
      // After the question, before the CSP step.
      EXPECT_EQ(calls.at(0).name, u"csp");
      EXPECT_EQ(calls.at(0).dialogsBefore, 1u);
      EXPECT_EQ(processOptions().kcPattern, u"kc1*");
    }
    // A run shows no box exactly when it is silent, since every other run here asks the
    // confirmation.
    const bool silent = std::u16string(c.tail).find(u"-silent") != std::u16string::npos;
    EXPECT_EQ(win.messageBoxes.empty(), silent);
  }
}

TEST_F(BootstrapperTest, CancellingTheDialogEndsWithZeroBeforeAnyInstallation) {
  // The click sequence {2} is the cancelling case this test names. The process ends with 0 before
  // any step is called.
  win.dialogClicks = {2};
  EXPECT_EQ(Run(u"-csp -selectDlg"), 0u);
  EXPECT_EQ(win.exitCodes, std::vector<std::uint32_t>{0});
  EXPECT_TRUE(calls.empty());
}

// A nonzero prerequisite result becomes the run's code, stops the later steps, and adds no box
// after the confirmation.
TEST_F(BootstrapperTest, AFailedPrerequisitePackageEndsTheRunWithItsCode) {
  cspResult = 1603;
  EXPECT_EQ(Run(u"-csp -ucsp"), 1603u);
  EXPECT_EQ(StepNames(), std::vector<std::u16string>{u"csp"});
  EXPECT_EQ(win.messageBoxes.size(), 1u);  // the question only

  cspResult = 0;
  ucspResult = 2;
  calls.clear();
  win.messageBoxes.clear();
  // A failing UCSP step (code 2) stops the plugin step the same way, after csp has already run.
  EXPECT_EQ(Run(u"-csp -ucsp"), 2u);
  EXPECT_EQ(StepNames(), (std::vector<std::u16string>{u"csp", u"ucsp"}));
  EXPECT_EQ(win.messageBoxes.size(), 1u);
}

// 1602 and silent runs add no box. Other codes append ": <code>.\n", plus "Install log: <path>"
// only when the reported file exists. 4294967295 shows that the code is printed unsigned.
TEST_F(BootstrapperTest, PluginFailures) {
  // Only this log file exists, so "C:\\Temp\\missing.log" gets no log line.
  win.AddFile(u"C:\\Temp\\signarel-x64.msi_2015-03-07-14-05-09.log");
  const struct {
    std::uint32_t result;
    const char16_t* logPath;
    bool silent;
    const char16_t* appended;  // after message 106; nullptr: no message
  } kCases[] = {
      {1602, u"C:\\Temp\\signarel-x64.msi_2015-03-07-14-05-09.log", false, nullptr},
      {1603, u"C:\\Temp\\signarel-x64.msi_2015-03-07-14-05-09.log", false,
       u": 1603.\nInstall log: C:\\Temp\\signarel-x64.msi_2015-03-07-14-05-09.log"},
      {1603, u"C:\\Temp\\missing.log", false, u": 1603.\n"},
      {232, u"", false, u": 232.\n"},
      {4294967295u, u"", false, u": 4294967295.\n"},
      {1603, u"C:\\Temp\\signarel-x64.msi_2015-03-07-14-05-09.log", true, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    win.messageBoxes.clear();
    win.answers.clear();
    pluginResult = c.result;
    pluginLogPath = c.logPath;
    // The non-silent runs use "-norestart" as a tail, so the confirmation is box 0 and the error
    // box is box 1.
    EXPECT_EQ(Run(c.silent ? u"-silent" : u"-norestart"), c.result);
    const std::size_t question = c.silent ? 0 : 1;
    if (c.appended == nullptr) {
      EXPECT_EQ(win.messageBoxes.size(), question);
    } else {
      ASSERT_EQ(win.messageBoxes.size(), question + 1);
      ExpectBox(question, Msg(106) + c.appended, win::kMbIconError);
    }
  }
}

// No step asks for a restart here, yet a flag left by an earlier run still brings up restart
// question 108; it is answered no.
TEST_F(BootstrapperTest, ARebootFlagFromAnEarlierRunIsOfferedToo) {
  win.AddRegistryKey(kFlag);
  win.answers = {win::kIdYes, win::kIdNo};
  EXPECT_EQ(Run(u""), 0u);
  ASSERT_EQ(win.messageBoxes.size(), 2u);
  ExpectBox(1, Msg(108), win::kMbYesNo | win::kMbIconWarning);
  // Declined, and already cleared before the question.
  EXPECT_FALSE(win.RegistryKeyExists(kFlag));
  EXPECT_TRUE(win.exitWindowsCalls.empty());
}

// failCall = n makes the n-th counted call fail. The loop raises n until the failing call is the
// MessageBoxW of the second box, which is then recorded with answer 0.
TEST_F(BootstrapperTest, ARestartQuestionThatCannotBeShownKeepsTheFlag) {
  // The confirmation is answered; the restart question is the second box of the run.
  pluginAsksForReboot = true;
  for (std::size_t n = 1; n < 200; ++n) {
    win.seamCalls.clear();
    win.failedCall.clear();
    win.messageBoxes.clear();
    win.exitWindowsCalls.clear();
    win.registry32.clear();
    win.answers = {win::kIdYes};
    win.failCall = n;
    calls.clear();
    const std::uint32_t code = Run(u"");
    // Skip runs where a different call failed or where the failing box was the confirmation.
    if (win.failedCall != "MessageBoxW" || win.messageBoxes.size() != 2 ||
        win.messageBoxes[1].answer != 0) {
      continue;
    }
    EXPECT_EQ(code, 0u);
    ExpectBox(1, Msg(108), win::kMbYesNo | win::kMbIconWarning);
    EXPECT_EQ(win.messageBoxes[1].answer, 0);
    EXPECT_TRUE(win.RegistryKeyExists(kFlag));
    EXPECT_TRUE(win.exitWindowsCalls.empty());

    // A box that answers -1, as Wine's does without a display, was not answered either.
    win.failCall = 0;
    win.messageBoxes.clear();
    // The second box answers -1.
    win.answers = {win::kIdYes, -1};
    EXPECT_EQ(Run(u""), 0u);
    ASSERT_EQ(win.messageBoxes.size(), 2u);
    EXPECT_TRUE(win.RegistryKeyExists(kFlag));
    EXPECT_TRUE(win.exitWindowsCalls.empty());
    return;
  }
  // Reached only if no n below 200 hit the restart question.
  FAIL() << "the restart question was never made to fail";
}

// With the real CSP step, a setup exit code of 3010, 3011 or 1641 does not stop the run; it leads
// to restart question 126, the "-csp -ucsp" restart message.
TEST_F(BootstrapperTest, ACspSetupThatAsksForARestartLetsTheRunGoOnAndOffersIt) {
  realCspStep = true;
  for (std::uint32_t code : {3010u, 3011u, 1641u}) {
    SCOPED_TRACE(code);
    processOptions() = {};
    calls.clear();
    win.messageBoxes.clear();
    win.exitWindowsCalls.clear();
    win.onCreateProcess = [code](sim::SimWindows&, const std::u16string& command) {
      // rfind(..., 0) == 0 is a prefix test: only commands starting with "csp\\Setup.exe" exit
      // with the scripted code, and all others exit with 0.
      return sim::ChildOutcome{true, command.rfind(u"csp\\Setup.exe", 0) == 0 ? code : 0u};
    };
    win.answers = {win::kIdYes, win::kIdNo};
    EXPECT_EQ(Run(u"-csp -ucsp"), 0u);
    EXPECT_EQ(StepNames(), (std::vector<std::u16string>{u"csp", u"ucsp", u"plugin"}));
    ASSERT_EQ(win.messageBoxes.size(), 2u);
    ExpectBox(1, Msg(126), win::kMbYesNo | win::kMbIconWarning);
    EXPECT_FALSE(win.RegistryKeyExists(kFlag));  // cleared before the question, declined

    // With -norestart the flag is left for install.cmd or a later run.
    processOptions() = {};
    calls.clear();
    win.messageBoxes.clear();
    EXPECT_EQ(Run(u"-csp -silent -norestart"), 0u);
    // Without -ucsp, only the csp and plugin steps run, and -norestart leaves the CSP's restart
    // request as the flag.
    EXPECT_EQ(StepNames(), (std::vector<std::u16string>{u"csp", u"plugin"}));
    EXPECT_TRUE(win.RegistryKeyExists(kFlag));
    EXPECT_TRUE(win.exitWindowsCalls.empty());
    // Deletes the flag so that the next code starts without one.
    ClearRebootPending(win);
  }
}

// A silent run restarts without any box and deletes the flag first; the steps get silent as well.
TEST_F(BootstrapperTest, SilentRunsRestartWithoutAsking) {
  pluginAsksForReboot = true;
  EXPECT_EQ(Run(u"-silent"), 0u);
  EXPECT_TRUE(win.messageBoxes.empty());
  EXPECT_EQ(win.exitWindowsCalls.size(), 1u);
  EXPECT_FALSE(win.RegistryKeyExists(kFlag));
  EXPECT_TRUE(calls.at(0).silent);
}

// -norestart keeps the flag. A non-silent run then ends with done box 110 instead of restart
// question 108.
TEST_F(BootstrapperTest, NoRestartKeepsTheFlag) {
  pluginAsksForReboot = true;
  EXPECT_EQ(Run(u"-silent -norestart"), 0u);
  EXPECT_TRUE(win.messageBoxes.empty());
  EXPECT_TRUE(win.RegistryKeyExists(kFlag));

  win.answers = {win::kIdYes};
  EXPECT_EQ(Run(u"-norestart"), 0u);
  ASSERT_EQ(win.messageBoxes.size(), 2u);
  ExpectBox(1, Msg(110), win::kMbOk);
  EXPECT_TRUE(win.RegistryKeyExists(kFlag));
  EXPECT_TRUE(win.exitWindowsCalls.empty());
}

// Without the shutdown privilege, RebootSystem fails after AdjustTokenPrivileges, and the run ends
// with 7. A non-silent run also shows message 111 as the third box.
TEST_F(BootstrapperTest, AFailedRestartEndsWithSeven) {
  pluginAsksForReboot = true;
  win.holdsShutdownPrivilege = false;
  win.answers = {win::kIdYes, win::kIdYes};
  EXPECT_EQ(Run(u""), 7u);
  ASSERT_EQ(win.messageBoxes.size(), 3u);
  ExpectBox(2, Msg(111), win::kMbOk);

  win.messageBoxes.clear();
  EXPECT_EQ(Run(u"-silent"), 7u);
  EXPECT_TRUE(win.messageBoxes.empty());
}

}  // namespace
}  // namespace vorentil
