// The reboot flag in the registry and the restart.
#include "reboot.h"

#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::SimTest;

// The full path of the flag key as the simulated registry logs it.
const std::u16string kFlag = u"HKEY_CURRENT_USER\\Software\\NeedBstrReboot";

class RebootTest : public SimTest {
 protected:
  // Every registry key and token the code opens must be closed by the end of each test.
  void TearDown() override { EXPECT_EQ(win.OpenHandleCount(), 0u) << win.OpenHandlesText(); }
};

TEST_F(RebootTest, TheFlagLivesInTheThirtyTwoBitView) {
  // The check reads only the 32-bit view, so after setting the flag the key exists there and not
  // in the 64-bit view.
  EXPECT_FALSE(IsRebootPending(win));
  SetRebootPending(win);
  EXPECT_TRUE(win.RegistryKeyExists(kFlag, true));
  EXPECT_FALSE(win.RegistryKeyExists(kFlag, false));
  EXPECT_TRUE(IsRebootPending(win));
  EXPECT_EQ(ClearRebootPending(win), 0u);
  EXPECT_FALSE(win.RegistryKeyExists(kFlag, true));
  EXPECT_FALSE(IsRebootPending(win));

  // A key left in the 64-bit view does not count.
  win.AddRegistryKey(kFlag, false);
  EXPECT_FALSE(IsRebootPending(win));
}

// The registry calls made by set, check and clear, with closes left out, must match in order with
// exact access masks. They are the create of the flag, the open of the flag, the open of Software,
// and then the delete of the flag.
TEST_F(RebootTest, AccessMasks) {
  SetRebootPending(win);
  IsRebootPending(win);
  ClearRebootPending(win);
  std::vector<std::tuple<std::string, std::u16string, std::uint32_t>> calls;
  for (const auto& call : win.registryCalls) {
    if (call.operation != "close") {
      calls.emplace_back(call.operation, call.path, call.samDesired);
    }
  }
  const std::u16string software = u"HKEY_CURRENT_USER\\Software";
  const std::vector<std::tuple<std::string, std::u16string, std::uint32_t>> expected = {
      {"create", kFlag, 0x2021F},
      {"open", kFlag, 0x20219},
      {"open", software, 0x2021F},
      {"delete", kFlag, 0},
  };
  EXPECT_EQ(calls, expected);
  // The first call logged is the create, and it passes no options.
  EXPECT_EQ(win.registryCalls[0].options, 0u);
}

TEST_F(RebootTest, FailuresAreQuiet) {
  win.regCreateError = win::kErrorAccessDenied;
  // Creation fails without any error surfacing; the key is simply not there.
  SetRebootPending(win);
  EXPECT_FALSE(win.RegistryKeyExists(kFlag));
  win.regCreateError = 0;

  // A flag that exists but cannot be opened reads as not set.
  win.AddRegistryKey(kFlag);
  // Denied paths are stored folded, as the simulator compares them.
  win.deniedKeys.insert(sim::SimWindows::Fold(kFlag));
  EXPECT_FALSE(IsRebootPending(win));
  // Clearing reports the refusal and leaves the key in place.
  EXPECT_EQ(ClearRebootPending(win), win::kErrorAccessDenied);
  EXPECT_TRUE(win.RegistryKeyExists(kFlag));

  // When even the Software key cannot be opened, clearing returns that error and still shows no
  // box.
  win.regOpenError = win::kErrorAccessDenied;
  EXPECT_EQ(ClearRebootPending(win), win::kErrorAccessDenied);
  EXPECT_TRUE(win.messageBoxes.empty());
}

TEST_F(RebootTest, ClearingUsesTheApiSetRoutineOnlyWhenItsModuleIsLoaded) {
  // Not loaded: advapi32 is loaded by name and its RegDeleteKeyW deletes.
  SetRebootPending(win);
  EXPECT_EQ(ClearRebootPending(win), 0u);
  EXPECT_EQ(win.librariesLoaded, std::vector<std::u16string>{u"advapi32.dll"});
  // The delete is second to last; the last logged call is the close of the Software key.
  EXPECT_EQ(win.registryCalls[win.registryCalls.size() - 2].operation, "delete");

  // Loaded: its RegDeleteKeyExW, with view mask 0, and nothing is loaded.
  win.loadedModules.insert(u"api-ms-win-core-localregistry-l1-1-0");
  win.librariesLoaded.clear();
  SetRebootPending(win);
  EXPECT_EQ(ClearRebootPending(win), 0u);
  EXPECT_TRUE(win.librariesLoaded.empty());
  const auto& deletion = win.registryCalls[win.registryCalls.size() - 2];
  EXPECT_EQ(deletion.operation, "deleteEx");
  // The routine gets a mask of 0, which the simulator reads as the 32-bit view.
  EXPECT_EQ(deletion.samDesired, 0u);
  EXPECT_FALSE(win.RegistryKeyExists(kFlag));
  // The routine is looked up in the api-set module itself.
  EXPECT_EQ(win.procLookups.back(),
            (std::pair<std::u16string, std::string>{u"api-ms-win-core-localregistry-l1-1-0",
                                                    "RegDeleteKeyExW"}));

  // Neither routine found: the last error is the result.
  win.loadedModules.erase(u"api-ms-win-core-localregistry-l1-1-0");
  // Without advapi32's exports, loading it fails, and that module-not-found error is the result.
  win.moduleExports.erase(u"advapi32");
  SetRebootPending(win);
  EXPECT_EQ(ClearRebootPending(win), win::kErrorModNotFound);
  EXPECT_TRUE(win.RegistryKeyExists(kFlag));
}

TEST_F(RebootTest, ClearingAMissingFlagReportsIt) {
  // Clearing a flag that was never set reports not-found.
  EXPECT_EQ(ClearRebootPending(win), win::kErrorFileNotFound);
}

TEST_F(RebootTest, RestartWithThePrivilege) {
  EXPECT_TRUE(RebootSystem(win));
  // The token is opened once with this exact access.
  EXPECT_EQ(win.tokenAccessRequested, std::vector<std::uint32_t>{0x28});
  EXPECT_TRUE(win.shutdownPrivilegeEnabled);
  using Call = std::pair<std::uint32_t, std::uint32_t>;
  // Exactly one restart request is made, with these flags and reason.
  EXPECT_EQ(win.exitWindowsCalls, std::vector<Call>{Call(6, 0x00040000)});
}

TEST_F(RebootTest, NoRestartWithoutThePrivilegeOrToken) {
  win.holdsShutdownPrivilege = false;
  // The adjust call succeeds but leaves the privilege off, and the restart is never requested.
  EXPECT_FALSE(RebootSystem(win));
  EXPECT_TRUE(win.exitWindowsCalls.empty());

  win.holdsShutdownPrivilege = true;
  win.openProcessTokenFails = true;
  // When the token cannot be opened, or the privilege cannot be looked up, the restart is never
  // requested.
  EXPECT_FALSE(RebootSystem(win));
  EXPECT_TRUE(win.exitWindowsCalls.empty());

  win.openProcessTokenFails = false;
  win.lookupPrivilegeFails = true;
  EXPECT_FALSE(RebootSystem(win));
  EXPECT_TRUE(win.exitWindowsCalls.empty());
}

TEST_F(RebootTest, AFailedRestartRequestIsReported) {
  win.exitWindowsFails = true;
  // The request is made once, and its failure is reported as false.
  EXPECT_FALSE(RebootSystem(win));
  EXPECT_EQ(win.exitWindowsCalls.size(), 1u);
}

}  // namespace
}  // namespace vorentil
