// Value structs and stream value wrappers: constructors, shallow copies, context references.
#include <brennic/asn1values.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "support/class_fixtures.h"

// The wrapper structs add no field and no vtable, so each has the same size as the C record it
// wraps. The PDU wrapper holds only its context reference, and the PDU list only a list plus that
// reference.
static_assert(sizeof(ASN1TDynOctStr) == sizeof(ASN1DynOctStr), "no added field");
static_assert(sizeof(ASN1TDynBitStr) == sizeof(ASN1DynBitStr), "no added field");
static_assert(sizeof(ASN1TSeqOfList) == sizeof(_Asn1RTDList), "no added field");
static_assert(sizeof(ASN1TPDU) == sizeof(void*), "one context reference");
static_assert(sizeof(ASN1TPDUSeqOfList) == sizeof(_Asn1RTDList) + sizeof(void*), "");
static_assert(!std::is_polymorphic<ASN1TPDU>::value && !std::is_polymorphic<ASN1TDynOctStr>::value,
              "no virtual operations");

namespace {

TEST(DynOctStr, TextConstructorCountsTheTerminatingZero) {
  static const char kAbc[] = "abc";
  struct Case {
    const char* text;
    uint32_t length;
  } const cases[] = {{kAbc, 4}, {"", 0}, {nullptr, 0}};
  for (const Case& k : cases) {
    ASN1TDynOctStr os(k.text);
    EXPECT_EQ(os.length, k.length) << (k.text ? k.text : "(null)");
  }
  ASN1TDynOctStr os(kAbc);
  // The constructor points at the caller's text; it does not copy it.
  EXPECT_EQ(os.data, reinterpret_cast<const uint8_t*>(kAbc));

  // Assigning an empty text empties the value and leaves data.
  os = "";
  EXPECT_EQ(os.length, 0u);
  EXPECT_EQ(os.data, reinterpret_cast<const uint8_t*>(kAbc));
  // "de" gives 3, counting the terminating zero as before.
  os = "de";
  EXPECT_EQ(os.length, 3u);
}

TEST(DynOctStr, CopiesAreShallow) {
  static const uint8_t bytes[] = {1, 2, 3};
  ASN1TDynOctStr fromPair(3, bytes);
  ASN1DynOctStr plain = {2, bytes};
  ASN1TDynOctStr fromRecord(plain);
  // Copying from the pair, from the C record and by assignment all keep the same data pointer.
  ASN1TDynOctStr copy(fromPair);
  ASN1TDynOctStr assigned;
  EXPECT_EQ(assigned.length, 0u);
  assigned = fromRecord;
  EXPECT_EQ(copy.data, bytes);
  EXPECT_EQ(copy.length, 3u);
  EXPECT_EQ(assigned.data, bytes);
  EXPECT_EQ(assigned.length, 2u);

  ASN1DynBitStr bits = {9, bytes};
  // The bit string works the same way with bitLength: a default of 0, and shallow copies of the
  // pointer.
  ASN1TDynBitStr bs(bits), bs2(12, bytes), bs3;
  EXPECT_EQ(bs3.bitLength, 0u);
  bs3 = bs;
  EXPECT_EQ(bs3.bitLength, 9u);
  EXPECT_EQ(bs3.data, bytes);
  EXPECT_EQ(bs2.bitLength, 12u);

  // A default open type is zeroed, and assignment copies the pointer, not the bytes.
  ASN1TOpenType open;
  EXPECT_EQ(open.length, 0u);
  EXPECT_EQ(open.data, nullptr);
  ASN1TOpenType other;
  other.length = 3;
  other.data = bytes;
  open = other;
  EXPECT_EQ(open.length, 3u);
  EXPECT_EQ(open.data, bytes);
}

TEST(SeqOfListValue, AssignmentSharesTheNodes) {
  ASN1CtxtPtr ctxt(new ASN1Context());
  char a = 'a';
  ASN1TSeqOfList first, second;
  EXPECT_EQ(first.count, 0u);
  EXPECT_EQ(first.head, nullptr);
  ASSERT_NE(rtDListAppend(ctxt->GetPtr(), &first, &a), nullptr);
  // Assignment copies the count and the head pointer, so both values share the same nodes.
  second = first;
  EXPECT_EQ(second.count, 1u);
  EXPECT_EQ(second.head, first.head);
  EXPECT_EQ(second.head->data, &a);

  ASN1TSeqExt ext;
  EXPECT_EQ(ext.tail, nullptr);
}

TEST(PduValue, SetContextTakesOnlyTheFirstAndUnsetReleasesIt) {
  ASN1CtxtPtr one(new ASN1Context()), two(new ASN1Context());
  {
    ASN1TPDU pdu;
    EXPECT_EQ(pdu.getContext(), nullptr);
    // Taking a context adds one reference: 1 from the holder plus 1 from pdu.
    pdu.setContext(one);
    EXPECT_EQ(one->getRefCount(), 2u);
    pdu.setContext(two);  // ignored: it holds a context already
    EXPECT_EQ(pdu.getContext(), one.data());
    EXPECT_EQ(two->getRefCount(), 1u);

    // unsetContext releases the reference once; a second call finds nothing to release.
    pdu.unsetContext();
    EXPECT_EQ(one->getRefCount(), 1u);
    pdu.unsetContext();
    EXPECT_EQ(one->getRefCount(), 1u);
    pdu.setContext(two);
    EXPECT_EQ(two->getRefCount(), 2u);
    pdu.unsetContext();
  }  // destroyed after unsetContext: no count changes
  EXPECT_EQ(one->getRefCount(), 1u);
  EXPECT_EQ(two->getRefCount(), 1u);
}

TEST(PduValue, CopiesHoldTheContextAliveAndAssignmentSwapsReferences) {
  ASN1Context* ctxt = new ASN1Context();
  HeapWatch watch(ctxt->GetPtr());
  ASN1TPDU* original = new ASN1TPDU();
  // The raw context gains a reference from original and one from copy, which gives 2.
  original->setContext(ctxt);
  ASN1TPDU copy(*original);
  EXPECT_EQ(ctxt->getRefCount(), 2u);
  // Deleting original leaves copy's reference, so the context stays alive.
  delete original;
  EXPECT_TRUE(watch.contextAlive());

  ASN1TPDU other;
  ASN1Context* second = new ASN1Context();
  HeapWatch secondWatch(second->GetPtr());
  other.setContext(second);
  // Assignment releases second, which held its only reference and is freed, and takes ctxt: copy
  // plus other bring the count back to 2.
  other = copy;
  EXPECT_EQ(secondWatch.others(), 0);
  EXPECT_EQ(ctxt->getRefCount(), 2u);
  // Self-assignment leaves the count unchanged.
  other = other;
  EXPECT_EQ(ctxt->getRefCount(), 2u);
}

TEST(PduValue, SeqOfListCopiesCountTheContext) {
  ASN1CtxtPtr ctxt(new ASN1Context());
  ASN1TPDUSeqOfList empty;
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(empty.getContext(), nullptr);

  // Only copies set the reference, so start from one made by hand as generated code does.
  struct WithContext : ASN1TPDUSeqOfList {
    explicit WithContext(ASN1Context* c) { mpContext = c; }
  } holder(ctxt);
  char a = 'a';
  rtDListAppend(ctxt->GetPtr(), &holder, &a);
  EXPECT_EQ(ctxt->getRefCount(), 2u);
  {
    // The copy shares the nodes and adds one reference, 2 → 3. The assignment below adds another,
    // 3 → 4, and both go back at the end of the scope, leaving 2.
    ASN1TPDUSeqOfList copy(holder);
    EXPECT_EQ(ctxt->getRefCount(), 3u);
    EXPECT_EQ(copy.head, holder.head);
    EXPECT_EQ(copy.getContext(), ctxt.data());
    ASN1TPDUSeqOfList assigned;
    assigned = copy;
    EXPECT_EQ(ctxt->getRefCount(), 4u);
    EXPECT_EQ(assigned.count, 1u);
  }
  EXPECT_EQ(ctxt->getRefCount(), 2u);
}

TEST(ObjectValue, ClearedAndCopiedWhole) {
  int payload = 0;
  // A new object is zeroed, and assignment copies all its fields.
  Asn1TObject obj;
  EXPECT_EQ(obj.index, 0u);
  EXPECT_EQ(obj.decoded, nullptr);
  EXPECT_EQ(obj.encoded, nullptr);
  EXPECT_EQ(obj.encodedLength, 0u);
  Asn1TObject other;
  other.index = 3;
  other.decoded = &payload;
  other.encodedLength = 9;
  obj = other;
  EXPECT_EQ(obj.index, 3u);
  EXPECT_EQ(obj.decoded, &payload);
  EXPECT_EQ(obj.encodedLength, 9u);
}

TEST(StreamWrappers, EncodersHoldValuesAndDecodersHoldVariables) {
  // Encoder wrappers hold values: a copy of i carries -5, and the largest uint64 survives intact.
  OSEncStrmInt i(-5);
  OSEncStrmInt i2(i);
  EXPECT_EQ(i2.value, -5);
  OSEncStrmUInt64 big(18446744073709551615ull);
  EXPECT_EQ(big.value, 18446744073709551615ull);
  static const uint8_t bytes[] = {7, 8};
  ASN1DynOctStr os = {2, bytes};
  // The octet string wrapper copies the length and the pointer, not the bytes.
  OSEncStrmOctStr eos(os);
  EXPECT_EQ(eos.length, 2u);
  EXPECT_EQ(eos.data, bytes);
  ASN1TObjId oid;
  OSEncStrmObjId eoid(oid);
  // The object identifier and BMP wrappers keep the address of the caller's value.
  OSEncStrmRelativeOID erel(eoid);
  EXPECT_EQ(erel.value, &oid);
  Asn116BitCharString bmp = {0, nullptr};
  OSEncStrmBMPString ebmp(bmp);
  EXPECT_EQ(ebmp.value, &bmp);

  int target = 0, other = 0;
  // Decoder wrappers hold references to the caller's variables, so writing through value() changes
  // target itself.
  OSDecStrmInt dec(target);
  OSDecStrmInt copy(dec);
  copy.value() = 42;  // what a decoder does
  EXPECT_EQ(target, 42);
  OSDecStrmInt reseated(other);
  reseated = dec;  // the assignment copies the reference, not the value
  EXPECT_EQ(other, 0);
  reseated.value() = 7;
  EXPECT_EQ(target, 7);

  uint32_t len = 0;
  const uint8_t* data = nullptr;
  // length() and data() write through to len and data.
  OSDecStrmOctStr dos(len, data);
  dos.length() = 2;
  dos.data() = bytes;
  EXPECT_EQ(len, 2u);
  EXPECT_EQ(data, bytes);

  const char* text = nullptr;
  // The character string wrapper refers to text and keeps the given size of 16.
  OSDecStrmCharStr dcs(text, 16);
  dcs.value() = "abc";
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(dcs.size, 16u);

  ASN1OBJID decoded;
  OSDecStrmObjId doid(decoded);
  // A relative OID wrapper copied from an object identifier wrapper still refers to decoded.
  OSDecStrmRelativeOID drel(doid);
  drel.value().count = 1;
  EXPECT_EQ(decoded.count, 1u);
}

}  // namespace
