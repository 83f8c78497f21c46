// ASN1Context, ASN1CtxtPtr, the message buffers and ASN1CType: reference counts, lifetimes,
// defaults and the behaviour without a context.
#include <brennic/asn1ctype.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "support/class_fixtures.h"
#include "support/core_fixture.h"
#include "support/failing_malloc.h"

// The context can't be copied, so sharing goes through the counted ASN1CtxtPtr, and the buffer's
// RTLError can be caught as ASN1RTLException.
static_assert(std::is_abstract<ASN1MessageBufferIF>::value, "");
static_assert(std::is_abstract<ASN1MessageBuffer>::value, "slot 9 stays pure");
static_assert(!std::is_copy_constructible<ASN1Context>::value, "");
static_assert(!std::is_copy_assignable<ASN1Context>::value, "");
static_assert(std::is_base_of<ASN1RTLException, ASN1MessageBuffer::RTLError>::value, "");

namespace {

// Exposes the protected parts of ASN1CType.
class TestType : public ASN1CType {
 public:
  // The default base constructor gives the object a context of its own and no message buffer, as
  // the ControlType tests check.
  TestType() {}
  explicit TestType(ASN1Context& ctxt) : ASN1CType(ctxt) {}
  explicit TestType(ASN1MessageBufferIF& buf) : ASN1CType(buf) {}
  using ASN1CType::setMsgBuf;
};

// A message buffer built directly on the interface, to see its defaults.
class BareBuffer : public ASN1MessageBufferIF {
 public:
  // With no context, the interface's default members have nothing to work on, which
  // DefaultsOfTheInterface checks.
  ASN1CtxtPtr getContext() override { return ASN1CtxtPtr(); }
  ASN1CTXT* getCtxtPtr() override { return 0; }
  unsigned int getMsgLen() override { return 0; }
};

TEST(ContextRefCount, CountsHoldersAndGoesWithTheLast) {
  ASN1Context* ctxt = new ASN1Context();
  EXPECT_EQ(ctxt->getRefCount(), 0u);
  // The ASN1CTXT sits at the object's own address, which lets a context pointer be cast back to
  // its ASN1Context.
  EXPECT_EQ(reinterpret_cast<void*>(ctxt), reinterpret_cast<void*>(ctxt->GetPtr()));
  EXPECT_EQ(ctxt->GetPtr()->initMarker, ASN1CTXT_MARKER);
  HeapWatch watch(ctxt->GetPtr());
  {
    ASN1CtxtPtr first(ctxt);
    EXPECT_EQ(ctxt->getRefCount(), 1u);
    {
      ASN1CtxtPtr second(first);
      EXPECT_EQ(ctxt->getRefCount(), 2u);
    }
    EXPECT_EQ(ctxt->getRefCount(), 1u);
    // Only when first drops the count from 1 to 0 is the context freed and the object deleted.
    EXPECT_TRUE(watch.contextAlive());
  }
  EXPECT_EQ(watch.others(), 0);  // freed with rtFreeContext and deleted
}

TEST(ContextRefCount, AssigningTheHeldContextKeepsIt) {
  ASN1Context* ctxt = new ASN1Context();
  HeapWatch watch(ctxt->GetPtr());
  ASN1CtxtPtr ptr(ctxt);
  // Self-assignment and assigning the held raw pointer must add before they release; otherwise the
  // count would pass through 0 and delete the context.
  ptr = ptr;
  ptr = ctxt;
  EXPECT_EQ(ctxt->getRefCount(), 1u);
  EXPECT_TRUE(watch.contextAlive());
  // Assigning null drops the last reference, so the context is freed here, not at scope end.
  ptr = static_cast<ASN1Context*>(0);
  EXPECT_TRUE(ptr.isNull());
  EXPECT_EQ(watch.others(), 0);
}

TEST(ContextRefCount, AssignmentReleasesTheOldContextAndSharesTheNew) {
  ASN1Context* one = new ASN1Context();
  ASN1Context* two = new ASN1Context();
  HeapWatch watchOne(one->GetPtr()), watchTwo(two->GetPtr());
  ASN1CtxtPtr a(one), b(two);
  // a's old context loses its only holder and goes; two is now held by both a and b.
  a = b;
  EXPECT_EQ(watchOne.others(), 0);
  EXPECT_EQ(two->getRefCount(), 2u);
  EXPECT_EQ(a == two, 1);
  EXPECT_EQ(a == one, 0);
  EXPECT_EQ(a.data(), static_cast<ASN1Context*>(b));
  EXPECT_EQ(a->GetPtr(), two->GetPtr());
}

// A release at count 0 leaves the count at 0 instead of wrapping to the unsigned maximum, and
// deletes nothing.
TEST(ContextRefCount, UnbalancedReleaseNeitherWrapsNorDeletes) {
  ASN1Context* ctxt = new ASN1Context();
  HeapWatch watch(ctxt->GetPtr());
  ctxt->_unref();
  EXPECT_EQ(ctxt->getRefCount(), 0u);
  EXPECT_TRUE(watch.contextAlive());
  // The holder takes the count to 1 and frees the context at scope end.
  ASN1CtxtPtr holder(ctxt);  // the normal way out
  EXPECT_EQ(ctxt->getRefCount(), 1u);
}

TEST(ContextRefCount, PrintErrorInfoWritesTheStatus) {
  ASN1CtxtPtr ctxt(new ASN1Context());
  rtErrSetData(&ctxt->GetPtr()->errInfo, ASN1STAT_BAD_VALUE);
  testing::internal::CaptureStdout();
  ctxt->PrintErrorInfo();
  // ASN1STAT_BAD_VALUE prints as status -31.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ASN.1 ERROR: Status -31\n");
}

TEST(ContextRefCount, InitialisationFailureThrowsRTLError) {
  // The test allocates the object itself; creating its heap, the library's first allocation, fails.
  MallocFailure failure(0);
  try {
    // If the constructor throws, the new-expression itself releases the object's memory; delete
    // runs only on the unexpected success path.
    ASN1Context* ctxt = new ASN1Context();
    delete ctxt;
    FAIL() << "no exception";
  } catch (const ASN1MessageBuffer::RTLError& e) {
    EXPECT_EQ(e.getStatus(), ASN1STAT_NO_MEMORY);
  }
}

TEST(MessageBuffer, ControlObjectOutlivesTheBufferItWasBuiltOn) {
  void* value;
  std::unique_ptr<HeapWatch> watch;
  std::unique_ptr<TestType> control;
  {
    TestBuffer buffer;
    ASSERT_NE(buffer.getCtxtPtr(), nullptr);
    ASN1CTXT* pctxt = buffer.getCtxtPtr();
    ASN1CtxtPtr peek = buffer.getContext();
    // peek holds a reference of its own, so the count is 2 until peek is cleared.
    EXPECT_EQ(peek->getRefCount(), 2u);  // the buffer and peek
    // The buffer is the only holder again before the control object adds its reference.
    peek = static_cast<ASN1Context*>(0);
    watch.reset(new HeapWatch(pctxt));

    control.reset(new TestType(buffer));
    EXPECT_EQ(control->getCtxtPtr(), pctxt);
    value = control->memAlloc(6);
    ASSERT_NE(value, nullptr);
    memcpy(value, "hello", 6);
  }
  // The buffer is gone; its context, heap and the value in it stay with the control object.
  EXPECT_TRUE(watch->contextAlive());
  EXPECT_STREQ(static_cast<const char*>(value), "hello");
  // The cast is valid by the address identity checked in the first test; the holders are now
  // control and held.
  ASN1CtxtPtr held(reinterpret_cast<ASN1Context*>(control->getCtxtPtr()));
  EXPECT_EQ(held->getRefCount(), 2u);
  held = static_cast<ASN1Context*>(0);
  // The control object held the last reference, so the heap and its value go with it.
  control.reset();
  EXPECT_EQ(watch->others(), 0);
}

TEST(MessageBuffer, CopiesShareOneContext) {
  TestBuffer first(ASN1MessageBufferIF::PEREncode);
  ASSERT_NE(first.getCtxtPtr(), nullptr);
  HeapWatch watch(first.getCtxtPtr());
  {
    TestBuffer copy(first);
    EXPECT_EQ(copy.getCtxtPtr(), first.getCtxtPtr());
    EXPECT_EQ(copy.getType(), ASN1MessageBufferIF::PEREncode);
    TestBuffer other(ASN1MessageBufferIF::XERDecode);
    ASSERT_NE(other.getCtxtPtr(), nullptr);
    HeapWatch otherWatch(other.getCtxtPtr());
    // Assigning takes first's type and context and drops other's own context, its only holder.
    other = first;
    EXPECT_EQ(otherWatch.others(), 0);  // its own context went with the assignment
    EXPECT_EQ(other.getType(), ASN1MessageBufferIF::PEREncode);
    EXPECT_EQ(other.getCtxtPtr(), first.getCtxtPtr());
  }
  EXPECT_TRUE(watch.contextAlive());
  ASN1CtxtPtr peek = first.getContext();
  // copy and other have gone; only first and peek hold the context now.
  EXPECT_EQ(peek->getRefCount(), 2u);
}

TEST(MessageBuffer, InitBufferTakesTheValidBytesOfAMemoryBuffer) {
  TestBuffer buffer;
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  ASN1CTXT* pctxt = buffer.getCtxtPtr();
  ASN1MemBuf mem;
  rtMemBufInit(pctxt, &mem, 16);
  ASSERT_EQ(rtMemBufAppend(&mem, reinterpret_cast<const uint8_t*>("xxabcdef"), 8), 0);
  mem.startIndex = 2;

  // Eight bytes with startIndex 2 give a message at data + 2 of 8 - 2 = 6 bytes; bufDynamic 0
  // marks the bytes as not the context's to free.
  ASSERT_EQ(buffer.initBuffer(mem), 0);
  EXPECT_EQ(buffer.getByteIndex(), 0u);
  EXPECT_EQ(buffer.getMsgPtr(), mem.data + 2);
  EXPECT_EQ(buffer.GetMsgPtr(), mem.data + 2);
  EXPECT_EQ(pctxt->bufSize, 6u);
  EXPECT_EQ(pctxt->bufDynamic, 0);
  EXPECT_EQ(buffer.getMsgLen(), 6u);
  pctxt->byteIndex = 3;
  // getByteIndex reads the context's byteIndex directly rather than a copy taken at initBuffer.
  EXPECT_EQ(buffer.getByteIndex(), 3u);
  // The bytes stay the memory buffer's: the context must not free them (ASan would see a double
  // free here when the context goes).
  rtMemBufFree(&mem);
}

TEST(MessageBuffer, InitBufferRefusesUnorderedIndexesAndGivesNoBytesForAnEmptyBuffer) {
  TestBuffer buffer;
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  ASN1CTXT* pctxt = buffer.getCtxtPtr();
  ASN1MemBuf mem;
  rtMemBufInit(pctxt, &mem, 16);

  // No memory yet: an empty message, not a fresh buffer of undefined bytes.
  ASSERT_EQ(buffer.initBuffer(mem), 0);
  EXPECT_EQ(buffer.getMsgPtr(), nullptr);
  EXPECT_EQ(pctxt->bufSize, 0u);

  ASSERT_EQ(rtMemBufAppend(&mem, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  // A startIndex of 4 past the 3 valid bytes is refused, the status is also recorded in errInfo,
  // and the message stays empty.
  mem.startIndex = 4;
  EXPECT_EQ(buffer.initBuffer(mem), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(pctxt->errInfo.status, ASN1STAT_BAD_PARAM);
  EXPECT_EQ(pctxt->bufSize, 0u);
}

TEST(MessageBuffer, DefaultsOfTheInterface) {
  TestBuffer buffer;
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  char text[] = "<a/>";
  unsigned short wide[] = {0x41, 0};
  EXPECT_EQ(buffer.GetMsgCopy(), nullptr);
  EXPECT_EQ(buffer.initBuffer(text), ASN1STAT_NOT_SUPPORTED);
  EXPECT_EQ(buffer.initBuffer(wide), ASN1STAT_NOT_SUPPORTED);
  // Init drops the message pointer and clears the error status.
  buffer.Init();
  EXPECT_EQ(buffer.getMsgPtr(), nullptr);
  EXPECT_EQ(buffer.getCtxtPtr()->errInfo.status, 0);

  BareBuffer bare;
  ASN1MemBuf mem = {};
  EXPECT_EQ(bare.initBuffer(mem), ASN1STAT_NOT_SUPPORTED);
  EXPECT_EQ(bare.getMsgPtr(), nullptr);
  EXPECT_EQ(bare.getByteIndex(), 0u);
  testing::internal::CaptureStdout();
  // Without a context there is no status to print, so nothing is written.
  bare.printErrorInfo();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MessageBuffer, PrintErrorInfoUsesTheContextAndReleasesIt) {
  TestBuffer buffer;
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  rtErrSetData(&buffer.getCtxtPtr()->errInfo, ASN1STAT_NO_MEMORY);
  testing::internal::CaptureStdout();
  buffer.PrintErrorInfo();
  buffer.printErrorInfo();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ASN.1 ERROR: Status -12\nASN.1 ERROR: Status -12\n");
  // The count of 2 shows that neither print call kept a reference of its own.
  EXPECT_EQ(buffer.getContext()->getRefCount(), 2u);  // the buffer and this temporary
}

TEST(MessageBuffer, WithoutAContextEveryOperationIsSafe) {
  std::optional<TestBuffer> buffer;
  {
    MallocFailure failure(0);  // the context object cannot be allocated
    // A failed allocation of the context object leaves the buffer without a context instead of
    // throwing; every call below then gives null, 0 or ASN1STAT_NOT_INIT.
    buffer.emplace();
  }
  ASN1MemBuf mem = {};
  EXPECT_TRUE(buffer->getContext().isNull());
  EXPECT_EQ(buffer->getCtxtPtr(), nullptr);
  EXPECT_EQ(buffer->getMsgPtr(), nullptr);
  EXPECT_EQ(buffer->getByteIndex(), 0u);
  EXPECT_EQ(buffer->initBuffer(mem), ASN1STAT_NOT_INIT);
  testing::internal::CaptureStdout();
  buffer->PrintErrorInfo();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // The control object inherits the missing context; its memory calls give null, and Encode still
  // returns 0.
  TestType control(*buffer);
  EXPECT_EQ(control.getCtxtPtr(), nullptr);
  EXPECT_EQ(control.memAlloc(8), nullptr);
  EXPECT_EQ(control.memRealloc(nullptr, 8), nullptr);
  control.memFreePtr(nullptr);
  EXPECT_EQ(control.Encode(), 0);
}

TEST(MessageBuffer, ContextConstructorFailurePassesThroughTheBuffer) {
  // Unlike the case above, a heap that fails inside an allocated context object raises an
  // exception out of the buffer's constructor.
  MallocFailure failure(1);  // the object is allocated, its heap is not
  try {
    TestBuffer buffer;
    FAIL() << "no exception";
  } catch (const ASN1RTLException& e) {
    EXPECT_EQ(e.getStatus(), ASN1STAT_NO_MEMORY);
  }
}

TEST(ControlType, EncodeAndDecodeWorkOnTheMessageBuffer) {
  TestBuffer buffer;
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  TestType control(buffer);
  EXPECT_EQ(control.Encode(), 0);
  EXPECT_EQ(control.Decode(), 0);
  EXPECT_EQ(control.EncodeTo(buffer), 0);
  EXPECT_EQ(control.DecodeFrom(buffer), 0);
  EXPECT_EQ(buffer.getCtxtPtr()->errInfo.status, 0);
}

TEST(ControlType, WithoutAMessageBufferEncodeAndDecodeReportBadParam) {
  TestType control;
  ASSERT_NE(control.getCtxtPtr(), nullptr);
  // Without a message buffer the failure is also recorded in the object's own context.
  EXPECT_EQ(control.Encode(), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(control.Decode(), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(control.getCtxtPtr()->errInfo.status, ASN1STAT_BAD_PARAM);
}

TEST(ControlType, OwnContextGoesWithTheObjectAndCopiesShareIt) {
  TestType* control = new TestType();
  HeapWatch watch(control->getCtxtPtr());
  TestType* copy = new TestType(*control);
  EXPECT_EQ(copy->getCtxtPtr(), control->getCtxtPtr());
  // The copy still holds the shared context, so deleting the original frees nothing.
  delete control;
  EXPECT_TRUE(watch.contextAlive());

  TestType other;
  HeapWatch otherWatch(other.getCtxtPtr());
  // other's own context loses its only holder and goes; other now shares copy's context.
  other = *copy;
  EXPECT_EQ(otherWatch.others(), 0);
  delete copy;
  EXPECT_TRUE(watch.contextAlive());  // still held by other
}

TEST(ControlType, BuiltOnAContextAddsOneReference) {
  ASN1CtxtPtr ctxt(new ASN1Context());
  {
    TestType control(*ctxt);
    // One reference is ctxt's and one the control object's; it goes when the control object leaves
    // scope.
    EXPECT_EQ(ctxt->getRefCount(), 2u);
    EXPECT_EQ(control.getCtxtPtr(), ctxt->GetPtr());
  }
  EXPECT_EQ(ctxt->getRefCount(), 1u);
}

TEST(ControlType, MemReallocKeepsTheContents) {
  TestType control;
  char* p = static_cast<char*>(control.memAlloc(4));
  ASSERT_NE(p, nullptr);
  memcpy(p, "abc", 4);
  // Growing the block from 4 to 64 bytes must carry over "abc" and its terminator.
  p = static_cast<char*>(control.memRealloc(p, 64));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  control.memFreePtr(p);
}

TEST(ControlType, SetMsgBufAllocatesFromTheBuffersHeap) {
  TestBuffer buffer;
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  ASN1CtxtPtr own(new ASN1Context());
  TestType control(*own);
  // setMsgBuf keeps the control object's own context but points that context's valueHeap at the
  // buffer's heap, so later allocations come from there.
  control.setMsgBuf(buffer);
  EXPECT_EQ(control.getCtxtPtr(), own->GetPtr());  // the reference itself is unchanged
  EXPECT_EQ(own->GetPtr()->valueHeap, buffer.getCtxtPtr()->valueHeap);
  EXPECT_EQ(control.Encode(), 0);
  void* value = control.memAlloc(16);
  EXPECT_NE(value, nullptr);
}

// Memory a control object took before it was bound to a message buffer goes back to the heap that
// holds it: neither the buffer's heap is damaged nor a block freed twice (AddressSanitizer).
TEST(ControlType, MemoryTakenBeforeSetMsgBufGoesBackToItsOwnHeap) {
  TestBuffer buffer;
  ASN1CtxtPtr own(new ASN1Context());
  TestType control(*own);
  ASSERT_NE(buffer.getCtxtPtr(), nullptr);
  void* before[3];
  for (void*& p : before) {
    p = control.memAlloc(16);
    ASSERT_NE(p, nullptr);
  }
  control.setMsgBuf(buffer);
  void* after = control.memAlloc(16);
  // before[2] came from the object's own heap, so the realloc and the frees below must go there,
  // not to the buffer's heap.
  char* grown = static_cast<char*>(control.memRealloc(before[2], 64));
  ASSERT_NE(grown, nullptr);
  for (void* p : {before[0], before[1], after, static_cast<void*>(grown)}) control.memFreePtr(p);
  const Asn1HeapRecord* heap = buffer.getCtxtPtr()->valueHeap;
  // HeapLinksConsistent walks the buffer's heap; a block freed into the wrong heap would break its
  // links.
  EXPECT_TRUE(HeapLinksConsistent(heap));
}

TEST(VirtualSlots, OrderIsTheBinaryInterface) {
  // Slots 0 and 1 belong to the virtual destructor.
  EXPECT_EQ(VirtualSlot(&ASN1MessageBufferIF::getContext), 2u);
  EXPECT_EQ(VirtualSlot(&ASN1MessageBufferIF::getCtxtPtr), 3u);
  EXPECT_EQ(VirtualSlot(&ASN1MessageBufferIF::getMsgCopy), 4u);
  EXPECT_EQ(VirtualSlot(&ASN1MessageBufferIF::getMsgPtr), 5u);
  EXPECT_EQ(VirtualSlot(&ASN1MessageBufferIF::init), 6u);
  EXPECT_EQ(VirtualSlot(
                static_cast<int (ASN1MessageBufferIF::*)(char*)>(&ASN1MessageBufferIF::initBuffer)),
            7u);
  EXPECT_EQ(VirtualSlot(static_cast<int (ASN1MessageBufferIF::*)(unsigned short*)>(
                &ASN1MessageBufferIF::initBuffer)),
            8u);
  EXPECT_EQ(VirtualSlot(static_cast<int (ASN1MessageBufferIF::*)(ASN1MemBuf&)>(
                &ASN1MessageBufferIF::initBuffer)),
            9u);
  EXPECT_EQ(VirtualSlot(&ASN1MessageBufferIF::getMsgLen), 10u);
  // ASN1MessageBuffer's override reuses slot 5 instead of adding a new slot.
  EXPECT_EQ(VirtualSlot(&ASN1MessageBuffer::getMsgPtr), 5u);

  // ASN1CType's first own virtual comes right after the two destructor slots.
  EXPECT_EQ(VirtualSlot(&ASN1CType::Encode), 2u);
  EXPECT_EQ(VirtualSlot(&ASN1CType::Decode), 3u);
  EXPECT_EQ(VirtualSlot(&ASN1CType::EncodeTo), 4u);
  EXPECT_EQ(VirtualSlot(&ASN1CType::DecodeFrom), 5u);

  EXPECT_EQ(VirtualSlot(&Asn1ErrorHandler::error), 2u);
  EXPECT_EQ(VirtualSlot(&Asn1NamedEventHandler::startElement), 2u);
  EXPECT_EQ(VirtualSlot(&Asn1NamedEventHandler::openTypeValue), 16u);  // the fifteenth
}

TEST(Layout, FieldsInTheirOrder) {
  // The pointer is one machine word; the reference count lives in the context, not in the pointer.
  EXPECT_EQ(sizeof(ASN1CtxtPtr), sizeof(void*));
  EXPECT_EQ(sizeof(ASN1CType), 3 * sizeof(void*));          // table, context, message buffer
  EXPECT_EQ(sizeof(ASN1MessageBuffer), 3 * sizeof(void*));  // table, context, type (padded)
}

}  // namespace
