// Helpers for the bit string tests: a context held for the test, a view into the protected
// counts of ASN1CBitStr, and conversions between objects and lists of set bit positions.
#ifndef BRENNIC_TESTS_BIT_STRING_FIXTURE_H
#define BRENNIC_TESTS_BIT_STRING_FIXTURE_H

#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <vector>

// Exposes the storage counts that the rules are stated in.
class BitStrProbe : public ASN1CBitStr {
 public:
  using ASN1CBitStr::ASN1CBitStr;
  BitStrProbe(const BitStrProbe& src, unsigned char extendable) : ASN1CBitStr(src, extendable) {}
  using ASN1CBitStr::init;
  int used() const { return unitsUsed; }
  int allocated() const { return unitsAllocated; }
  unsigned storedCount() const { return *numBitsRef; }
  unsigned limit() const { return maxBits; }
  const unsigned char* bytes() const { return *dataRef; }
  unsigned char owns() const { return ownsMemory; }
};

class BitStringTest : public ::testing::Test {
 protected:
  BitStringTest() : ctxt(new ASN1Context), holder(ctxt) {}

  int recorded() { return ctxt->GetPtr()->errInfo.status; }
  void resetRecorded() { rtErrReset(&ctxt->GetPtr()->errInfo); }

  // The positions of the set bits among the bytes in use.
  static std::vector<unsigned> Positions(BitStrProbe& s) {
    std::vector<unsigned> out;
    for (unsigned i = 0; i < static_cast<unsigned>(s.used()) * 8; ++i)
      if (s.get(i)) out.push_back(i);
    return out;
  }

  static void SetAll(ASN1CBitStr& s, const std::vector<unsigned>& bits) {
    for (unsigned b : bits) ASSERT_EQ(s.set(b), 0) << "bit " << b;
  }

  ASN1Context* ctxt;
  ASN1CtxtPtr holder;
};

#endif  // BRENNIC_TESTS_BIT_STRING_FIXTURE_H
