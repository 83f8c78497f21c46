// Every Windows call of a whole run failing in turn. Each run below is made once to count the
// calls that can fail (N); then, for n = 1..N, again on a fresh machine with call n failing the
// Windows way. Whatever fails, the run must end soundly:
//   - it returns an exit code (a crash or a stray exception fails the test);
//   - 0 only when every package the run was asked for was installed (its installer ran), and
//     then after no failure message; otherwise the code defined for the step that failed;
//   - a failure message unless silent, and no box at all in a silent run;
//   - every handle it opened is closed;
//   - the machine is restarted only after the question was answered Yes (or with -silent), and
//     never when the plug-in step failed.
// The outcomes per run are printed as a table.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "bootstrapper.h"
#include "config_dialog.h"
#include "messages.h"
#include "package_location.h"
#include "run_options.h"
#include "sim/sim_distribution.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ChildOutcome;
using sim::ProcessExit;
using sim::SimWindows;

struct SweepRun {
  const char* name;
  const char16_t* tail;  // the command line after the program's name
  std::function<void(SimWindows&)> setUp;
  std::uint32_t msiexecExit = 0;
  bool restarts = false;  // the run without failures ends in a restart
};

// gtest names a parameter by printing it; its bytes include padding.
void PrintTo(const SweepRun& run, std::ostream* os) { *os << run.name; }

// What the machine saw of one run.
struct Outcome {
  std::uint32_t exitCode = 0;
  std::size_t calls = 0;               // calls that can fail
  std::string failedCall;              // empty when none failed
  std::set<std::u16string> installed;  // "csp", "ucsp", "plugin": their installers ran
  std::vector<sim::MessageBoxRecord> boxes;
  bool restarted = false;
  std::string openHandles;  // empty when every handle was closed
};

bool IsSuccessfulInstallerExit(std::uint32_t code) {
  return code == 0 || code == win::kErrorSuccessRebootRequired;
}

Outcome RunOnce(const SweepRun& run, std::size_t failCall) {
  processOptions() = ProcessOptions{};
  ResetPlatformPatternCache();
  SimWindows machine;
  EXPECT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
  sim::AddSampleDistribution(machine);
  machine.AddFile(u"C:\\dist\\csp\\Setup.exe");
  machine.AddFile(u"C:\\dist\\ucsp\\Setup.exe");
  if (run.setUp) run.setUp(machine);

  Outcome outcome;
  // A child that starts runs to its end: its installation is done, whatever the bootstrapper
  // learns of it afterwards.
  machine.onCreateProcess = [&](SimWindows&, const std::u16string& commandLine) {
    std::uint32_t code = 0;
    if (commandLine.find(u"msiexec.exe") != std::u16string::npos) {
      code = run.msiexecExit;
      if (IsSuccessfulInstallerExit(code)) outcome.installed.insert(u"plugin");
    } else if (commandLine.rfind(u"csp\\Setup.exe", 0) == 0) {
      outcome.installed.insert(u"csp");
    } else if (commandLine.rfind(u"ucsp\\Setup.exe", 0) == 0) {
      outcome.installed.insert(u"ucsp");
    }
    return ChildOutcome{true, code};
  };
  const std::u16string tail = run.tail;
  machine.commandLine = u"\"C:\\dist\\vorentil.exe\"" + (tail.empty() ? u"" : u" " + tail);
  machine.failCall = failCall;

  try {
    outcome.exitCode = RunBootstrapper(machine, sim::kSimOwnModule, tail);
  } catch (const ProcessExit& exit) {
    ADD_FAILURE() << "the run ended the process with " << exit.code;
    outcome.exitCode = exit.code;
  }
  outcome.calls = machine.seamCalls.size();
  outcome.failedCall = machine.failedCall;
  outcome.boxes = machine.messageBoxes;
  outcome.restarted = machine.restartStarted;
  outcome.openHandles = machine.OpenHandlesText();
  return outcome;
}

// The exit code a run ends with when `call` failed and the failure ended the run.
std::uint32_t DefinedCode(const std::string& call) {
  if (call == "IsUserAnAdmin") return kExitNotAdmin;
  if (call == "GetVersionExW") return 2;  // the version query of the system check
  if (call == "OpenProcessToken" || call == "LookupPrivilegeValueW" ||
      call == "AdjustTokenPrivileges" || call == "ExitWindowsEx") {
    return kExitRebootFailed;
  }
  if (call == "FindFirstFileW" || call == "FindNextFileW") return win::kErrorNoData;
  if (call == "GetProcAddress") return win::kErrorCallNotImplemented;  // an installer entry
  if (call == "MessageBoxW") return win::kErrorInstallUserExit;        // the reinstall question
  if (call.rfind("Msi", 0) == 0) return win::kErrorInstallFailure;
  return win::kErrorAccessDenied;  // the failed call's last error
}

class FailureSweepTest : public ::testing::TestWithParam<SweepRun> {};

TEST_P(FailureSweepTest, EveryCallFailingInTurnEndsSoundly) {
  const SweepRun& run = GetParam();
  const std::u16string tail = run.tail;
  const bool silent = tail.find(u"-silent") != std::u16string::npos;
  std::set<std::u16string> asked = {u"plugin"};
  if (tail.find(u"-csp") != std::u16string::npos) asked.insert(u"csp");
  if (tail.find(u"-ucsp") != std::u16string::npos) asked.insert(u"ucsp");

  // The texts a silent run may still show: the version comparison's failures.
  SimWindows texts;
  ASSERT_TRUE(texts.LoadResFile(VORENTIL_RES_PATH));
  std::set<std::u16string> silentTexts;
  for (std::uint32_t id : {kMsgInstalledVersionUnknown, kMsgPackageOpenFailed,
                           kMsgPackageVersionUnknown, kMsgPackageNotFound}) {
    silentTexts.insert(MessageText(texts, id));
  }

  const Outcome clean = RunOnce(run, 0);
  ASSERT_EQ(clean.exitCode, 0u);
  ASSERT_EQ(clean.installed, asked);
  ASSERT_EQ(clean.restarted, run.restarts);
  const std::size_t n = clean.calls;
  ASSERT_GT(n, 0u);

  // Outcome (exit code, restarted) -> how many runs ended so, and the calls whose failure did.
  std::map<std::pair<std::uint32_t, bool>, std::pair<int, std::set<std::string>>> tally;
  for (std::size_t failCall = 1; failCall <= n; ++failCall) {
    const Outcome o = RunOnce(run, failCall);
    SCOPED_TRACE("call " + std::to_string(failCall) + " of " + std::to_string(n) + " (" +
                 o.failedCall + ") failed; exit " + std::to_string(o.exitCode));
    // The run is the same as the clean one up to the failing call, so that call exists.
    ASSERT_FALSE(o.failedCall.empty());

    if (o.exitCode == 0) {
      EXPECT_EQ(o.installed, asked) << "success without every package installed";
      // None of these runs meets a newer installed version, the one success with an error box.
      for (const auto& box : o.boxes)
        EXPECT_NE(box.style, win::kMbIconError) << "an error box, then success";
    } else {
      EXPECT_EQ(o.exitCode, DefinedCode(o.failedCall));
    }

    if (silent) {
      for (const auto& box : o.boxes) EXPECT_EQ(silentTexts.count(box.text), 1u);
    } else if (o.exitCode != 0 && o.exitCode != win::kErrorInstallUserExit &&
               o.failedCall != "CommandLineToArgvW") {
      // Options that cannot be read leave "-silent" unknown, so that failure shows no box.
      ASSERT_FALSE(o.boxes.empty()) << "a failure without a message";
      EXPECT_EQ(o.boxes.back().style & 0xF, win::kMbOk) << "the last box is a question";
    }

    EXPECT_EQ(o.openHandles, "") << "handles left open";

    if (o.restarted) {
      EXPECT_EQ(o.exitCode, 0u);
      EXPECT_EQ(o.installed.count(u"plugin"), 1u);
      bool answeredYes = false;
      for (const auto& box : o.boxes) {
        if (box.style == (win::kMbYesNo | win::kMbIconWarning) && box.answer == win::kIdYes) {
          answeredYes = true;
        }
      }
      EXPECT_TRUE(silent || answeredYes) << "restarted without a Yes";
    }

    auto& entry = tally[{o.exitCode, o.restarted}];
    ++entry.first;
    entry.second.insert(o.failedCall);
  }

  std::ostringstream table;
  table << "[ sweep    ] " << run.name << ": N=" << n;
  for (const auto& [outcome, entry] : tally) {
    table << "\n[ sweep    ]   exit " << outcome.first << (outcome.second ? ", restarted" : "")
          << ": " << entry.first;
    if (outcome.first != 0) {
      const char* separator = " (";
      for (const std::string& call : entry.second) {
        table << separator << call;
        separator = ", ";
      }
      table << ")";
    }
  }
  std::cout << table.str() << "\n";
}

void InstallSameVersion(SimWindows& m) { sim::InstallProduct(m, sim::kCodeX64, u"1.1.0"); }

const SweepRun kRuns[] = {
    {"fresh install", u"", nullptr},
    {"upgrade", u"", [](SimWindows& m) { sim::InstallProduct(m, sim::kOtherCode, u"1.0.0"); }},
    {"same version, reinstall answered Yes", u"", InstallSameVersion},
    {"CSP and UCSP, then the plug-in", u"-csp -ucsp", nullptr},
    {"msiexec asks for a restart", u"", nullptr, win::kErrorSuccessRebootRequired, true},
    {"msiexec asks for a restart, silent", u"-silent", nullptr, win::kErrorSuccessRebootRequired,
     true},
    {"configuration dialog", u"-csp -selectDlg",
     [](SimWindows& m) {
       // A second "Далее" stands for the user who clicks again when the first did not close it.
       m.dialogClicks = {kIdcOptions, kIdcKc2, kIdcEnglish, kIdcNext, kIdcNext};
     }},
};

INSTANTIATE_TEST_SUITE_P(Runs, FailureSweepTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<SweepRun>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace vorentil
