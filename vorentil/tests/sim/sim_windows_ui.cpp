// The simulated machine's message boxes and dialogs: a dialog is built from its compiled
// template, and the scripted user's clicks reach the dialog procedure as WM_COMMAND.
#include <algorithm>

#include "sim/res_reader.h"
#include "sim/sim_windows.h"

namespace vorentil::sim {
namespace {

// Plays dialogs and message boxes without a screen. MessageBoxW takes its answers from a queue.
// DialogBoxParamW parses the dialog template into controls and sends WM_INITDIALOG. It then feeds
// queued clicks to the procedure as WM_COMMAND until EndDialog is called or the clicks run out.
// Handles are computed rather than stored: the dialog at position index gets (index + 1) *
// kDialogBase, and each control adds its id to that, so DialogOf, ControlOf, GetDlgItem and
// ShowWindow work back from the number. Each run keeps every procedure result and a copy of its
// controls after WM_INITDIALOG and after each click.
constexpr std::uint16_t kButtonClass = 0x80;
constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kWsGroup = 0x00020000;
constexpr std::uint32_t kBsTypeMask = 0xF;
constexpr std::uint32_t kBsAutoRadioButton = 9;
constexpr std::uint32_t kDsSetFont = 0x40;
constexpr std::uintptr_t kDialogBase = 0x10000;  // dialog n is (n + 1) << 16, its controls + id

// The controls of a DLGTEMPLATEEX, in template order.
std::vector<SimControl> ParseDialogTemplate(const std::vector<std::uint8_t>& bytes) {
  Reader r{bytes};
  std::vector<SimControl> controls;
  // Only an extended template (version 1 with the 0xFFFF signature) is read; any other template
  // gives no controls.
  if (r.Word() != 1 || r.Word() != 0xFFFF) return controls;
  r.Dword();  // help id
  r.Dword();  // extended style
  std::uint32_t style = r.Dword();
  std::uint16_t count = r.Word();
  for (int i = 0; i < 4; ++i) r.Word();  // x, y, cx, cy
  std::uint16_t ordinal;
  r.StringOrOrdinal(&ordinal);  // menu
  r.StringOrOrdinal(&ordinal);  // class
  r.String();                   // caption
  // The font fields are present only when the dialog style has DS_SETFONT.
  if (style & kDsSetFont) {
    r.Word();  // point size
    r.Word();  // weight
    r.Word();  // italic, character set
    r.String();
  }
  // Parsing stops at the first read past the end, and a partly read control is dropped.
  for (std::uint16_t i = 0; i < count && !r.bad; ++i) {
    // Each control entry starts on a 4-byte boundary.
    r.Align4();
    SimControl control;
    r.Dword();  // help id
    r.Dword();  // extended style
    control.style = r.Dword();
    for (int j = 0; j < 4; ++j) r.Word();
    control.id = static_cast<int>(r.Dword());
    // The class comes as an ordinal or by name; names of the predefined classes map to theirs.
    std::u16string className = SimWindows::Fold(r.StringOrOrdinal(&control.windowClass));
    if (className == u"button") control.windowClass = 0x80;
    if (className == u"static") control.windowClass = 0x82;
    std::uint16_t textOrdinal;
    control.text = r.StringOrOrdinal(&textOrdinal);
    // The extra creation data is skipped by its stated length.
    std::uint16_t extra = r.Word();
    r.pos += extra;
    control.visible = (control.style & kWsVisible) != 0;
    if (!r.bad) controls.push_back(control);
  }
  return controls;
}

bool IsAutoRadio(const SimControl& control) {
  // An automatic radio button is a button-class control whose type bits equal 9.
  return control.windowClass == kButtonClass && (control.style & kBsTypeMask) == kBsAutoRadioButton;
}

}  // namespace

// ---- Message boxes and dialogs -----------------------------------------------------------------

int SimWindows::MessageBoxW(WindowHandle owner, const std::u16string& text,
                            const std::u16string& caption, std::uint32_t type) {
  // A box that cannot be shown is recorded with the answer 0 the caller gets.
  if (Fails("MessageBoxW")) {
    messageBoxes.push_back({text, caption, type, owner, 0});
    return 0;
  }
  int answer;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  } else {
    // With no scripted answers left, MB_YESNO boxes answer Yes and every other type answers OK.
    answer = (type & 0xF) == win::kMbYesNo ? win::kIdYes : win::kIdOk;
  }
  messageBoxes.push_back({text, caption, type, owner, answer});
  return answer;
}

SimDialogRun* SimWindows::DialogOf(WindowHandle dialog) {
  auto value = static_cast<std::uintptr_t>(dialog);
  // For example, 0x20000 gives position 2, which is dialogs[1]. A control handle is not a multiple
  // of the base, so it gives null here.
  if (value % kDialogBase != 0) return nullptr;
  std::size_t index = value / kDialogBase;
  if (index == 0 || index > dialogs.size()) return nullptr;
  SimDialogRun& run = dialogs[index - 1];
  // A finished dialog's handle stops working once DialogBoxParamW has returned.
  return run.destroyed ? nullptr : &run;
}

SimControl* SimWindows::ControlOf(WindowHandle dialog, int controlId) {
  SimDialogRun* run = DialogOf(dialog);
  if (run == nullptr) return nullptr;
  auto it = run->controls.find(controlId);
  return it == run->controls.end() ? nullptr : &it->second;
}

std::intptr_t SimWindows::DialogBoxParamW(ModuleHandle instance, std::uint16_t templateId,
                                          WindowHandle owner, DialogProc proc,
                                          std::intptr_t initParam) {
  // On an injected failure or a missing template, the call returns -1 without creating a run.
  if (Fails("DialogBoxParamW")) return -1;
  ResourceHandle found = FindResourceIn(instance, win::kRtDialog, templateId, 0);
  if (found == ResourceHandle::kNone) return -1;
  dialogs.emplace_back();
  SimDialogRun& created = dialogs.back();
  created.templateId = templateId;
  created.owner = owner;
  created.initParam = initParam;
  std::vector<std::uint16_t> order;
  for (const SimControl& control :
       ParseDialogTemplate(resources[foundResources_[static_cast<std::uintptr_t>(found)]])) {
    // Controls are keyed by id, so a repeated id keeps its last control.
    created.controls[control.id] = control;
  }
  const std::size_t index = dialogs.size() - 1;
  const auto dialog = static_cast<WindowHandle>((index + 1) * kDialogBase);
  // This tracked handle exists only for leak counting, while the procedure sees the computed
  // handle.
  std::uintptr_t windowHandle = NewHandle("dialog");
  auto deliver = [&](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    std::intptr_t answer = proc(*this, dialog, message, wParam, lParam);
    dialogs[index].procResults.push_back(answer);
  };
  deliver(win::kWmInitDialog, 0, initParam);
  dialogs[index].snapshots.push_back(dialogs[index].controls);
  // Clicks are used one at a time, and the loop stops as soon as EndDialog has run, leaving any
  // remaining clicks for the next dialog.
  while (!dialogs[index].ended && !dialogClicks.empty()) {
    int id = dialogClicks.front();
    dialogClicks.pop_front();
    auto& controls = dialogs[index].controls;
    auto clicked = controls.find(id);
    if (clicked != controls.end() && IsAutoRadio(clicked->second)) {
      // An automatic radio button checks itself and clears the others of its group: the run of
      // controls in template order from the last WS_GROUP up to the next one.
      std::vector<int> ids;
      std::vector<int> templateOrder;
      // The template is parsed again because the controls map is keyed by id and has lost template
      // order.
      for (const SimControl& c :
           ParseDialogTemplate(resources[foundResources_[static_cast<std::uintptr_t>(found)]])) {
        templateOrder.push_back(c.id);
      }
      auto pos = std::find(templateOrder.begin(), templateOrder.end(), id);
      auto first = pos;
      while (first != templateOrder.begin() && !(controls[*first].style & kWsGroup)) --first;
      for (auto it = first; it != templateOrder.end(); ++it) {
        if (it != first && (controls[*it].style & kWsGroup)) break;
        if (IsAutoRadio(controls[*it])) controls[*it].check = win::kBstUnchecked;
      }
      clicked->second.check = win::kBstChecked;
    }
    // wParam holds the id with a zero notification code, and lParam is the clicked control's
    // computed handle.
    deliver(win::kWmCommand, static_cast<std::uint16_t>(id),
            static_cast<std::intptr_t>(static_cast<std::uintptr_t>(dialog) + id));
    dialogs[index].snapshots.push_back(dialogs[index].controls);
  }
  if (!dialogs[index].ended) {
    // The script ran out with the dialog still open: a real user would be stuck here.
    ReleaseHandle(windowHandle, "dialog");
    dialogs[index].destroyed = true;
    return -1;
  }
  // WM_DESTROY is sent only when the dialog ended normally.
  deliver(win::kWmDestroy, 0, 0);
  ReleaseHandle(windowHandle, "dialog");
  dialogs[index].destroyed = true;
  return dialogs[index].result;
}

bool SimWindows::EndDialog(WindowHandle dialog, std::intptr_t result) {
  if (Fails("EndDialog")) return false;
  SimDialogRun* run = DialogOf(dialog);
  if (run == nullptr) {
    lastError = 1400;  // ERROR_INVALID_WINDOW_HANDLE
    return false;
  }
  // This only marks the run; the click loop notices after the current message returns.
  run->ended = true;
  run->result = result;
  return true;
}

WindowHandle SimWindows::GetDlgItem(WindowHandle dialog, int controlId) {
  if (Fails("GetDlgItem")) return WindowHandle::kNone;
  if (ControlOf(dialog, controlId) == nullptr) {
    lastError = 1421;  // ERROR_CONTROL_ID_NOT_FOUND
    return WindowHandle::kNone;
  }
  // The result is the control's computed handle: the dialog handle plus the control id.
  return static_cast<WindowHandle>(static_cast<std::uintptr_t>(dialog) + controlId);
}

std::uint32_t SimWindows::GetDlgItemTextW(WindowHandle dialog, int controlId, std::u16string* text,
                                          int maxCount) {
  SimControl* control = ControlOf(dialog, controlId);
  // maxCount includes the terminator, and any failure leaves an empty text and returns 0.
  if (Fails("GetDlgItemTextW") || control == nullptr || maxCount <= 0) {
    text->clear();
    return 0;
  }
  *text = control->text.substr(0, static_cast<std::size_t>(maxCount - 1));
  return static_cast<std::uint32_t>(text->size());
}

bool SimWindows::SetDlgItemTextW(WindowHandle dialog, int controlId, const std::u16string& text) {
  if (Fails("SetDlgItemTextW")) return false;
  SimControl* control = ControlOf(dialog, controlId);
  if (control == nullptr) return false;
  control->text = text;
  return true;
}

bool SimWindows::CheckDlgButton(WindowHandle dialog, int controlId, std::uint32_t check) {
  if (Fails("CheckDlgButton")) return false;
  SimControl* control = ControlOf(dialog, controlId);
  if (control == nullptr) return false;
  control->check = check;
  return true;
}

std::uint32_t SimWindows::IsDlgButtonChecked(WindowHandle dialog, int controlId) {
  SimControl* control = ControlOf(dialog, controlId);
  return control == nullptr ? 0 : control->check;
}

bool SimWindows::ShowWindow(WindowHandle window, int command) {
  auto value = static_cast<std::uintptr_t>(window);
  // The handle is split back into a dialog and a control id.
  const auto dialog = static_cast<WindowHandle>(value - value % kDialogBase);
  SimControl* control = ControlOf(dialog, static_cast<int>(value % kDialogBase));
  if (control == nullptr) return false;
  bool wasVisible = control->visible;
  // Every command except hide makes the control visible, and the call returns its previous
  // visibility.
  control->visible = command != win::kSwHide;
  return wasVisible;
}

std::intptr_t SimWindows::SendMessageW(WindowHandle window, std::uint32_t message,
                                       std::uintptr_t wParam, std::intptr_t lParam) {
  SimDialogRun* run = DialogOf(window);
  if (run == nullptr) return 0;
  // Only the big icon is kept; the previous one is returned, as WM_SETICON does.
  if (message == win::kWmSetIcon && wParam == win::kIconBig) {
    IconHandle previous = run->bigIcon;
    run->bigIcon = static_cast<IconHandle>(lParam);
    return static_cast<std::intptr_t>(previous);
  }
  return 0;
}

IconHandle SimWindows::LoadImageW(ModuleHandle instance, std::uint16_t name, std::uint32_t type,
                                  int cx, int cy, std::uint32_t loadFlags) {
  // The load is recorded before the failure check.
  imageLoads.push_back({name, type, cx, cy, loadFlags});
  if (Fails("LoadImageW")) return IconHandle::kNone;
  // Only icons from the simulator's own module load, and only if an icon-group resource with that
  // id exists.
  if (instance != kSimOwnModule || type != win::kImageIcon) return IconHandle::kNone;
  for (const auto& [key, bytes] : resources) {
    if (std::get<0>(key) == win::kRtGroupIcon && std::get<1>(key) == name) {
      return static_cast<IconHandle>(NewHandle("icon"));
    }
  }
  lastError = 1814;
  return IconHandle::kNone;
}

bool SimWindows::DestroyIcon(IconHandle icon) {
  // The icon handle is released even when the injected failure makes the call return false.
  const bool fails = Fails("DestroyIcon");
  return ReleaseHandle(static_cast<std::uintptr_t>(icon), "icon") && !fails;
}

}  // namespace vorentil::sim
