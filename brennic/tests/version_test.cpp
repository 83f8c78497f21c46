// The version: the headers' macros, the library's rtGetVersion and the project's version agree.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The numbers are plain integers, usable by the preprocessor.
#if BRENNIC_VERSION_MAJOR < 1 || BRENNIC_VERSION_MINOR < 0 || BRENNIC_VERSION_PATCH < 0
#error "the version numbers are not integers"
#endif

TEST(Version, LibraryHeadersAndProjectSayTheSame) {
  ASSERT_NE(rtGetVersion(), nullptr);
  EXPECT_STREQ(rtGetVersion(), BRENNIC_VERSION_STRING);
  EXPECT_EQ(std::to_string(BRENNIC_VERSION_MAJOR) + "." + std::to_string(BRENNIC_VERSION_MINOR) +
                "." + std::to_string(BRENNIC_VERSION_PATCH),
            BRENNIC_VERSION_STRING);
  // The build's project version, which brennic.pc, the CMake package and the version resource
  // carry too.
  EXPECT_STREQ(BRENNIC_VERSION_STRING, BRENNIC_TEST_PROJECT_VERSION);
}

}  // namespace
