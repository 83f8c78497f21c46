#include <gtest/gtest.h>

#include "package_query.h"

namespace vorentil {
namespace {

TEST(CompareVersionStringsTest, TextOrderNotNumeric) {
  struct Row {
    std::u16string package, installed;
    int expected;
  } rows[] = {
      {u"1.10", u"1.9", -1},  // '1' sorts before '9' at the third position
      {u"1.9", u"1.10", +1},
      {u"2.0.1", u"2.0.1", 0},
      {u"2.1", u"2.0.9", +1},
      {u"2.0", u"2.0.0", -1},  // a string that ends first is the smaller
      {u"", u"", 0},
      {u"", u"1", -1},
      {u"1", u"", +1},
      // Units are unsigned: a unit above 0x7FFF is larger than any ASCII digit.
      {u"1.\u00e9", u"1.9", +1},
      {u"1.\uffff", u"1.\u8000", +1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CompareVersionStrings(r.package, r.installed), r.expected);
  }
}

}  // namespace
}  // namespace vorentil
