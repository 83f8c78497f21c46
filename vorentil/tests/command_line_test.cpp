// Options from the full command line, and the help text.
#include "command_line.h"

#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ProcessExit;
using sim::SimTest;

// The result of one parse: help is set when the parse ended the process instead of returning.
struct Parsed {
  bool help = false;
  std::uint32_t status = 0;
  RunOptions run;
  ProcessOptions process;
};

class CommandLineTest : public SimTest {
 protected:
  // ProcessExit is taken as the help exit and must carry 0. The process options are copied even
  // after help or a failure, so tests see what was set before the parse stopped.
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

// Flags match in any case except -reinstall. "-REINSTALL" fails the line, and -csp after it is
// never read, so installCsp stays false.
TEST_F(CommandLineTest, FlagsInAnyCaseExceptReinstall) {
  Parsed p =
      Parse(u"\"C:\\dist\\vorentil.exe\" -CSP -Ucsp -SELECTDLG -Silent -reinstall -NoRestart");
  EXPECT_FALSE(p.help);
  EXPECT_EQ(p.status, 0u);
  EXPECT_TRUE(p.process.installCsp);
  EXPECT_TRUE(p.process.installUcsp);
  EXPECT_TRUE(p.process.selectDialog);
  EXPECT_TRUE(p.run.silent);
  EXPECT_TRUE(p.run.reinstall);
  EXPECT_TRUE(p.run.noRestart);

  processOptions() = {};
  Parsed upper = Parse(u"vorentil.exe -silent -REINSTALL -csp");
  EXPECT_FALSE(upper.help);
  EXPECT_EQ(upper.status, kErrorInvalidCommandLine);
  EXPECT_FALSE(upper.run.reinstall);
  EXPECT_FALSE(upper.process.installCsp);  // never looked at
}

// Trace: "-KC kc2 -kc x" puts each value between asterisks and gives "*kc2**x*". Each -VavuvArgs
// value gets blanks on both sides, so "X" then "P=a b" gives " X  P=a b ".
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

// The word after a value-taking option is its value even if it is a known option, so this -silent
// and -help set nothing.
TEST_F(CommandLineTest, AValueIsTakenUnchangedEvenWhenItLooksLikeAnOption) {
  Parsed p = Parse(u"vorentil.exe -csp -CSPArgs -silent -VavuvArgs -help");
  ASSERT_FALSE(p.help);
  EXPECT_FALSE(p.run.silent);
  EXPECT_EQ(p.run.cspArgs, u"-silent ");
  EXPECT_EQ(p.run.pluginArgs, u" -help ");
}

// "--HELP" and "/help" count as help requests, while the "/?" in the unusable list below does not.
TEST_F(CommandLineTest, HelpRequestsShowTheHelpAndEndWithZero) {
  // Asked for, so shown even in a silent run.
  for (const char16_t* line :
       {u"vorentil.exe -help", u"vorentil.exe --HELP", u"vorentil.exe /help", u"vorentil.exe -?",
        u"vorentil.exe -silent -help", u"vorentil.exe -? -silent"}) {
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

// Each unusable line returns 1639 and shows the help box unless -silent appears somewhere on the
// line.
TEST_F(CommandLineTest, UnusableCommandLinesFailWith1639AndShowTheHelpUnlessSilent) {
  const char16_t* kUnusable[] = {
      u"unknown",       u"-Reinstall",
      u"-CSPArgs A=1",  // gated by -csp, which comes too late
      u"-KC kc2 -csp",  u"-Lang rus",  u"-UCSPArgs U=1 -ucsp",
      u"-csp -CSPArgs",  // value-taking option without a value
      u"-VavuvArgs",    u"\"\"",       u"/?",
  };
  // Where "-silent" stands does not matter, nor whether it would have been read as a value.
  const struct {
    const char16_t* before;
    const char16_t* after;
    bool box;
  } kPlaces[] = {
      {u"", u"", true},
      {u"-silent ", u"", false},
      {u"", u" -SILENT", false},
      {u"-VavuvArgs -silent ", u"", false},
  };
  for (const char16_t* bad : kUnusable) {
    for (const auto& place : kPlaces) {
      // Anything after a value-taking option that ends the line would be its value.
      const std::u16string text = bad;
      // A -silent appended to these lines would become the missing value and make the line usable.
      if (*place.after && (text == u"-csp -CSPArgs" || text == u"-VavuvArgs")) continue;
      const std::u16string line =
          u"vorentil.exe " + std::u16string(place.before) + bad + place.after;
      SCOPED_TRACE(Utf8(line));
      processOptions() = {};
      win.messageBoxes.clear();
      Parsed p = Parse(line);
      EXPECT_FALSE(p.help);
      EXPECT_EQ(p.status, 1639u);
      ASSERT_EQ(win.messageBoxes.size(), place.box ? 1u : 0u);
      if (place.box) {
        EXPECT_EQ(win.messageBoxes[0].caption, u"Справка");
        EXPECT_EQ(win.messageBoxes[0].style, 0x40u);
      }
    }
  }
}

// Counted calls are failed one by one until the help box is the one that fails; the status stays
// 1639 whatever the box returns.
TEST_F(CommandLineTest, AHelpBoxThatCannotBeShownStillFailsWith1639) {
  // Fails each counted call in turn until the failing one is the help box.
  for (std::size_t n = 1; n < 10; ++n) {
    win.seamCalls.clear();
    win.failedCall.clear();
    win.messageBoxes.clear();
    win.failCall = n;
    Parsed p = Parse(u"vorentil.exe -Reinstall");
    if (win.failedCall != "MessageBoxW") continue;
    EXPECT_EQ(p.status, 1639u);
    ASSERT_EQ(win.messageBoxes.size(), 1u);
    EXPECT_EQ(win.messageBoxes[0].answer, 0);
    return;
  }
  FAIL() << "the help box was never made to fail";
}

TEST_F(CommandLineTest, NoArgumentsChangeNothing) {
  Parsed p = Parse(u"vorentil.exe");
  EXPECT_FALSE(p.help);
  EXPECT_FALSE(p.run.silent);
  EXPECT_TRUE(win.messageBoxes.empty());
}

// A command line that cannot be split returns kErrorInvalidParameter, sets neither process nor run
// options, and is not taken as a help request.
TEST_F(CommandLineTest, AnUnsplittableCommandLineIsAFailureThatSetsNoOption) {
  win.commandLineSplitFails = true;
  Parsed p = Parse(u"vorentil.exe -csp -silent");
  EXPECT_EQ(p.status, win::kErrorInvalidParameter);
  EXPECT_FALSE(p.help);
  EXPECT_FALSE(p.process.installCsp);
  EXPECT_FALSE(p.run.silent);
}

// The help text is assembled from sections; kHelpBase is always shown.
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

// Only options parsed before the help request add their sections: -csp adds kHelpCsp and
// kHelpCspOptions, and -ucsp adds kHelpUcsp. An unknown option or a value-taking option without a
// value also shows the help text.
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
