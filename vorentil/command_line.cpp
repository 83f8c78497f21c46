/*
 * Splits the process's full command line and applies each argument to the process-wide options or
 * to the caller's strings and flags. It also builds and shows the help text. ParseCommandLine
 * first scans every argument for "-silent", so that a bad argument anywhere can stay quiet, then
 * walks the arguments in order, with IsOption giving the case-insensitive matches. HelpText reads
 * the process-wide options at the moment it is called, so the help a bad argument brings up lists
 * only the gated options that earlier arguments already switched on.
 */
#include "command_line.h"

#include <cstdlib>
#include <vector>

namespace vorentil {
namespace {

// Case-insensitive comparison of a whole argument with an option name. Option names are ASCII,
// so folding ASCII letters is all a match can need.
bool IsOption(const std::u16string& argument, std::u16string_view name) {
  // Lengths must match first, so a prefix such as "-cs" never matches "-csp".
  if (argument.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t a = argument[i], b = name[i];
    // Only A to Z are folded; any other character, non-ASCII letters included, must match exactly.
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::uint32_t ParseCommandLine(WindowsApi& win, std::u16string* cspArgs, std::u16string* ucspArgs,
                               std::u16string* pluginArgs, bool* silent, bool* noRestart,
                               bool* reinstall) {
  ProcessOptions& options = processOptions();
  std::vector<std::u16string> args;
  LocalMemory block = win.CommandLineToArgvW(win.GetCommandLineW(), &args);
  if (block == LocalMemory::kNone) {
    const std::uint32_t error = win.GetLastError();
    // A failure with no last error is still reported as nonzero, since 0 would read as success to
    // the caller.
    return error != 0 ? error : win::kErrorInvalidParameter;
  }
  win.LocalFree(block);  // the arguments are copies

  // Looked for before anything else: a command line that cannot be used shows no box when
  // "-silent" stands anywhere in it, since its place may be after the bad argument.
  bool silentAnywhere = false;
  // Index 0 is the program name and is skipped here and in the loop below.
  for (std::size_t i = 1; i < args.size(); ++i) silentAnywhere |= IsOption(args[i], u"-silent");

  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    // A value-taking option only counts when a value follows it.
    const bool valueFollows = i + 1 < args.size();
    // A help request never returns, because ShowHelp ends the process, and one placed after a bad
    // argument is never reached.
    if (IsOption(arg, u"-help") || IsOption(arg, u"--help") || IsOption(arg, u"/help") ||
        arg == u"-?") {
      ShowHelp(win);
    } else if (IsOption(arg, u"-csp")) {
      options.installCsp = true;
    } else if (IsOption(arg, u"-ucsp")) {
      options.installUcsp = true;
    } else if (IsOption(arg, u"-selectDlg")) {
      options.selectDialog = true;
    } else if (IsOption(arg, u"-silent")) {
      *silent = true;
    } else if (arg == u"-reinstall") {  // the one option compared with its case
      *reinstall = true;
    } else if (IsOption(arg, u"-norestart")) {
      *noRestart = true;
    } else if (options.installCsp && valueFollows && IsOption(arg, u"-CSPArgs")) {
      *cspArgs += args[++i] + u" ";
    } else if (options.installCsp && valueFollows && IsOption(arg, u"-KC")) {
      // Each value is wrapped in asterisks and appended, so "-KC a -KC b" adds "*a**b*" to
      // whatever the pattern held.
      options.kcPattern += u"*" + args[++i] + u"*";
    } else if (options.installCsp && valueFollows && IsOption(arg, u"-Lang")) {
      options.langPattern += u"*" + args[++i] + u"*";
    } else if (options.installUcsp && valueFollows && IsOption(arg, u"-UCSPArgs")) {
      *ucspArgs += args[++i] + u" ";
    } else if (valueFollows && IsOption(arg, u"-VavuvArgs")) {
      *pluginArgs += u" " + args[++i] + u" ";
    } else {
      // Options set by earlier arguments stay set; only the returned code tells the caller to
      // stop.
      if (!silentAnywhere) ShowHelpBox(win);
      return kErrorInvalidCommandLine;
    }
  }
  return 0;
}

std::u16string HelpText() {
  const ProcessOptions& options = processOptions();
  std::u16string text =
      u"Установщик Veltra ЭЦП Browser plug-in.\n"
      u"При запуске без параметров осуществляет установку с параметрами по умолчанию.\n"
      u"\n"
      u"Возможные параметры командной строки:\n"
      u"  -?\t\t\tвывести данную справку\n"
      u"  -vavuvargs \"<args>\"\tдополнительные параметры\n\t\t\tкомандной строки(<args>) для\n"
      u"\t\t\tвызова msiexec /i при установке\n\t\t\tпакета MSI плагина\n"
      u"  -reinstall\t\t\tпереустановка продукта\n"
      u"  -silent\t\t\tподавить диалоговые окна\n\t\t\tбутстраппера\n"
      u"  -norestart\t\tподавить перезагрузку, если она\n\t\t\tбудет необходима\n";
  // Gated options are listed only once "-csp" or "-ucsp" has been seen, matching what the parser
  // accepts at that point.
  if (options.installCsp) {
    text +=
        u"  -cspargs \"<args>\"\tдополнителные параметры\n\t\t\tкомандной строки (<args>) для\n"
        u"\t\t\tвызова msiexec /i при установке\n\t\t\tпакета MSI Veltra CSP\n";
  }
  if (options.installUcsp) {
    text +=
        u"  -ucspargs \"<args>\"\tдополнительные параметры\n\t\t\tкомандной строки (<args>) для\n"
        u"\t\t\tвызова msiexec /i при установке\n\t\t\tпакета MSI Veltra УЭК CSP\n";
  }
  if (options.installCsp) {
    text +=
        u"  -selectDlg\tвывести диалог выбора конфигурации Veltra CSP\n"
        u"  -KC\t\t\tуровень KC Veltra CSP\n"
        u"  -Lang\t\t\tязык Veltra CSP\n";
  }
  return text;
}

void ShowHelpBox(WindowsApi& win) {
  win.MessageBoxW(WindowHandle::kNone, HelpText(), u"Справка",
                  win::kMbOk | win::kMbIconInformation);
}

void ShowHelp(WindowsApi& win) {
  ShowHelpBox(win);
  win.ExitProcess(0);
  std::abort();  // not reached: ExitProcess does not return
}

}  // namespace vorentil
