/*
 * Tests the plug-in planning helpers one by one, with plain values in and values out and no
 * simulated machine. It covers what to do about an already-installed product, the case-sensitive
 * switch searches, how the msiexec argument string is assembled, the command line and log file
 * name, and how installer exit codes are mapped. The Arguments helper below chains the piece
 * builders, so each expected string also shows where each piece lands.
 */
#include "plugin_plan.h"

#include <gtest/gtest.h>

namespace vorentil {
namespace {

// Reading the table, a comparison of +1 installs over for every flag pair. A comparison of 0
// installs over only with reinstall; otherwise silent does nothing and interactive asks. A
// comparison of -1 is refused unless silent.
TEST(PluginPlanTest, DecisionTableForAnInstalledProduct) {
  struct Row {
    int comparison;
    bool reinstall, silent;
    InstalledAction action;
  } rows[] = {
      {+1, false, false, InstalledAction::kInstallOver},
      {+1, true, false, InstalledAction::kInstallOver},
      {+1, false, true, InstalledAction::kInstallOver},
      {+1, true, true, InstalledAction::kInstallOver},
      {0, true, false, InstalledAction::kInstallOver},
      {0, true, true, InstalledAction::kInstallOver},
      {0, false, true, InstalledAction::kNothing},
      {0, false, false, InstalledAction::kAskReinstall},
      {-1, false, false, InstalledAction::kRefuseOlder},
      {-1, true, false, InstalledAction::kRefuseOlder},
      {-1, false, true, InstalledAction::kInstallOver},
      {-1, true, true, InstalledAction::kInstallOver},
  };
  // Each failure prints the row's inputs, so a broken row can be found among the twelve.
  for (const Row& r : rows) {
    EXPECT_EQ(DecideForInstalled(r.comparison, r.reinstall, r.silent), r.action)
        << "comparison " << r.comparison << " reinstall " << r.reinstall << " silent " << r.silent;
  }
}

// Both searches look for substrings with exact case, and an empty string matches nothing.
TEST(PluginPlanTest, SwitchSearchesAreCaseSensitiveSubstrings) {
  EXPECT_TRUE(HasQuietSwitch(u"/qn"));
  EXPECT_TRUE(HasQuietSwitch(u"PROP=a/quiet"));
  // Upper-case Q is not a quiet switch.
  EXPECT_FALSE(HasQuietSwitch(u"/Qn"));
  EXPECT_FALSE(HasQuietSwitch(u""));
  // Unlike the quiet search, the log search accepts both "/l" and "/L".
  EXPECT_TRUE(HasLogSwitch(u"/l*v x.log"));
  EXPECT_TRUE(HasLogSwitch(u"/Lv x.log"));
  EXPECT_TRUE(HasLogSwitch(u"INSTALLDIR=C:/lib/x"));  // a value counts as well
  // "LOGFILE=" has no slash before the L, so it does not count.
  EXPECT_FALSE(HasLogSwitch(u"/qn LOGFILE=x"));
}

// The argument string as msiexec receives it, built the way the installation applies the pieces.
std::u16string Arguments(const std::u16string& extra, bool installOver, bool featureAbsent,
                         bool sameCode, const std::u16string& log) {
  std::u16string args = extra;
  // The over-install pieces are added only when installing over a product.
  if (installOver) args = AddInstallOverPieces(args, featureAbsent, sameCode);
  // The quiet piece is applied first and the reboot piece second. The expected strings show the
  // reboot piece going in front of what it gets.
  args = AddRebootPiece(AddQuietPiece(args));
  // The log piece is skipped for an empty path. Otherwise it also goes in front, so the expected
  // strings read log, then REBOOT=R, then the rest.
  return log.empty() ? args : AddLogPiece(args, log);
}

TEST(PluginPlanTest, ArgumentStringPieceByPiece) {
  // The timestamp in the name is the simulated clock's.
  const std::u16string log = u"C:\\T\\p.msi_2015-03-07-14-05-09.log";
  struct Row {
    std::u16string extra;
    bool installOver, featureAbsent, sameCode;
    std::u16string expected;
  } rows[] = {
      // A fresh install: two spaces between REBOOT=R and /qb.
      {u"", false, false, false, u"/Lv! \"" + log + u"\" REBOOT=R  /qb"},
      // The REINSTALL piece brings its own "/qb", so " /qb" is not added again.
      {u"", true, false, true,
       u"/Lv! \"" + log + u"\" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qb"},
      {u"", true, true, true,
       u"/Lv! \"" + log + u"\" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qb ADDLOCAL=BRWSIGN"},
      // A major upgrade: no REINSTALL piece.
      {u"", true, true, false, u"/Lv! \"" + log + u"\" REBOOT=R  /qb ADDLOCAL=BRWSIGN"},
      {u"", true, false, false, u"/Lv! \"" + log + u"\" REBOOT=R  /qb"},
      // A quiet switch of the user's: neither " /qb" nor the "/qb" of the REINSTALL piece.
      {u"/qn", false, false, false, u"/Lv! \"" + log + u"\" REBOOT=R /qn"},
      {u"/qn", true, true, true,
       u"/Lv! \"" + log + u"\" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus ADDLOCAL=BRWSIGN/qn"},
      {u"/Qn", false, false, false, u"/Lv! \"" + log + u"\" REBOOT=R  /qb/Qn"},
      {u"A=1", true, false, true,
       u"/Lv! \"" + log + u"\" REBOOT=R REINSTALL=ALL REINSTALLMODE=vomus /qbA=1"},
  };
  // Traced for extra "A=1" with sameCode: the REINSTALL piece ends in "/qb" with no space before
  // the extra text. Because "/qb" counts as a quiet switch, no " /qb" follows, and the result is
  // "REINSTALL=ALL REINSTALLMODE=vomus /qbA=1" behind REBOOT=R and the log piece.
  for (const Row& r : rows) {
    EXPECT_EQ(Arguments(r.extra, r.installOver, r.featureAbsent, r.sameCode, log), r.expected);
  }
}

TEST(PluginPlanTest, CommandLineAndFileName) {
  // The system folder is joined to msiexec.exe with a backslash, and both paths are quoted.
  EXPECT_EQ(MsiexecCommandLine(u"C:\\windows\\system32", u"C:\\d\\p\\s x64.msi", u"A"),
            u"\"C:\\windows\\system32\\msiexec.exe\" /i \"C:\\d\\p\\s x64.msi\" A");
  // The extra text follows a space even when it is empty, leaving a trailing space.
  EXPECT_EQ(MsiexecCommandLine(u"S", u"P", u""), u"\"S\\msiexec.exe\" /i \"P\" ");
  // The name is whatever follows the last backslash.
  EXPECT_EQ(FileNameOf(u"C:\\d\\plugin\\signarel-x64.msi"), u"signarel-x64.msi");
  EXPECT_EQ(FileNameOf(u"signarel.msi"), u"signarel.msi");
  // A path ending in a backslash yields an empty name.
  EXPECT_EQ(FileNameOf(u"C:\\d\\"), u"");
}

// Only these three codes become status 0 with rebootWanted set. Every other code, including 3012
// next to them, passes through unchanged with no reboot.
TEST(PluginPlanTest, RestartCodesBecomeSuccessWithTheFlag) {
  struct Row {
    uint32_t exit, status;
    bool reboot;
  } rows[] = {{3010, 0, true},     {3011, 0, true},     {1641, 0, true}, {0, 0, false},
              {1602, 1602, false}, {1603, 1603, false}, {2, 2, false},   {3012, 3012, false}};
  for (const Row& r : rows) {
    const InstallerOutcome outcome = MapInstallerExitCode(r.exit);
    EXPECT_EQ(outcome.status, r.status) << r.exit;
    EXPECT_EQ(outcome.rebootWanted, r.reboot) << r.exit;
  }
}

}  // namespace
}  // namespace vorentil
