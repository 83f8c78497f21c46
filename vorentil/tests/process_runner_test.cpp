// Running children and naming logs, over the simulated machine.
#include "process_runner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "messages.h"
#include "sim/sim_distribution.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ChildOutcome;
using sim::SimTest;
using sim::SimWindows;

// After every test, all simulated handles must be closed; any that are left are listed in the
// failure message.
class ProcessRunnerTest : public SimTest {
 protected:
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }
};

TEST_F(ProcessRunnerTest, RunsWithoutWindowAndReturnsTheExitCode) {
  // The hook decides each child's outcome; here the child starts and exits with 3010.
  win.onCreateProcess = [](SimWindows&, const std::u16string&) { return ChildOutcome{true, 3010}; };
  bool isExitCode = false;
  // The child's raw exit code comes back unmapped, and isExitCode says it is a real exit code.
  EXPECT_EQ(RunProcess(win, u"\"C:\\w\\msiexec.exe\" /i \"x.msi\" ", &isExitCode), 3010u);
  EXPECT_TRUE(isExitCode);
  ASSERT_EQ(win.processRuns.size(), 1u);
  EXPECT_EQ(win.processRuns[0].commandLine, u"\"C:\\w\\msiexec.exe\" /i \"x.msi\" ");
  // The exact creation-flag word is checked, so adding any flag fails this test.
  EXPECT_EQ(win.processRuns[0].creationFlags, 0x08000000u);
}

TEST_F(ProcessRunnerTest, AFailedStartGivesTheSystemError) {
  win.onCreateProcess = [](SimWindows&, const std::u16string&) {
    return ChildOutcome{false, win::kErrorFileNotFound};
  };
  bool isExitCode = true;
  // When the start fails, the system error is returned and isExitCode is cleared.
  EXPECT_EQ(RunProcess(win, u"missing.exe", &isExitCode), 2u);
  EXPECT_FALSE(isExitCode);
  // The flag pointer is optional.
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
    // Each case gets its own machine so that failure switches do not carry over, and handles are
    // checked per case.
    SimWindows machine;
    machine.onCreateProcess = [](SimWindows&, const std::u16string&) {
      return ChildOutcome{true, 3010};
    };
    // When both the wait and the read fail, the wait's error wins.
    machine.waitFails = c.waitFails;
    machine.getExitCodeFails = c.readFails;
    bool isExitCode = true;
    EXPECT_EQ(RunProcess(machine, u"child.exe", &isExitCode), c.result);
    EXPECT_FALSE(isExitCode);
    // The process handles must be closed on the failure paths as well.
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
    // This machine is not the fixture's, so it has to load the resources itself.
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    if (row.tmp) {
      machine.SetEnvironment(u"TMP", row.tmp);
    } else {
      machine.UnsetEnvironment(u"TMP");
    }
    std::u16string destination = u"untouched";
    // When TMP is missing or empty, the destination keeps its old text and the error is returned.
    EXPECT_EQ(MakeLogPath(machine, u"csp", row.silent, &destination), row.status);
    EXPECT_EQ(Utf8(destination), Utf8(row.path));
    // A box appears only for interactive runs.
    ASSERT_EQ(machine.messageBoxes.size(), row.box ? 1u : 0u);
    if (row.box) {
      EXPECT_EQ(machine.messageBoxes[0].text, MessageText(machine, kMsgEnvironmentUnknown));
      // The caption comes from the loaded message resources.
      EXPECT_EQ(Utf8(machine.messageBoxes[0].caption), "Ошибка");
      EXPECT_EQ(machine.messageBoxes[0].style, win::kMbIconError);
    }
  }
}

// The clock stands still, as for two runs in the same second: a log of the name already there
// makes the next one unique, and never the name of a log that exists.
TEST_F(ProcessRunnerTest, ALogNameTakenInTheSameSecondGetsANumber) {
  win.SetEnvironment(u"TMP", u"C:\\Temp");
  const std::u16string base = u"C:\\Temp\\x.msi_2015-03-07-14-05-09";
  std::vector<std::u16string> made;
  // Each run registers the file it named, so the next run in the same second finds that name
  // taken.
  for (int run = 0; run < 4; ++run) {
    std::u16string path;
    ASSERT_EQ(MakeLogPath(win, u"x.msi", true, &path), 0u);
    made.push_back(path);
    win.AddFile(path);  // the installer writes it
  }
  // Numbering starts at _2; the first log has no suffix.
  EXPECT_EQ(made, (std::vector<std::u16string>{base + u".log", base + u"_2.log", base + u"_3.log",
                                               base + u"_4.log"}));
  // A gap is filled; another name or another second is not affected.
  win.files.erase(std::remove_if(win.files.begin(), win.files.end(),
                                 [&](const sim::SimFile& f) { return f.path == base + u"_2.log"; }),
                  win.files.end());
  std::u16string path;
  ASSERT_EQ(MakeLogPath(win, u"x.msi", true, &path), 0u);
  // The lowest free number is used again.
  EXPECT_EQ(path, base + u"_2.log");
  ASSERT_EQ(MakeLogPath(win, u"csp", true, &path), 0u);
  // Another base name in the same second starts without a suffix.
  EXPECT_EQ(path, u"C:\\Temp\\csp_2015-03-07-14-05-09.log");
  // A new second gives a fresh base name, so no suffix is needed.
  win.localTime.second = 10;
  ASSERT_EQ(MakeLogPath(win, u"x.msi", true, &path), 0u);
  EXPECT_EQ(path, u"C:\\Temp\\x.msi_2015-03-07-14-05-10.log");
  EXPECT_TRUE(win.messageBoxes.empty());
}

TEST_F(ProcessRunnerTest, TimestampIsTheLocalTime) {
  // The fields are year, month, day of week, day, hour, minute, second and milliseconds. The stamp
  // uses neither the day of week (2) nor the milliseconds.
  win.localTime = {2024, 12, 2, 31, 23, 59, 58, 999};
  std::u16string stamp = u"old";
  // The old text is replaced, not appended to.
  MakeTimestamp(win, &stamp);
  EXPECT_EQ(stamp, u"2024-12-31-23-59-58");
}

}  // namespace
}  // namespace vorentil
