// Installing the browser plug-in from its Windows Installer package: deciding between a new
// installation, an installation over the installed product (upgrade or reinstall) and nothing,
// and running msiexec with the arguments and the log the case needs.
#ifndef VORENTIL_PLUGIN_INSTALL_H_
#define VORENTIL_PLUGIN_INSTALL_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Installs, upgrades or reinstalls the plug-in with msiexec. Returns 0 on success (also when
// nothing needed installing, or when the installer asked for a reboot: the reboot flag is then
// set), 1602 when the user declined or cancelled, otherwise the failure code (of the package
// search or query, a system error code, or msiexec's exit code). When it chose the
// installer log itself it stores the log's path in *logPath; otherwise *logPath is untouched.
//
// With the product installed: a newer package, or the same version with `reinstall`, goes in
// over it; the same version without `reinstall` is skipped in a silent run and asked about
// (message 147) otherwise; an older package shows message 150 and is skipped, except in a silent
// run, where it goes in over the installed one.
std::uint32_t InstallPlugin(WindowsApi& win, std::u16string extraArgs, bool silent,
                            std::u16string* logPath, bool reinstall);

// Finds the package by `packagePattern`, adds " REBOOT=R " and (unless `args` hold "/l" or "/L")
// a verbose log in TMP named after the package file, and runs
// "<system folder>\msiexec.exe" /i "<package>" <args>. Before the run, the related product's
// source list is prepared for the new package file, whether or not such a product exists.
// msiexec's 3010, 3011 and 1641 set the reboot flag and return 0; other codes are returned as
// they are. A missing package (message 139), an unreadable TMP (144) or system folder (152)
// end the step before anything runs, with the message unless silent.
//
// The source-list call made before the package name is set is MsiSourceListForceResolutionW:
// it makes the installer look for the source anew (where the new package now is) and keeps the
// sources already registered for the product, which clearing the whole list would throw away.
//
// The system folder is read into MAX_PATH characters; a folder that does not fit is a failure
// (ERROR_INSUFFICIENT_BUFFER, message 152), never a cut path.
std::uint32_t RunPluginInstaller(WindowsApi& win, const std::u16string& relatedProductCode,
                                 const std::u16string& packagePattern, std::u16string args,
                                 bool silent, std::u16string* logPath);

// On Windows 5.2 only, deletes "%WINDIR%\installer\SourceHash<productCode>" (the code with its
// braces; an empty WINDIR gives a path from the root). The outcome is not examined.
void DeleteSourceHash(WindowsApi& win, const std::u16string& productCode);

}  // namespace vorentil

#endif  // VORENTIL_PLUGIN_INSTALL_H_
