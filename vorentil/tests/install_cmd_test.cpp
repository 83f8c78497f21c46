// The deployment wrapper dist/install.cmd, read as the file that ships. What it does under a
// real cmd is shown by the Wine scenarios (tests/e2e/scenarios/install_cmd*.sh); here, what
// must hold for it to work at all and to agree with the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "reboot.h"

namespace vorentil {
namespace {

std::string ReadWrapper() {
  std::ifstream file(VORENTIL_DIST_PATH "/install.cmd", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(InstallCmdTest, EveryLineEndsInCrLfAndTheTextIsAscii) {
  // cmd reads a batch file with bare line feeds wrongly around labels and long lines.
  const std::string text = ReadWrapper();
  ASSERT_FALSE(text.empty()) << VORENTIL_DIST_PATH "/install.cmd";
  ASSERT_EQ(text.back(), '\n');
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u) << "at " << i;
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "at " << i;
    }
  }
}

TEST(InstallCmdTest, RunsTheProgramBesideItUnattendedAndReadsTheProgramsFlag) {
  const std::string text = ReadWrapper();
  // From its own folder, with its arguments after the two options.
  EXPECT_NE(text.find("pushd \"%~dp0\""), std::string::npos);
  EXPECT_NE(text.find("\r\n\"%~dp0vorentil.exe\" -silent -norestart %*\r\n"), std::string::npos);
  // The very key SetRebootPending creates, in the 32-bit view and without a view (old reg.exe).
  const std::u16string key16 = kRebootFlagSubKey;
  const std::string key = "HKCU\\" + std::string(key16.begin(), key16.end());
  const std::string setMeans3010 = " >nul 2>&1\r\nif not errorlevel 1 exit /b 3010\r\n";
  EXPECT_NE(text.find("reg query \"" + key + "\" /reg:32" + setMeans3010), std::string::npos);
  EXPECT_NE(text.find("reg query \"" + key + "\"" + setMeans3010), std::string::npos);
  // Some cmd implementations (Wine's among them) run both sides of "&&" and "||".
  EXPECT_EQ(text.find("&&"), std::string::npos);
  EXPECT_EQ(text.find("||"), std::string::npos);
  // A failure of the program is passed on before the flag is looked at.
  EXPECT_LT(text.find("if not \"%VORENTIL_EXIT%\"==\"0\" exit /b %VORENTIL_EXIT%"),
            text.find("reg query"));
}

}  // namespace
}  // namespace vorentil
