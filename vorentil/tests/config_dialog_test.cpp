// The configuration dialog, run from the compiled template by the simulated user.
#include "config_dialog.h"

#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::ProcessExit;
using sim::SimControl;
using sim::SimTest;

// Tests drive the configuration dialog through the simulated machine. Run queues control clicks
// and shows the dialog. The simulator records a snapshot of every control after each message, and
// the result of each dialog procedure call. The tests check the fold state, the default radio
// choices, the loaded icon and the patterns appended to the process options. kUnfolded lists
// controls shown only while unfolded, and kFolded lists those shown only while folded.
const std::vector<int> kUnfolded = {1006, 1007, 1008, 1009, 1010, 1012, 1013};
const std::vector<int> kFolded = {1011, 1014};

class ConfigDialogTest : public SimTest {
 protected:
  // Clicks are fed to the dialog in order, and every test ends its list with 140 or 2, the buttons
  // whose click ends the dialog here.
  void Run(std::initializer_list<int> clicks) {
    win.dialogClicks.assign(clicks);
    ShowConfigDialog(win, sim::kSimOwnModule);
  }
  // at(0) throws when no dialog was shown, so tests read it only after a run.
  const sim::SimDialogRun& dialog() { return win.dialogs.at(0); }

  // Which of the fold-dependent controls are visible, and the fold button's text.
  static void ExpectForm(const std::map<int, SimControl>& controls, bool unfolded) {
    for (int id : kUnfolded) EXPECT_EQ(controls.at(id).visible, unfolded) << id;
    for (int id : kFolded) EXPECT_EQ(controls.at(id).visible, !unfolded) << id;
    EXPECT_EQ(controls.at(1015).text, unfolded ? u"Скрыть" : u"Опции");
    // These three buttons stay visible in both fold states.
    for (int id : {140, 2, 1015}) EXPECT_TRUE(controls.at(id).visible) << id;
  }
};

TEST_F(ConfigDialogTest, OpensFoldedWithDefaultsAndTheIcon) {
  Run({140});
  ASSERT_EQ(win.dialogs.size(), 1u);
  // Snapshot 0 is the form right after initialisation, and snapshot k follows the k-th click.
  const auto& initial = dialog().snapshots.at(0);
  ExpectForm(initial, false);
  EXPECT_EQ(initial.at(1006).check, win::kBstChecked);
  EXPECT_EQ(initial.at(1007).check, win::kBstUnchecked);
  EXPECT_EQ(initial.at(1008).check, win::kBstChecked);
  EXPECT_EQ(dialog().templateId, 141);
  EXPECT_EQ(dialog().owner, WindowHandle::kNone);
  EXPECT_EQ(dialog().initParam, 0);
  EXPECT_EQ(dialog().procResults.at(0), 1);  // WM_INITDIALOG lets the system set the focus

  ASSERT_EQ(win.imageLoads.size(), 1u);
  EXPECT_EQ(win.imageLoads[0].name, 100);
  EXPECT_EQ(win.imageLoads[0].type, win::kImageIcon);
  EXPECT_EQ(win.imageLoads[0].cx, 32);
  EXPECT_EQ(win.imageLoads[0].cy, 32);
  EXPECT_NE(dialog().bigIcon, IconHandle::kNone);
  EXPECT_TRUE(dialog().destroyed);
  EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText();  // icon released

  EXPECT_EQ(processOptions().kcPattern, u"kc1*");
  EXPECT_EQ(processOptions().langPattern, u"rus*");
}

TEST_F(ConfigDialogTest, EnglishWhenTheSystemLanguageIsNotRussian) {
  // A language other than Russian picks English, so 1007 starts checked instead of 1006.
  win.systemUiLanguage = 0x0409;
  Run({140});
  EXPECT_EQ(dialog().snapshots.at(0).at(1007).check, win::kBstChecked);
  EXPECT_EQ(dialog().snapshots.at(0).at(1006).check, win::kBstUnchecked);
  EXPECT_EQ(processOptions().langPattern, u"eng*");
}

TEST_F(ConfigDialogTest, TheOptionsButtonFoldsAndUnfolds) {
  Run({1015, 1015, 1015, 140});
  ExpectForm(dialog().snapshots.at(1), true);
  ExpectForm(dialog().snapshots.at(2), false);
  ExpectForm(dialog().snapshots.at(3), true);
  // The fold button does not count as handled.
  EXPECT_EQ(dialog().procResults.at(1), 0);
}

TEST_F(ConfigDialogTest, TheChoiceIsAppendedAfterCommandLineValues) {
  processOptions().kcPattern = u"*kc2*";
  processOptions().langPattern = u"*ru*";
  // Unfold, pick 1010 and 1007, fold, then 140: "kc3*" and "eng*" are appended to the given
  // patterns, giving "*kc2*kc3*" and "*ru*eng*".
  Run({1015, 1010, 1007, 1015, 140});
  EXPECT_EQ(processOptions().kcPattern, u"*kc2*kc3*");
  EXPECT_EQ(processOptions().langPattern, u"*ru*eng*");
  // The choice stays while folded, one button per group.
  const auto& last = dialog().snapshots.back();
  EXPECT_EQ(last.at(1008).check, win::kBstUnchecked);
  EXPECT_EQ(last.at(1006).check, win::kBstUnchecked);
}

TEST_F(ConfigDialogTest, TheOrderOfThePiecesIsLevelsThenLanguages) {
  // Should a group ever hold two checks, each checked button still adds its text, in the
  // order KC1, KC2, KC3, Russian, English.
  win.dialogClicks.assign({140});
  // DialogBoxParamW is called directly with a wrapping procedure, so more buttons can be checked
  // before each command reaches ConfigDialogProc.
  win.DialogBoxParamW(
      sim::kSimOwnModule, 141, WindowHandle::kNone,
      [](WindowsApi& w, WindowHandle d, std::uint32_t m, std::uintptr_t wp,
         std::intptr_t lp) -> std::intptr_t {
        if (m == win::kWmCommand) {
          // With the defaults 1008 and 1006 already checked, this leaves all three levels and both
          // languages checked.
          for (int id : {1010, 1009, 1007}) w.CheckDlgButton(d, id, 1);
        }
        return ConfigDialogProc(w, d, m, wp, lp);
      },
      0);
  EXPECT_EQ(processOptions().kcPattern, u"kc1*kc2*kc3*");
  EXPECT_EQ(processOptions().langPattern, u"rus*eng*");
}

TEST_F(ConfigDialogTest, CancelEndsTheProgramWithZero) {
  // Cancel ends the process by throwing ProcessExit from the simulator, so any return from Run is
  // a failure.
  try {
    Run({1015, 2});
    FAIL() << "Cancel returned";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 0u);
  }
  EXPECT_TRUE(dialog().ended);
  EXPECT_EQ(dialog().result, 0);
  // No pattern is appended when the dialog is cancelled.
  EXPECT_TRUE(processOptions().kcPattern.empty());
}

TEST_F(ConfigDialogTest, OtherMessagesAreNotHandled) {
  // 1011 and 1014 are folded-form controls and 9999 is an unknown id, so each of these clicks
  // returns 0 and only 140 returns 1.
  Run({1011, 1014, 9999, 140});
  EXPECT_EQ(dialog().procResults.at(1), 0);
  EXPECT_EQ(dialog().procResults.at(2), 0);
  EXPECT_EQ(dialog().procResults.at(3), 0);
  EXPECT_EQ(dialog().procResults.at(4), 1);   // "Далее"
  EXPECT_EQ(dialog().procResults.back(), 0);  // WM_DESTROY
  // An unhandled message sent with no dialog handle also returns 0.
  EXPECT_EQ(ConfigDialogProc(win, WindowHandle::kNone, 0x0200, 0, 0), 0);
}

}  // namespace
}  // namespace vorentil
