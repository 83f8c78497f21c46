#include <gtest/gtest.h>

#include "c_api.h"

TEST(CApi, ContextBufferListAndStatusFromC) { EXPECT_EQ(CApiContextRoundTrip(), 0); }
