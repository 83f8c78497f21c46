// Exception classes: one status each, caught through the library's base class.
#include <brennic/asn1exception.h>
#include <brennic/asn1status.h>
#include <gtest/gtest.h>

namespace {

TEST(Exceptions, CarryTheirStatusThroughTheBase) {
  // Runs the thrower and catches only through the base class, so each status below has passed
  // through ASN1RTLException; 0 means nothing was thrown.
  auto statusOf = [](auto thrower) {
    try {
      thrower();
    } catch (const ASN1RTLException& e) {
      return e.getStatus();
    }
    return 0;
  };
  EXPECT_EQ(statusOf([] { throw ASN1MessageBufferRTLError(ASN1STAT_NO_MEMORY); }),
            ASN1STAT_NO_MEMORY);
  EXPECT_EQ(statusOf([] { throw OSCStreamException(ASN1STAT_NOT_INIT); }), ASN1STAT_NOT_INIT);
  // A plain negative status passes through unchanged.
  EXPECT_EQ(statusOf([] { throw OSCSocketException(-40); }), -40);
}

TEST(Exceptions, CopyAndAssignCopyTheStatus) {
  OSCStreamException a(-1);
  OSCStreamException b(a);
  EXPECT_EQ(b.getStatus(), -1);
  OSCStreamException c(-2);
  c = a;
  EXPECT_EQ(c.getStatus(), -1);
  ASN1RTLException base(-7);
  base = c;  // slicing copies the status too
  EXPECT_EQ(base.getStatus(), -1);
}

TEST(Exceptions, SocketExceptionIsAStreamException) {
  try {
    throw OSCSocketException(-3);
  } catch (const OSCStreamException& e) {
    EXPECT_EQ(e.getStatus(), -3);
  }
}

}  // namespace
