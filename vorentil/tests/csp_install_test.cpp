// The CSP step over the simulated machine: the setup program's command line, the exit codes it
// accepts, and the failure message.
#include "csp_install.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "sim/sim_distribution.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ChildOutcome;
using sim::kStamp;
using sim::kTmp;
using sim::SimTest;
using sim::SimWindows;

const std::u16string kRebootFlag = u"HKEY_CURRENT_USER\\Software\\NeedBstrReboot";

class CspInstallTest : public SimTest {
 protected:
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }

  // The setup program exits with `code` and, when `writesLog`, leaves the log it was given.
  void ScriptSetup(std::uint32_t code, bool writesLog = false, bool starts = true) {
    win.onCreateProcess = [=](SimWindows& machine, const std::u16string& command) {
      if (writesLog) {
        const std::size_t open = command.find(u"\"\"\"");
        const std::size_t close = command.find(u"\"\"\"", open + 3);
        machine.AddFile(command.substr(open + 3, close - open - 3));
      }
      return ChildOutcome{starts, code};
    };
  }

  std::u16string Log(const std::u16string& name) {
    return std::u16string(kTmp) + u"\\" + name + u"_" + kStamp + u".log";
  }
};

TEST_F(CspInstallTest, SetupCommandLines) {
  const struct {
    const char16_t* name;
    const char16_t* args;
    bool silent, reinstall;
    std::u16string expected;
  } kRows[] = {
      {u"csp", u"", false, false,
       u"csp\\Setup.exe -args \"/qb /Lv! \"\"\"" + Log(u"csp") + u"\"\"\" \" -noreboot"},
      {u"csp", u"", true, true,
       u"csp\\Setup.exe -args \"/qb /Lv! \"\"\"" + Log(u"csp") +
           u"\"\"\" \" -noreboot -silent -reinstall"},
      {u"ucsp", u"A=1 B=2 ", false, true,
       u"ucsp\\Setup.exe -args \"/qb /Lv! \"\"\"" + Log(u"ucsp") +
           u"\"\"\" A=1 B=2 \" -noreboot -reinstall"},
      {u"csp", u"/qn ", true, false,
       u"csp\\Setup.exe -args \"/Lv! \"\"\"" + Log(u"csp") + u"\"\"\" /qn \" -noreboot -silent"},
      // The user's own log switch: no log piece; /QN is not a quiet switch.
      {u"csp", u"/L*v C:\\l.txt /QN ", false, false,
       u"csp\\Setup.exe -args \"/qb /L*v C:\\l.txt /QN \" -noreboot"},
      {u"csp", u"/log x ", false, false, u"csp\\Setup.exe -args \"/qb /log x \" -noreboot"},
  };
  for (const auto& row : kRows) {
    win.processRuns.clear();
    EXPECT_EQ(InstallCspPackage(win, row.name, row.args, row.silent, row.reinstall), 0u);
    ASSERT_EQ(win.processRuns.size(), 1u);
    EXPECT_EQ(Utf8(win.processRuns[0].commandLine), Utf8(row.expected));
  }
  EXPECT_TRUE(win.messageBoxes.empty());
}

TEST_F(CspInstallTest, SuccessCodesLetTheRunGoOn) {
  for (std::uint32_t code : {0u, 3u, 4u, 1602u}) {
    ScriptSetup(code);
    EXPECT_EQ(InstallCspPackage(win, u"csp", u"", false, false), 0u) << code;
  }
  EXPECT_TRUE(win.messageBoxes.empty());
  EXPECT_FALSE(win.RegistryKeyExists(kRebootFlag));
}

// A setup program whose installer wants a restart succeeded: the run goes on and the restart
// is recorded like the plug-in installer's, silent or not.
TEST_F(CspInstallTest, RestartCodesSucceedAndSetTheRebootFlag) {
  for (std::uint32_t code : {3010u, 3011u, 1641u}) {
    for (bool silent : {false, true}) {
      win.registry32.clear();
      ScriptSetup(code, true);
      EXPECT_EQ(InstallCspPackage(win, u"ucsp", u"", silent, false), 0u) << code;
      EXPECT_TRUE(win.RegistryKeyExists(kRebootFlag)) << code;
    }
  }
  EXPECT_TRUE(win.messageBoxes.empty());
}

// A start that failed with an error whose number is a restart code is still a failure.
TEST_F(CspInstallTest, AFailedStartIsNeverARestartRequest) {
  ScriptSetup(3010, false, false);
  EXPECT_EQ(InstallCspPackage(win, u"csp", u"", true, false), 3010u);
  EXPECT_FALSE(win.RegistryKeyExists(kRebootFlag));
}

TEST_F(CspInstallTest, FailureMessageWithAndWithoutTheLogLine) {
  const std::u16string head = MessageText(win, kMsgCspFailed);
  const struct {
    const char16_t* args;
    bool writesLog;
    std::uint32_t code;
    std::u16string text;
  } kRows[] = {
      {u"", false, 1603, head + u": 1603.\n"},  // the log was named but never written
      {u"", true, 1603, head + u": 1603.\nInstall log: " + Log(u"csp")},
      {u"/L*v C:\\x.log ", false, 4294967295u, head + u": 4294967295.\n"},
  };
  for (const auto& row : kRows) {
    win.messageBoxes.clear();
    ScriptSetup(row.code, row.writesLog);
    EXPECT_EQ(InstallCspPackage(win, u"csp", row.args, false, false), row.code);
    ASSERT_EQ(win.messageBoxes.size(), 1u);
    EXPECT_EQ(Utf8(win.messageBoxes[0].text), Utf8(row.text));
    EXPECT_EQ(Utf8(win.messageBoxes[0].caption), "Ошибка");
    EXPECT_EQ(win.messageBoxes[0].style, win::kMbIconError);
    EXPECT_EQ(win.messageBoxes[0].owner, WindowHandle::kNone);
  }
}

TEST_F(CspInstallTest, SilentFailureShowsNothing) {
  ScriptSetup(1603, true);
  EXPECT_EQ(InstallCspPackage(win, u"ucsp", u"", true, false), 1603u);
  EXPECT_TRUE(win.messageBoxes.empty());
}

// A missing subfolder makes the start fail. Its error is judged as a failure even when, as an
// exit code, it would be one of the accepted ones (3: path not found).
TEST_F(CspInstallTest, AMissingSetupProgramIsAFailure) {
  for (std::uint32_t error : {win::kErrorFileNotFound, win::kErrorPathNotFound, 4u}) {
    win.messageBoxes.clear();
    ScriptSetup(error, false, false);
    EXPECT_EQ(InstallCspPackage(win, u"csp", u"", false, false), error);
    ASSERT_EQ(win.messageBoxes.size(), 1u);
    EXPECT_EQ(Utf8(win.messageBoxes[0].text),
              Utf8(MessageText(win, kMsgCspFailed) + u": " + DecimalText(error) + u".\n"));
  }
}

TEST_F(CspInstallTest, UnreadableTmpEndsTheStepBeforeTheSetupRuns) {
  win.UnsetEnvironment(u"TMP");
  EXPECT_EQ(InstallCspPackage(win, u"csp", u"", false, false), win::kErrorEnvvarNotFound);
  EXPECT_TRUE(win.processRuns.empty());
  ASSERT_EQ(win.messageBoxes.size(), 1u);
  EXPECT_EQ(win.messageBoxes[0].text, MessageText(win, kMsgEnvironmentUnknown));
  // A log of the user's own needs no TMP.
  win.messageBoxes.clear();
  EXPECT_EQ(InstallCspPackage(win, u"csp", u"/l x ", true, false), 0u);
  EXPECT_EQ(win.processRuns.size(), 1u);
}

}  // namespace
}  // namespace vorentil
