// The command line's options and the help text.
#ifndef VORENTIL_COMMAND_LINE_H_
#define VORENTIL_COMMAND_LINE_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"
#include "run_options.h"

namespace vorentil {

// ERROR_INVALID_COMMAND_LINE, the installer's own code for a command line it cannot use.
constexpr std::uint32_t kErrorInvalidCommandLine = 1639;

// Reads the full command line (GetCommandLineW), splits it (CommandLineToArgvW) and applies the
// options after the program name in order: flags are only set, strings only grow, the process-
// wide options are set directly. Options that gate others must come first ("-csp" before
// "-CSPArgs", "-KC", "-Lang"; "-ucsp" before "-UCSPArgs"); a value-taking option takes the next
// argument unchanged.
//
// Parsing stops at the first help request or unrecognised argument:
// - a help request ("-help", "--help", "/help" in any case, or "-?", which the help text lists)
//   shows the help box, also in silent runs, and ends the process with 0;
// - anything else that cannot be used (an unknown option, "-reinstall" in another case, a gated
//   option before its gate, a value-taking option with nothing after it) returns
//   kErrorInvalidCommandLine, so that the run ends with a failure a deployment tool sees
//   instead of a success that installed nothing. The help box is shown first, unless some
//   argument anywhere on the command line (before or after the bad one, even one that would
//   have been an option's value) is "-silent" in any case: an unattended run must never wait
//   on a box. The result is the same whether or not the box could be shown.
// Returns 0 when every argument was used, kErrorInvalidCommandLine as above, or the system
// error code (never 0) when the command line cannot be split: the options are then unknown and
// none is set. The run must not go on with defaults in either case: it would install less than
// asked (no "-csp"), ask where "-silent" forbids it, and still report success.
std::uint32_t ParseCommandLine(WindowsApi& win, std::u16string* cspArgs, std::u16string* ucspArgs,
                               std::u16string* pluginArgs, bool* silent, bool* noRestart,
                               bool* reinstall);

// The help text for the process-wide options as they are now.
std::u16string HelpText();

// Shows the help text in a box without owner (caption "Справка", information icon, OK).
void ShowHelpBox(WindowsApi& win);

// Shows the help box (also in silent runs) and ends the process with exit code 0.
[[noreturn]] void ShowHelp(WindowsApi& win);

}  // namespace vorentil

#endif  // VORENTIL_COMMAND_LINE_H_
