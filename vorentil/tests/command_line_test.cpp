// Options from the full command line, and the help text.
#include "command_line.h"

#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ProcessExit;
using sim::SimTest;

struct Parsed {
  bool help = false;
  std::uint32_t status = 0;
  RunOptions run;
  ProcessOptions process;
};

class CommandLineTest : public SimTest {
 protected:
  Parsed Parse(const std::u16string& commandLine) {
    win.commandLine = commandLine;
    Parsed parsed;
    try {
      parsed.status =
          ParseCommandLine(win, &parsed.run.cspArgs, &parsed.run.ucspArgs, &parsed.run.pluginArgs,
                           &parsed.run.silent, &parsed.run.noRestart, &parsed.run.reinstall);
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(exit.code, 0u);
      parsed.help = true;
    }
    parsed.process = processOptions();
    EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText();
    return parsed;
  }
};

TEST_F(CommandLineTest, FlagsInAnyCaseExceptReinstall) {
  Parsed p =
      Parse(u"\"C:\\dist\\vorentil.exe\" -CSP -Ucsp -SELECTDLG -Silent -reinstall -NoRestart");
  EXPECT_FALSE(p.help);
  EXPECT_TRUE(p.process.installCsp);
  EXPECT_TRUE(p.process.installUcsp);
  EXPECT_TRUE(p.process.selectDialog);
  EXPECT_TRUE(p.run.silent);
  EXPECT_TRUE(p.run.reinstall);
  EXPECT_TRUE(p.run.noRestart);

  processOptions() = {};
  Parsed upper = Parse(u"vorentil.exe -silent -REINSTALL -csp");
  EXPECT_TRUE(upper.help);
  EXPECT_TRUE(upper.run.silent);  // taken before the help
  EXPECT_FALSE(upper.run.reinstall);
  EXPECT_FALSE(upper.process.installCsp);  // never looked at
}

TEST_F(CommandLineTest, ValuesGrowTheStrings) {
  Parsed p = Parse(
      u"vorentil.exe -csp -CSPArgs A=1 -cspargs B=2 -ucsp -UCSPArgs U=1 -VavuvArgs X -vavuvargs "
      u"\"P=a b\" -KC kc2 -kc x -Lang rus");
  ASSERT_FALSE(p.help);
  EXPECT_EQ(p.run.cspArgs, u"A=1 B=2 ");
  EXPECT_EQ(p.run.ucspArgs, u"U=1 ");
  EXPECT_EQ(p.run.pluginArgs, u" X  P=a b ");  // quotes gone, none added
  EXPECT_EQ(p.process.kcPattern, u"*kc2**x*");
  EXPECT_EQ(p.process.langPattern, u"*rus*");
}

TEST_F(CommandLineTest, AValueIsTakenUnchangedEvenWhenItLooksLikeAnOption) {
  Parsed p = Parse(u"vorentil.exe -csp -CSPArgs -silent -VavuvArgs -help");
  ASSERT_FALSE(p.help);
  EXPECT_FALSE(p.run.silent);
  EXPECT_EQ(p.run.cspArgs, u"-silent ");
  EXPECT_EQ(p.run.pluginArgs, u" -help ");
}

TEST_F(CommandLineTest, UnrecognisedArgumentsShowTheHelp) {
  const char16_t* kCases[] = {
      u"vorentil.exe -help",
      u"vorentil.exe --HELP",
      u"vorentil.exe /help",
      u"vorentil.exe -?",
      u"vorentil.exe unknown",
      u"vorentil.exe -Reinstall",
      u"vorentil.exe -CSPArgs A=1",  // gated by -csp, which comes too late
      u"vorentil.exe -KC kc2 -csp",
      u"vorentil.exe -Lang rus",
      u"vorentil.exe -UCSPArgs U=1 -ucsp",
      u"vorentil.exe -csp -CSPArgs",  // value-taking option without a value
      u"vorentil.exe -VavuvArgs",
      u"vorentil.exe \"\"",
  };
  for (const char16_t* line : kCases) {
    processOptions() = {};
    win.messageBoxes.clear();
    Parsed p = Parse(line);
    EXPECT_TRUE(p.help) << Utf8(line);
    ASSERT_EQ(win.messageBoxes.size(), 1u) << Utf8(line);
    EXPECT_EQ(win.messageBoxes[0].caption, u"Справка");
    EXPECT_EQ(win.messageBoxes[0].style, 0x40u);
    EXPECT_EQ(win.messageBoxes[0].owner, WindowHandle::kNone);
  }
}

TEST_F(CommandLineTest, OptionsAfterTheHelpAreNotLookedAt) {
  Parsed p = Parse(u"vorentil.exe -help -silent -csp");
  EXPECT_TRUE(p.help);
  EXPECT_FALSE(p.run.silent);
  EXPECT_FALSE(p.process.installCsp);
}

TEST_F(CommandLineTest, NoArgumentsChangeNothing) {
  Parsed p = Parse(u"vorentil.exe");
  EXPECT_FALSE(p.help);
  EXPECT_FALSE(p.run.silent);
  EXPECT_TRUE(win.messageBoxes.empty());
}

TEST_F(CommandLineTest, AnUnsplittableCommandLineIsAFailureThatSetsNoOption) {
  win.commandLineSplitFails = true;
  Parsed p = Parse(u"vorentil.exe -csp -silent");
  EXPECT_EQ(p.status, win::kErrorInvalidParameter);
  EXPECT_FALSE(p.help);
  EXPECT_FALSE(p.process.installCsp);
  EXPECT_FALSE(p.run.silent);
}

const std::u16string kHelpBase =
    u"Установщик Veltra ЭЦП Browser plug-in.\n"
    u"При запуске без параметров осуществляет установку с параметрами по умолчанию.\n"
    u"\n"
    u"Возможные параметры командной строки:\n"
    u"  -?\t\t\tвывести данную справку\n"
    u"  -vavuvargs \"<args>\"\tдополнительные параметры\n\t\t\tкомандной строки(<args>) "
    u"для\n\t\t\tвызова msiexec /i при установке\n\t\t\tпакета MSI плагина\n"
    u"  -reinstall\t\t\tпереустановка продукта\n"
    u"  -silent\t\t\tподавить диалоговые окна\n\t\t\tбутстраппера\n"
    u"  -norestart\t\tподавить перезагрузку, если она\n\t\t\tбудет необходима\n";
const std::u16string kHelpCsp =
    u"  -cspargs \"<args>\"\tдополнителные параметры\n\t\t\tкомандной строки (<args>) "
    u"для\n\t\t\tвызова msiexec /i при установке\n\t\t\tпакета MSI Veltra CSP\n";
const std::u16string kHelpUcsp =
    u"  -ucspargs \"<args>\"\tдополнительные параметры\n\t\t\tкомандной строки (<args>) "
    u"для\n\t\t\tвызова msiexec /i при установке\n\t\t\tпакета MSI Veltra УЭК CSP\n";
const std::u16string kHelpCspOptions =
    u"  -selectDlg\tвывести диалог выбора конфигурации Veltra CSP\n"
    u"  -KC\t\t\tуровень KC Veltra CSP\n"
    u"  -Lang\t\t\tязык Veltra CSP\n";

TEST_F(CommandLineTest, HelpTextListsTheOptionsParsedBeforeIt) {
  const struct {
    const char16_t* line;
    std::u16string text;
  } kCases[] = {
      {u"vorentil.exe -help -csp", kHelpBase},
      {u"vorentil.exe -csp -help", kHelpBase + kHelpCsp + kHelpCspOptions},
      {u"vorentil.exe -ucsp -?", kHelpBase + kHelpUcsp},
      {u"vorentil.exe -ucsp -csp -x", kHelpBase + kHelpCsp + kHelpUcsp + kHelpCspOptions},
      {u"vorentil.exe -csp -CSPArgs", kHelpBase + kHelpCsp + kHelpCspOptions},
  };
  for (const auto& c : kCases) {
    processOptions() = {};
    win.messageBoxes.clear();
    Parse(c.line);
    ASSERT_EQ(win.messageBoxes.size(), 1u) << Utf8(c.line);
    EXPECT_EQ(Utf8(win.messageBoxes[0].text), Utf8(c.text)) << Utf8(c.line);
  }
}

}  // namespace
}  // namespace vorentil
