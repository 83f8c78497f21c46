// Running children and naming logs, over the simulated machine.
#include "process_runner.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "sim/sim_distribution.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ChildOutcome;
using sim::SimTest;
using sim::SimWindows;

class ProcessRunnerTest : public SimTest {
 protected:
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }
};

TEST_F(ProcessRunnerTest, RunsWithoutWindowAndReturnsTheExitCode) {
  win.onCreateProcess = [](SimWindows&, const std::u16string&) { return ChildOutcome{true, 3010}; };
  bool isExitCode = false;
  EXPECT_EQ(RunProcess(win, u"\"C:\\w\\msiexec.exe\" /i \"x.msi\" ", &isExitCode), 3010u);
  EXPECT_TRUE(isExitCode);
  ASSERT_EQ(win.processRuns.size(), 1u);
  EXPECT_EQ(win.processRuns[0].commandLine, u"\"C:\\w\\msiexec.exe\" /i \"x.msi\" ");
  EXPECT_EQ(win.processRuns[0].creationFlags, 0x08000000u);
}

TEST_F(ProcessRunnerTest, AFailedStartGivesTheSystemError) {
  win.onCreateProcess = [](SimWindows&, const std::u16string&) {
    return ChildOutcome{false, win::kErrorFileNotFound};
  };
  bool isExitCode = true;
  EXPECT_EQ(RunProcess(win, u"missing.exe", &isExitCode), 2u);
  EXPECT_FALSE(isExitCode);
  EXPECT_EQ(RunProcess(win, u"missing.exe"), 2u);
}

TEST_F(ProcessRunnerTest, AFailedWaitOrExitCodeReadIsAFailureNotTheChildsCode) {
  // Neither STILL_ACTIVE (259) nor 0 may stand in for a code nobody read.
  const struct {
    bool waitFails, readFails;
    std::uint32_t result;
  } kCases[] = {
      {true, false, win::kErrorAccessDenied},
      {false, true, win::kErrorInvalidHandle},
      {true, true, win::kErrorAccessDenied},
  };
  for (const auto& c : kCases) {
    SimWindows machine;
    machine.onCreateProcess = [](SimWindows&, const std::u16string&) {
      return ChildOutcome{true, 3010};
    };
    machine.waitFails = c.waitFails;
    machine.getExitCodeFails = c.readFails;
    bool isExitCode = true;
    EXPECT_EQ(RunProcess(machine, u"child.exe", &isExitCode), c.result);
    EXPECT_FALSE(isExitCode);
    EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
  }
}

TEST_F(ProcessRunnerTest, LogPathForms) {
  const struct {
    const char16_t* tmp;  // nullptr: TMP is not set
    bool silent;
    std::uint32_t status;
    std::u16string path;
    bool box;
  } kRows[] = {
      {u"C:\\Temp", false, 0, u"C:\\Temp\\csp_2015-03-07-14-05-09.log", false},
      {u"C:\\Temp\\", false, 0, u"C:\\Temp\\\\csp_2015-03-07-14-05-09.log", false},
      {nullptr, false, win::kErrorEnvvarNotFound, u"untouched", true},
      {nullptr, true, win::kErrorEnvvarNotFound, u"untouched", false},
      // Set but empty: no folder to name, and never a success with an unchanged destination.
      {u"", false, win::kErrorEnvvarNotFound, u"untouched", true},
  };
  for (const auto& row : kRows) {
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    if (row.tmp) {
      machine.SetEnvironment(u"TMP", row.tmp);
    } else {
      machine.UnsetEnvironment(u"TMP");
    }
    std::u16string destination = u"untouched";
    EXPECT_EQ(MakeLogPath(machine, u"csp", row.silent, &destination), row.status);
    EXPECT_EQ(Utf8(destination), Utf8(row.path));
    ASSERT_EQ(machine.messageBoxes.size(), row.box ? 1u : 0u);
    if (row.box) {
      EXPECT_EQ(machine.messageBoxes[0].text, MessageText(machine, kMsgEnvironmentUnknown));
      EXPECT_EQ(Utf8(machine.messageBoxes[0].caption), "Ошибка");
      EXPECT_EQ(machine.messageBoxes[0].style, win::kMbIconError);
    }
  }
}

TEST_F(ProcessRunnerTest, TimestampIsTheLocalTime) {
  win.localTime = {2024, 12, 2, 31, 23, 59, 58, 999};
  std::u16string stamp = u"old";
  MakeTimestamp(win, &stamp);
  EXPECT_EQ(stamp, u"2024-12-31-23-59-58");
}

}  // namespace
}  // namespace vorentil
