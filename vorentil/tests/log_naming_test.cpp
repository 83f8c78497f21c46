#include "log_naming.h"

#include <gtest/gtest.h>

namespace vorentil {
namespace {

TEST(LogNamingTest, TimestampForm) {
  // year, month, day of week, day, hour, minute, second, milliseconds
  EXPECT_EQ(FormatTimestamp({2015, 3, 6, 7, 14, 5, 9, 500}), u"2015-03-07-14-05-09");
  EXPECT_EQ(FormatTimestamp({999, 12, 0, 31, 0, 0, 0, 0}), u"0999-12-31-00-00-00");
  // Fields out of their ranges are written as they are, never past the 80-place buffer.
  EXPECT_EQ(FormatTimestamp({65535, 65535, 0, 65535, 65535, 65535, 65535, 0}),
            u"65535-65535-65535-65535-65535-65535");
}

TEST(LogNamingTest, LogPathJoinsAsTheyStand) {
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp", u"csp", u"2015-03-07-14-05-09"),
            u"C:\\Temp\\csp_2015-03-07-14-05-09.log");
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp\\", u"signarel-x64.msi", u"T"),
            u"C:\\Temp\\\\signarel-x64.msi_T.log");
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp", u"csp", u"T", 1), u"C:\\Temp\\csp_T.log");
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp", u"csp", u"T", 2), u"C:\\Temp\\csp_T_2.log");
  EXPECT_EQ(ComposeLogPath(u"C:\\Temp", u"csp", u"T", 1000), u"C:\\Temp\\csp_T_1000.log");
}

}  // namespace
}  // namespace vorentil
