// The configuration dialog (resource 141): installation language and CSP security level.
#ifndef VORENTIL_CONFIG_DIALOG_H_
#define VORENTIL_CONFIG_DIALOG_H_

#include <cstdint>

#include "platform/windows_api.h"

namespace vorentil {

// Control ids of dialog 141 (res/resource.h has the same numbers for the template).
enum ConfigDialogControl : int {
  kIdcNext = 140,
  kIdcCancel = 2,
  kIdcRussian = 1006,
  kIdcEnglish = 1007,
  kIdcKc1 = 1008,
  kIdcKc2 = 1009,
  kIdcKc3 = 1010,
  kIdcGreetingFrame = 1011,
  kIdcLanguageGroup = 1012,
  kIdcLevelGroup = 1013,
  kIdcGreeting = 1014,
  kIdcOptions = 1015,
};
constexpr std::uint16_t kConfigDialogId = 141;
constexpr std::uint16_t kIconId = 100;

// The recorded choice stays in processOptions() and is not passed to the CSP setup program: its
// command line has no defined option for it, and an argument it does not know could make it fail
// the installation. "-KC" and "-Lang" values are kept the same way. The greeting's first line,
// the maker's web address, is "www.veltra.ru" (res/vorentil.rc).
//
// The dialog procedure. "Далее" appends the checked level ("kc1*".."kc3*") to kcPattern and the
// checked language ("rus*"/"eng*") to langPattern and closes the dialog; "Отмена" closes it and
// ends the process with 0; "Опции"/"Скрыть" unfolds and folds the choices.
std::intptr_t ConfigDialogProc(WindowsApi& win, WindowHandle dialog, std::uint32_t message,
                               std::uintptr_t wParam, std::intptr_t lParam);

// Shows the dialog modally; returns when "Далее" closed it.
void ShowConfigDialog(WindowsApi& win, ModuleHandle instance);

}  // namespace vorentil

#endif  // VORENTIL_CONFIG_DIALOG_H_
