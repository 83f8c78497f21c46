#include "log_naming.h"

#include <gtest/gtest.h>

namespace vorentil {
namespace {

TEST(LogNamingTest, TimestampForm) {
  EXPECT_EQ(FormatTimestamp({2015, 3, 7, 14, 5, 9}), u"2015-03-07-14-05-09");
  EXPECT_EQ(FormatTimestamp({999, 12, 31, 0, 0, 0}), u"0999-12-31-00-00-00");
  // Out-of-range fields cannot overrun the 80-place buffer.
  const std::u16string wide = FormatTimestamp({-2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
                                               -2147483647 - 1, -2147483647 - 1, -2147483647 - 1});
  EXPECT_LE(wide.size(), 79u);
}

TEST(LogNamingTest, LogPathJoinsAsTheyStand) {
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp", u"csp", u"2015-03-07-14-05-09"),
            u"C:\\Temp\\csp_2015-03-07-14-05-09.log");
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp\\", u"signarel-x64.msi", u"T"),
            u"C:\\Temp\\\\signarel-x64.msi_T.log");
}

}  // namespace
}  // namespace vorentil
