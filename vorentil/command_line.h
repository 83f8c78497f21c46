// The command line's options and the help text.
#ifndef VORENTIL_COMMAND_LINE_H_
#define VORENTIL_COMMAND_LINE_H_

#include <string>

#include "platform/windows_api.h"
#include "run_options.h"

namespace vorentil {

// Reads the full command line (GetCommandLineW), splits it (CommandLineToArgvW) and applies the
// options after the program name in order: flags are only set, strings only grow, the process-
// wide options are set directly. Options that gate others must come first ("-csp" before
// "-CSPArgs", "-KC", "-Lang"; "-ucsp" before "-UCSPArgs"); a value-taking option takes the next
// argument unchanged. The first help option or unrecognised argument shows the help and ends the
// process with 0. Returns 0, or the system error code (never 0) when the command line cannot be
// split: the options are then unknown and none is set. The run must not go on with defaults in
// that case: it would install less than asked (no "-csp"), ask where "-silent" forbids it, and
// still report success.
std::uint32_t ParseCommandLine(WindowsApi& win, std::u16string* cspArgs, std::u16string* ucspArgs,
                               std::u16string* pluginArgs, bool* silent, bool* noRestart,
                               bool* reinstall);

// The help text for the process-wide options as they are now.
std::u16string HelpText();

// Shows the help text (caption "Справка", information icon; also in silent runs) and ends the
// process with exit code 0.
[[noreturn]] void ShowHelp(WindowsApi& win);

}  // namespace vorentil

#endif  // VORENTIL_COMMAND_LINE_H_
