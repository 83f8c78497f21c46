#include "csp_command.h"

#include <gtest/gtest.h>

namespace vorentil {
namespace {

// The installer arguments as the CSP step prepares them: the log piece unless the user named a
// log, then the quiet piece unless a quiet switch is there.
std::u16string Prepared(const std::u16string& userArgs, const std::u16string& log) {
  std::u16string args = log.empty() ? userArgs : AddCspLogPiece(userArgs, log);
  return AddCspQuietPiece(args);
}

TEST(CspCommandTest, SetupCommandLineForEachCombination) {
  const std::u16string log = u"C:\\T\\csp_2015-03-07-14-05-09.log";
  struct Row {
    std::u16string name, userArgs, log;
    bool silent, reinstall;
    std::u16string expected;
  } rows[] = {
      {u"csp", u"", log, false, false,
       u"csp\\Setup.exe -args \"/qb /Lv! \"\"\"" + log + u"\"\"\" \" -noreboot"},
      {u"csp", u"", log, true, true,
       u"csp\\Setup.exe -args \"/qb /Lv! \"\"\"" + log + u"\"\"\" \" -noreboot -silent -reinstall"},
      {u"ucsp", u"", log, false, true,
       u"ucsp\\Setup.exe -args \"/qb /Lv! \"\"\"" + log + u"\"\"\" \" -noreboot -reinstall"},
      // The user's values follow the log part; a quiet switch of theirs keeps "/qb " out.
      {u"csp", u"/qn A=1 ", log, false, false,
       u"csp\\Setup.exe -args \"/Lv! \"\"\"" + log + u"\"\"\" /qn A=1 \" -noreboot"},
      {u"csp", u"A=1 ", log, true, false,
       u"csp\\Setup.exe -args \"/qb /Lv! \"\"\"" + log + u"\"\"\" A=1 \" -noreboot -silent"},
      // The user's own log: nothing is added for the log.
      {u"csp", u"/L*v C:\\x.log ", u"", false, false,
       u"csp\\Setup.exe -args \"/qb /L*v C:\\x.log \" -noreboot"},
      {u"csp", u"/Q ", u"", false, false, u"csp\\Setup.exe -args \"/qb /Q \" -noreboot"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CspSetupCommandLine(r.name, Prepared(r.userArgs, r.log), r.silent, r.reinstall),
              r.expected);
  }
}

TEST(CspCommandTest, ExitCodes) {
  const struct {
    uint32_t exit, status;
    bool reboot;
  } rows[] = {
      {0, 0, false},
      {3, 0, false},
      {4, 0, false},
      {1602, 0, false},
      {3010, 0, true},
      {3011, 0, true},
      {1641, 0, true},
      {1, 1, false},
      {2, 2, false},
      {5, 5, false},
      {1603, 1603, false},
      {1618, 1618, false},
      {0xFFFFFFFFu, 0xFFFFFFFFu, false},
  };
  for (const auto& r : rows) {
    const InstallerOutcome outcome = MapCspExitCode(r.exit);
    EXPECT_EQ(outcome.status, r.status) << r.exit;
    EXPECT_EQ(outcome.rebootWanted, r.reboot) << r.exit;
  }
}

}  // namespace
}  // namespace vorentil
