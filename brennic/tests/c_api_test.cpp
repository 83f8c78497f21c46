#include "c_api.h"

#include <gtest/gtest.h>

TEST(CApi, ContextBufferListAndStatusFromC) { EXPECT_EQ(CApiContextRoundTrip(), 0); }

TEST(CApi, CodecValuesFromC) { EXPECT_EQ(CApiCodecValuesRoundTrip(), 0); }

TEST(CApi, VersionAndStatusTextsFromC) { EXPECT_EQ(CApiVersionAndStatusTexts(), 0); }
