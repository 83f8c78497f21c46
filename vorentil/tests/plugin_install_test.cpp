// The plug-in step over the simulated machine: every row of the decision table with the exact
// msiexec command line, the source-list preparation, the restart codes, and the failures before
// msiexec runs.
#include "plugin_install.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "sim/sim_distribution.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ChildOutcome;
using sim::kCodeX64;
using sim::kOtherCode;
using sim::kStamp;
using sim::kTmp;
using sim::SimTest;
using sim::SimWindows;

// This key exists after a run only when msiexec ended with a restart code, as
// RestartCodesBecomeSuccessAndTheFlag checks.
constexpr char16_t kRebootKey[] = u"HKEY_CURRENT_USER\\Software\\NeedBstrReboot";
// The sample distribution's x64 package is the one this machine, reporting WOW64, installs.
constexpr char16_t kPackage[] = u"C:\\dist\\plugin\\signarel-1.1.0-x64.msi";

// The msiexec command line for the x64 package of the sample distribution, with the log the
// program chooses, followed by `args`.
std::u16string Command(const std::u16string& args) {
  // `args` must begin with its own space, since nothing is inserted after the closing quote of the
  // log path. For example, Command(" REBOOT=R  /qb") ends in .log" REBOOT=R  /qb.
  return u"\"C:\\windows\\system32\\msiexec.exe\" /i \"" + std::u16string(kPackage) +
         u"\" /Lv! \"" + kTmp + u"\\signarel-1.1.0-x64.msi_" + kStamp + u".log\"" + args;
}

// Holds the message ids for text and caption plus the box style. ExpectBoxes turns the ids into
// text through MessageText before comparing.
struct Box {
  std::uint32_t text, caption, style;
};

class PluginInstallTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::AddSampleDistribution(win);
  }
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }

  void ExpectBoxes(const SimWindows& machine, const std::vector<Box>& boxes) {
    // The count is checked first so the loop indexes only boxes that exist; every box must also
    // have no owner window.
    ASSERT_EQ(machine.messageBoxes.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(Utf8(machine.messageBoxes[i].text), Utf8(MessageText(win, boxes[i].text)));
      EXPECT_EQ(Utf8(machine.messageBoxes[i].caption), Utf8(MessageText(win, boxes[i].caption)));
      EXPECT_EQ(machine.messageBoxes[i].style, boxes[i].style);
      EXPECT_EQ(machine.messageBoxes[i].owner, WindowHandle::kNone);
    }
  }

  // The msi calls of `function`, with their arguments.
  std::vector<std::vector<std::u16string>> Calls(const SimWindows& machine,
                                                 const std::string& function) {
    std::vector<std::vector<std::u16string>> calls;
    for (const sim::MsiCall& call : machine.msiCalls) {
      // Keeps the order of the calls and all their arguments, not just the size.
      if (call.function == function) calls.push_back(call.arguments);
    }
    return calls;
  }
};

TEST_F(PluginInstallTest, DecisionTable) {
  // 147 is a yes/no question about reinstalling the same version. 150 is an error box saying a
  // newer version is installed. Both use the update caption.
  const Box k147{kMsgAskReinstall, kMsgUpdateCaption, win::kMbYesNo};
  const Box k150{kMsgNewerInstalled, kMsgUpdateCaption, win::kMbIconError};
  // These switches appear only when the installed product carries the package's own code,
  // kCodeX64, and msiexec runs. Without them the arguments read REBOOT=R followed by two spaces.
  const std::u16string kReinstall = u" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qb";
  // A plain run happens when nothing is installed, when an older version is installed under
  // another code, or when -reinstall meets another code. A product with the package's code turns
  // the run into a reinstall. An absent feature adds ADDLOCAL=BRWSIGN. The same version without
  // -reinstall runs nothing when silent and asks 147 otherwise, where No gives 1602. An installed
  // newer version shows 150 and runs nothing unless silent.
  const struct {
    const char* name;
    const char16_t* installed;  // nullptr: no product of the family is installed
    bool sameCode, featureAbsent, reinstall, silent;
    int answer;            // to message 147
    const char16_t* args;  // msiexec's arguments after the log; nullptr: no run
    // This is the status InstallPlugin must return; it is 0 even when 150 stops the run.
    std::uint32_t status;
    std::vector<Box> boxes;
  } kRows[] = {
      {"new", nullptr, false, false, false, false, 0, u" REBOOT=R  /qb", 0, {}},
      {"new silent", nullptr, false, false, true, true, 0, u" REBOOT=R  /qb", 0, {}},
      {"newer", u"1.0.0", false, false, false, false, 0, u" REBOOT=R  /qb", 0, {}},
      {"newer, feature absent",
       u"1.0.0",
       false,
       true,
       false,
       true,
       0,
       u" REBOOT=R  /qb ADDLOCAL=BRWSIGN",
       0,
       {}},
      {"newer, same code", u"1.0.0", true, false, false, false, 0, kReinstall.c_str(), 0, {}},
      {"same, -reinstall", u"1.1.0", true, false, true, false, 0, kReinstall.c_str(), 0, {}},
      {"same, -reinstall, silent, feature absent",
       u"1.1.0",
       true,
       true,
       true,
       true,
       0,
       u" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qb ADDLOCAL=BRWSIGN",
       0,
       {}},
      {"same, -reinstall, other code",
       u"1.1.0",
       false,
       false,
       true,
       false,
       0,
       u" REBOOT=R  /qb",
       0,
       {}},
      {"same, silent", u"1.1.0", true, false, false, true, 0, nullptr, 0, {}},
      {"same, asked, yes",
       u"1.1.0",
       true,
       false,
       false,
       false,
       win::kIdYes,
       kReinstall.c_str(),
       0,
       {k147}},
      {"same, asked, no", u"1.1.0", true, false, false, false, win::kIdNo, nullptr, 1602, {k147}},
      {"older", u"1.2.0", false, false, false, false, 0, nullptr, 0, {k150}},
      {"older, -reinstall", u"1.2.0", false, false, true, false, 0, nullptr, 0, {k150}},
      {"older, silent", u"1.2.0", false, false, false, true, 0, u" REBOOT=R  /qb", 0, {}},
      {"older, silent, -reinstall",
       u"1.2.0",
       true,
       true,
       true,
       true,
       0,
       u" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qb ADDLOCAL=BRWSIGN",
       0,
       {}},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    ResetPlatformPatternCache();
    sim::AddSampleDistribution(machine);
    // sameCode installs under the package's own code; otherwise the product goes under kOtherCode,
    // which the sample distribution relates through its upgrade code.
    const std::u16string related = row.sameCode ? kCodeX64 : kOtherCode;
    if (row.installed) {
      sim::InstallProduct(machine, related, row.installed,
                          row.featureAbsent ? win::kInstallStateAbsent : win::kInstallStateLocal);
    }
    // The queued answer is what the simulated box returns for 147; rows without a question queue
    // nothing.
    if (row.answer != 0) machine.answers.push_back(row.answer);
    std::u16string logPath;

    // No extra msiexec arguments are given; silent and -reinstall come from the row.
    EXPECT_EQ(InstallPlugin(machine, u"", row.silent, &logPath, row.reinstall), row.status);
    if (row.args) {
      ASSERT_EQ(machine.processRuns.size(), 1u);
      EXPECT_EQ(Utf8(machine.processRuns[0].commandLine), Utf8(Command(row.args)));
      // The log path handed back is the one written after /Lv! in the command.
      EXPECT_EQ(logPath, std::u16string(kTmp) + u"\\signarel-1.1.0-x64.msi_" + kStamp + u".log");
    } else {
      EXPECT_TRUE(machine.processRuns.empty());
      // With no run, logPath keeps its empty start.
      EXPECT_EQ(logPath, u"");
    }
    ExpectBoxes(machine, row.boxes);
    EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
  }
}

TEST_F(PluginInstallTest, UserArgumentsStandLast) {
  // A lower-case /qn replaces the default /qb, but /Qn is only appended, so that switch is matched
  // as written. A /L in either case, even the /l of C:/lib, drops the program's own log, which
  // leaves two spaces after the package path.
  const struct {
    const char16_t* extra;
    bool installedSame;
    std::u16string command;
  } kRows[] = {
      {u" /qn ", false, Command(u" REBOOT=R  /qn ")},
      {u" /qn ", true, Command(u" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qn ")},
      {u" /Qn ", false, Command(u" REBOOT=R  /qb /Qn ")},
      // A log switch anywhere, even inside a value: no log is chosen.
      {u" /L*v C:\\my.log ", false,
       u"\"C:\\windows\\system32\\msiexec.exe\" /i \"" + std::u16string(kPackage) +
           u"\"  REBOOT=R  /qb /L*v C:\\my.log "},
      {u" INSTALLDIR=C:/lib/x ", false,
       u"\"C:\\windows\\system32\\msiexec.exe\" /i \"" + std::u16string(kPackage) +
           u"\"  REBOOT=R  /qb INSTALLDIR=C:/lib/x "},
  };
  // Every row runs silent with -reinstall, so only the extra arguments and whether the same code
  // is installed vary.
  for (const auto& row : kRows) {
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    ResetPlatformPatternCache();
    sim::AddSampleDistribution(machine);
    if (row.installedSame) sim::InstallProduct(machine, kCodeX64, u"1.1.0");
    std::u16string logPath = u"untouched";
    EXPECT_EQ(InstallPlugin(machine, row.extra, true, &logPath, true), 0u);
    ASSERT_EQ(machine.processRuns.size(), 1u);
    EXPECT_EQ(Utf8(machine.processRuns[0].commandLine), Utf8(row.command));
    // A command without /Lv! carries the user's own log, and logPath is then left as it was.
    const bool ownLog = row.command.find(u"/Lv! ") == std::u16string::npos;
    if (ownLog) {
      EXPECT_EQ(logPath, u"untouched");
    }
  }
}

// The source list is prepared for the new file before msiexec starts, whatever the product's
// state; with no related product the calls get an empty code.
TEST_F(PluginInstallTest, SourceListCallsInEveryCase) {
  // The test runs once without and once with a related product installed.
  for (bool installed : {false, true}) {
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    ResetPlatformPatternCache();
    sim::AddSampleDistribution(machine);
    if (installed) sim::InstallProduct(machine, kOtherCode, u"1.0.0");
    std::size_t callsBeforeRun = 0;
    // Records how many msi calls had been made when msiexec starts. If that count equals the final
    // one, no msi call follows the launch.
    machine.onCreateProcess = [&](SimWindows& m, const std::u16string&) {
      callsBeforeRun = m.msiCalls.size();
      return ChildOutcome{};
    };
    std::u16string logPath;
    EXPECT_EQ(InstallPlugin(machine, u"", true, &logPath, false), 0u);
    EXPECT_EQ(callsBeforeRun, machine.msiCalls.size());
    // Without a related product, the source-list calls are still made, with an empty product code
    // instead of being skipped.
    const std::u16string code = installed ? kOtherCode : u"";
    EXPECT_EQ(Calls(machine, "MsiSourceListForceResolutionW"),
              (std::vector<std::vector<std::u16string>>{{code, u"(null)", u"0"}}));
    // Each source-list call is made exactly once, and SetInfo names the new file as the
    // PackageName.
    EXPECT_EQ(Calls(machine, "MsiSourceListSetInfoW"),
              (std::vector<std::vector<std::u16string>>{
                  {code, u"(null)", u"4", u"0", u"PackageName", u"signarel-1.1.0-x64.msi"}}));
    if (installed) {
      // With a product installed, its simulated source list holds the new package name afterwards.
      EXPECT_EQ(machine.products[kOtherCode].sourceListInfo[u"PackageName"],
                u"signarel-1.1.0-x64.msi");
    }
  }
}

TEST_F(PluginInstallTest, SourceHashIsDeletedOnlyOnWindows52) {
  // Only version 5.2 deletes. The file is the installer folder's SourceHash followed by the
  // related product code, or by nothing when no product is related.
  const struct {
    std::uint32_t major, minor;
    bool installed;
    std::vector<std::u16string> deleted;
  } kRows[] = {
      {6, 1, true, {}},
      {5, 1, true, {}},
      {5, 2, true, {u"C:\\windows\\installer\\SourceHash" + std::u16string(kOtherCode)}},
      {5, 2, false, {u"C:\\windows\\installer\\SourceHash"}},
  };
  for (const auto& row : kRows) {
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    ResetPlatformPatternCache();
    sim::AddSampleDistribution(machine);
    machine.SetVersion(row.major, row.minor, 2);
    if (row.installed) sim::InstallProduct(machine, kOtherCode, u"1.0.0");
    std::u16string logPath;
    EXPECT_EQ(InstallPlugin(machine, u"", true, &logPath, false), 0u);
    EXPECT_EQ(machine.deletedFiles, row.deleted);
    // The version is queried in every row, including those that delete nothing, and the last query
    // passes 284 as its size.
    ASSERT_FALSE(machine.versionQuerySizes.empty());
    EXPECT_EQ(machine.versionQuerySizes.back(), 284u);
  }
  // A failing version query deletes nothing.
  win.SetVersion(5, 2, 2);
  // Even on 5.2, DeleteSourceHash deletes nothing when the version cannot be read.
  win.versionQueryFails = true;
  DeleteSourceHash(win, kOtherCode);
  EXPECT_TRUE(win.deletedFiles.empty());
}

TEST_F(PluginInstallTest, RestartCodesBecomeSuccessAndTheFlag) {
  // msiexec exit codes 3010, 3011 and 1641 become success and create the restart key, and 0
  // succeeds without it. Any other exit code becomes the status, with no key.
  const struct {
    std::uint32_t exitCode, status;
    bool flag;
  } kRows[] = {{3010, 0, true}, {3011, 0, true},     {1641, 0, true},
               {0, 0, false},   {1602, 1602, false}, {1603, 1603, false}};
  for (const auto& row : kRows) {
    SimWindows machine;
    ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
    ResetPlatformPatternCache();
    sim::AddSampleDistribution(machine);
    machine.onCreateProcess = [&](SimWindows&, const std::u16string&) {
      return ChildOutcome{true, row.exitCode};
    };
    std::u16string logPath;
    EXPECT_EQ(InstallPlugin(machine, u"", false, &logPath, false), row.status) << row.exitCode;
    EXPECT_EQ(machine.RegistryKeyExists(kRebootKey, true), row.flag) << row.exitCode;
    // No exit code, failing or not, shows a box, though these runs are not silent.
    EXPECT_TRUE(machine.messageBoxes.empty());
  }
}

// Two runs in the same second (the simulated clock stands still), the first one's log written
// by its msiexec: the second gets a log of its own, and its failure names that one.
TEST_F(PluginInstallTest, TwoRunsInOneSecondWriteTwoLogs) {
  // Takes the log path from between the /Lv! and quote marker (6 characters, hence + 6) and the
  // next quote. It creates that file as msiexec would, then ends with 1603.
  win.onCreateProcess = [](SimWindows& machine, const std::u16string& command) {
    const std::size_t open = command.find(u"/Lv! \"") + 6;
    machine.AddFile(command.substr(open, command.find(u'"', open) - open));
    return ChildOutcome{true, 1603};
  };
  const std::u16string first = std::u16string(kTmp) + u"\\signarel-1.1.0-x64.msi_" + kStamp;
  std::u16string logs[2];
  // Both runs fail, yet each still reports the log path it chose.
  for (std::u16string& log : logs) {
    EXPECT_EQ(InstallPlugin(win, u"", true, &log, false), 1603u);
  }
  EXPECT_EQ(logs[0], first + u".log");
  // The clock has not moved, so the second name collides with the first run's log file and gets
  // the _2 suffix.
  EXPECT_EQ(logs[1], first + u"_2.log");
  ASSERT_EQ(win.processRuns.size(), 2u);
  // The second msiexec must be told to write that _2 log.
  EXPECT_NE(win.processRuns[1].commandLine.find(u"/Lv! \"" + logs[1] + u"\""),
            std::u16string::npos);
}

TEST_F(PluginInstallTest, FailuresBeforeMsiexecRuns) {
  // 151 appears when the product code cannot be read and 139 when no plug-in package is found. 144
  // appears when TMP is missing, and 152 when the system folder cannot be read.
  const Box k151{kMsgProductCodeUnknown, kMsgErrorCaption, win::kMbIconError};
  const Box k139{kMsgPackageNotFound, kMsgErrorCaption, win::kMbIconError};
  const Box k144{kMsgEnvironmentUnknown, kMsgErrorCaption, win::kMbIconError};
  const Box k152{kMsgSystemFolderUnknown, kMsgErrorCaption, win::kMbIconError};
  // The product code is read before the plug-in search, so with no package at all the failure
  // surfaces there and the box is 151, not 139.
  const struct {
    const char* name;
    std::function<void(SimWindows&)> breakIt;
    std::uint32_t status;
    Box box;
  } kRows[] = {
      {"no package at all", [](SimWindows& m) { m.files.clear(); }, win::kErrorNoData, k151},
      {"unreadable product code",
       [](SimWindows& m) {
         for (auto& [path, package] : m.packages) package.propertyErrors[u"ProductCode"] = 1627;
       },
       1627, k151},
      // Only the 32-bit package on 64-bit Windows: its codes are read through "*.msi", but the
      // plug-in search for "signarel*x64*" finds nothing.
      {"only a win32 package",
       [](SimWindows& m) {
         m.files.clear();
         sim::AddPackage(m, u"plugin", u"signarel-1.1.0-win32.msi", sim::kCodeWin32, u"1.1.0");
       },
       win::kErrorNoData, k139},
      {"no TMP", [](SimWindows& m) { m.UnsetEnvironment(u"TMP"); }, win::kErrorEnvvarNotFound,
       k144},
      {"no system folder", [](SimWindows& m) { m.systemDirectoryFails = true; },
       win::kErrorAccessDenied, k152},
      // A system folder that does not fit the buffer is not cut: it fails.
      {"system folder too long",
       [](SimWindows& m) { m.systemDirectory = u"C:\\" + std::u16string(256, u's'); }, 122, k152},
  };
  // Each row runs both silent and not silent. The status is the same either way, and the box
  // appears only when not silent. In both, SetInfo is never called and msiexec never starts.
  for (const auto& row : kRows) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (silent ? ", silent" : ""));
      SimWindows machine;
      ASSERT_TRUE(machine.LoadResFile(VORENTIL_RES_PATH));
      ResetPlatformPatternCache();
      sim::AddSampleDistribution(machine);
      row.breakIt(machine);
      std::u16string logPath = u"untouched";
      EXPECT_EQ(InstallPlugin(machine, u"", silent, &logPath, false), row.status);
      EXPECT_TRUE(machine.processRuns.empty());
      EXPECT_TRUE(Calls(machine, "MsiSourceListSetInfoW").empty());
      ExpectBoxes(machine, silent ? std::vector<Box>{} : std::vector<Box>{row.box});
      EXPECT_EQ(machine.OpenHandleCount(), 0u) << machine.OpenHandlesText();
    }
  }
}

// The system folder just fitting the 259 places it is read into still works.
TEST_F(PluginInstallTest, SystemFolderOfTheLongestFittingLength) {
  // 3 + 255 = 258 characters, and the terminator fills exactly 259 places. The too-long row's 259
  // characters fail with 122.
  win.systemDirectory = u"C:\\" + std::u16string(255, u's');  // 258 characters
  std::u16string logPath;
  EXPECT_EQ(InstallPlugin(win, u"", true, &logPath, false), 0u);
  ASSERT_EQ(win.processRuns.size(), 1u);
  // The command line must start with the quoted full system folder joined to msiexec.exe, so
  // nothing was cut.
  EXPECT_EQ(win.processRuns[0].commandLine.find(u"\"" + win.systemDirectory + u"\\msiexec.exe\""),
            0u);
}

// The comparison's messages appear even in a silent run, and its status ends the step.
TEST_F(PluginInstallTest, ComparisonFailureIsShownEvenWhenSilent) {
  // InstallProduct returns the installed product, so its version read can be made to fail in the
  // same statement.
  sim::InstallProduct(win, kOtherCode, u"1.0.0").productInfoError = 1610;
  std::u16string logPath;
  // The run is silent, yet the comparison's box appears, and its 1610 becomes the step's result
  // before any run.
  EXPECT_EQ(InstallPlugin(win, u"", true, &logPath, false), 1610u);
  EXPECT_TRUE(win.processRuns.empty());
  ExpectBoxes(win, {{kMsgInstalledVersionUnknown, kMsgErrorCaption, win::kMbIconError}});
}

TEST_F(PluginInstallTest, MsiexecThatCannotStartGivesItsError) {
  // Here the launch itself fails with file-not-found. That error becomes the step's status, and no
  // restart key is created.
  win.onCreateProcess = [](SimWindows&, const std::u16string&) {
    return ChildOutcome{false, win::kErrorFileNotFound};
  };
  std::u16string logPath;
  EXPECT_EQ(InstallPlugin(win, u"", true, &logPath, false), win::kErrorFileNotFound);
  EXPECT_FALSE(win.RegistryKeyExists(kRebootKey, true));
}

}  // namespace
}  // namespace vorentil
