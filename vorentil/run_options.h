// The run options of one bootstrapper run, filled from the command line.
#ifndef VORENTIL_RUN_OPTIONS_H_
#define VORENTIL_RUN_OPTIONS_H_

#include <string>

namespace vorentil {

// Options that the help text and the configuration dialog's procedure read and write without
// being handed them, so they live for the whole process.
struct ProcessOptions {
  bool installCsp = false;    // "-csp"
  bool installUcsp = false;   // "-ucsp"
  bool selectDialog = false;  // "-selectDlg"
  // "-KC" values and the dialog's security level, each piece "*value*" or "kcN*".
  std::u16string kcPattern;
  // "-Lang" values and the dialog's language, each piece "*value*" or "rus*"/"eng*".
  std::u16string langPattern;
};

// The process-wide options; they start at their defaults.
ProcessOptions& processOptions();

// The options the main flow owns and hands to the steps.
struct RunOptions {
  bool silent = false;        // "-silent": no message boxes, except help and version-check failures
  bool reinstall = false;     // "-reinstall"
  bool noRestart = false;     // "-norestart"
  std::u16string cspArgs;     // "-CSPArgs" values, each followed by a blank
  std::u16string ucspArgs;    // "-UCSPArgs" values, each followed by a blank
  std::u16string pluginArgs;  // "-VavuvArgs" values, each between blanks
};

}  // namespace vorentil

#endif  // VORENTIL_RUN_OPTIONS_H_
