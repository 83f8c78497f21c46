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

TEST(CspCommandTest, SuccessExitCodes) {
  for (uint32_t code : {0u, 3u, 4u, 1602u}) EXPECT_TRUE(IsCspSuccessExitCode(code)) << code;
  for (uint32_t code : {1u, 2u, 5u, 1603u, 3010u, 0xFFFFFFFFu})
    EXPECT_FALSE(IsCspSuccessExitCode(code)) << code;
}

}  // namespace
}  // namespace vorentil
