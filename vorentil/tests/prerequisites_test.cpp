// The operating-system check.
#include "prerequisites.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "sim/sim_fixture.h"

namespace vorentil {
namespace {

using sim::SimTest;

// Each test gets a fresh simulated machine with the resources loaded.
class PrerequisitesTest : public SimTest {};

// By the table, anything below 5.0 is too old. 5.0 needs service pack 4, and 5.1 and 5.2 need
// service pack 2, each with its own result code and message. 5.3 and every version from 6 up pass.
TEST_F(PrerequisitesTest, RequirementTable) {
  const struct {
    std::uint32_t major, minor;
    std::uint16_t servicePack;
    std::uint32_t result;
    std::uint32_t message;  // 0: none
  } kCases[] = {
      {4, 0, 6, kExitOsTooOld, 116},
      {4, 90, 0, kExitOsTooOld, 116},
      {3, 51, 5, kExitOsTooOld, 116},
      {5, 0, 3, 3, 117},
      {5, 0, 4, 0, 0},
      {5, 1, 0, 4, 118},
      {5, 1, 1, 4, 118},
      {5, 1, 2, 0, 0},
      {5, 1, 3, 0, 0},
      {5, 2, 0, 5, 119},
      {5, 2, 1, 5, 119},
      {5, 2, 2, 0, 0},
      {5, 3, 0, 0, 0},
      {6, 0, 0, 0, 0},
      {6, 1, 1, 0, 0},
      {10, 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    // Each case runs in both modes: the result must not depend on silence, only the message box
    // does.
    for (bool silent : {false, true}) {
      // The fixture's machine is shared across iterations, so the boxes from the last run are
      // cleared.
      win.messageBoxes.clear();
      win.SetVersion(c.major, c.minor, c.servicePack);
      const std::string label = std::to_string(c.major) + "." + std::to_string(c.minor) + " SP" +
                                std::to_string(c.servicePack) + (silent ? " silent" : "");
      EXPECT_EQ(CheckOperatingSystem(win, silent), c.result) << label;
      // Silent runs never show a box, not even for a case that has a message.
      if (c.message == 0 || silent) {
        EXPECT_TRUE(win.messageBoxes.empty()) << label;
        continue;
      }
      ASSERT_EQ(win.messageBoxes.size(), 1u) << label;
      EXPECT_EQ(win.messageBoxes[0].text, MessageText(win, c.message)) << label;
      // The caption and the text both come from the message resources by number, and the icon is
      // the error icon.
      EXPECT_EQ(win.messageBoxes[0].caption, MessageText(win, 104)) << label;
      EXPECT_EQ(win.messageBoxes[0].style, win::kMbIconError) << label;
    }
  }
  // The too-old result must not be zero, or callers would read it as success.
  EXPECT_NE(kExitOsTooOld, 0u);
  // Every query asks for the extended record.
  for (std::uint32_t size : win.versionQuerySizes) EXPECT_EQ(size, 284u);
}

TEST_F(PrerequisitesTest, AFailedVersionQueryEndsWithTwo) {
  win.versionQueryFails = true;
  // When the query fails, the result is 2 in both modes; only the interactive run shows a box.
  EXPECT_EQ(CheckOperatingSystem(win, true), 2u);
  EXPECT_TRUE(win.messageBoxes.empty());
  EXPECT_EQ(CheckOperatingSystem(win, false), 2u);
  ASSERT_EQ(win.messageBoxes.size(), 1u);
  EXPECT_EQ(win.messageBoxes[0].text, MessageText(win, 121));
  EXPECT_EQ(win.messageBoxes[0].style, win::kMbIconError);
}

}  // namespace
}  // namespace vorentil
