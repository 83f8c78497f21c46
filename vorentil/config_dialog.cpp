/*
 * Runs the modal configuration dialog. ShowConfigDialog hands ConfigDialogProc to DialogBoxParamW,
 * which routes each message to it. At init the procedure sets the big icon, then checks the
 * Russian or English button by the system UI language and checks the first level button. On Next
 * it walks kChoices and appends each checked button's text to its member of the shared
 * processOptions(). The options button switches which controls are visible. The icon handle lives
 * at file level from WM_INITDIALOG until WM_DESTROY.
 */
#include "config_dialog.h"

#include <cstdlib>
#include <string>

#include "messages.h"
#include "run_options.h"

namespace vorentil {
namespace {

// The big icon set at WM_INITDIALOG, released at WM_DESTROY. One dialog is open at a time.
IconHandle g_dialogIcon = IconHandle::kNone;

// The radio buttons and what a checked one appends, in the order they are read.
struct Choice {
  int control;
  // Member pointer into ProcessOptions; the three levels share kcPattern and the two languages
  // share langPattern.
  std::u16string ProcessOptions::*pattern;
  const char16_t* text;
};
// Read top to bottom: if two buttons of one group were checked, both texts would be appended in
// this order.
const Choice kChoices[] = {
    {kIdcKc1, &ProcessOptions::kcPattern, u"kc1*"},
    {kIdcKc2, &ProcessOptions::kcPattern, u"kc2*"},
    {kIdcKc3, &ProcessOptions::kcPattern, u"kc3*"},
    {kIdcRussian, &ProcessOptions::langPattern, u"rus*"},
    {kIdcEnglish, &ProcessOptions::langPattern, u"eng*"},
};

// True for ids 1006 to 1010 (the five buttons) and the two group boxes; 1011 and 1014 are the
// greeting and its frame, which show only when the choices are folded.
bool IsUnfoldedControl(int id) {
  return (id >= kIdcRussian && id <= kIdcKc3) || id == kIdcLanguageGroup || id == kIdcLevelGroup;
}

void ToggleOptions(WindowsApi& win, WindowHandle dialog) {
  std::u16string label;
  // Reads at most 10 units of the button's current label.
  win.GetDlgItemTextW(dialog, kIdcOptions, &label, 10);
  // The label says Options while the choices are folded, so a match means this click unfolds them.
  const bool unfold = label == MessageText(win, kMsgOptions);
  // The loop stops at kIdcGreeting (1014), so the options button itself (1015) is never hidden.
  for (int id = kIdcRussian; id <= kIdcGreeting; ++id) {
    // When unfolding, choices show and the greeting hides; when folding, the reverse.
    const bool show = IsUnfoldedControl(id) == unfold;
    win.ShowWindow(win.GetDlgItem(dialog, id), show ? win::kSwShow : win::kSwHide);
  }
  win.SetDlgItemTextW(dialog, kIdcOptions, MessageText(win, unfold ? kMsgHide : kMsgOptions));
}

}  // namespace

std::intptr_t ConfigDialogProc(WindowsApi& win, WindowHandle dialog, std::uint32_t message,
                               std::uintptr_t wParam, std::intptr_t /*lParam*/) {
  switch (message) {
    case win::kWmInitDialog:
      // Kept in g_dialogIcon so that WM_DESTROY can release it.
      g_dialogIcon = win.LoadImageW(win.GetModuleHandleW(nullptr), kIconId, win::kImageIcon, 32, 32,
                                    win::kLrDefaultColor);
      win.SendMessageW(dialog, win::kWmSetIcon, win::kIconBig,
                       static_cast<std::intptr_t>(g_dialogIcon));
      win.CheckDlgButton(
          dialog, win.GetSystemDefaultUILanguage() == win::kLangRussian ? kIdcRussian : kIdcEnglish,
          win::kBstChecked);
      win.CheckDlgButton(dialog, kIdcKc1, win::kBstChecked);
      // A nonzero return from WM_INITDIALOG lets the dialog manager set the default focus.
      return 1;
    case win::kWmCommand:
      // The low word of wParam carries the control id.
      switch (static_cast<int>(wParam & 0xFFFF)) {
        case kIdcNext: {
          ProcessOptions& options = processOptions();
          for (const Choice& choice : kChoices) {
            if (win.IsDlgButtonChecked(dialog, choice.control) == win::kBstChecked) {
              // Appends rather than replaces, so any text already in the pattern stays in front.
              options.*choice.pattern += choice.text;
            }
          }
          win.EndDialog(dialog, 0);
          return 1;
        }
        case kIdcCancel:
          win.EndDialog(dialog, 0);
          // Cancel ends the whole process with exit code 0.
          win.ExitProcess(0);
          std::abort();  // not reached: ExitProcess does not return
        case kIdcOptions:
          ToggleOptions(win, dialog);
          return 0;
        default:
          return 0;
      }
    case win::kWmDestroy:
      // Checked and reset so that the icon is released only once.
      if (g_dialogIcon != IconHandle::kNone) {
        win.DestroyIcon(g_dialogIcon);
        g_dialogIcon = IconHandle::kNone;
      }
      return 0;
    default:
      return 0;
  }
}

void ShowConfigDialog(WindowsApi& win, ModuleHandle instance) {
  win.DialogBoxParamW(instance, kConfigDialogId, WindowHandle::kNone, ConfigDialogProc, 0);
}

}  // namespace vorentil
