// Value copies, and room in the message buffer.
#include <brennic/asn1copy.h>
#include <brennic/asn1stream.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

using CopyTest = ContextTest;

TEST_F(CopyTest, FixedArrayCopies) {
  const uint8_t src[3] = {0xAB, 0xCD, 0xEF};
  uint8_t dst[3] = {0, 0, 0x11};
  uint32_t count = 99;
  // Nine bits take two bytes, so only dst[0] and dst[1] change and the 0x11 sentinel in dst[2]
  // survives; fixed-size copies need no context, hence the null first argument.
  EXPECT_EQ(rtCopyBitStr(nullptr, 9, src, &count, dst), 1);
  EXPECT_EQ(count, 9u);
  EXPECT_EQ(dst[0], 0xAB);
  EXPECT_EQ(dst[1], 0xCD);
  EXPECT_EQ(dst[2], 0x11) << "9 bits are 2 bytes";
  // A zero length returns 0, the same as the null-argument calls at the end, yet count is still
  // overwritten with 0.
  EXPECT_EQ(rtCopyBitStr(nullptr, 0, src, &count, dst), 0);
  EXPECT_EQ(count, 0u) << "the zero count is stored";
  EXPECT_EQ(rtCopyOctStr(nullptr, 3, src, &count, dst), 1);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(dst[2], 0xEF);
  EXPECT_EQ(rtCopyOctStr(nullptr, 0, src, &count, dst), 0);
  EXPECT_EQ(count, 0u);
  // Each null among source, count pointer and destination gives 0.
  EXPECT_EQ(rtCopyOctStr(nullptr, 3, nullptr, &count, dst), 0);
  EXPECT_EQ(rtCopyBitStr(nullptr, 3, src, nullptr, dst), 0);
  EXPECT_EQ(rtCopyBitStr(nullptr, 3, src, &count, nullptr), 0);
}

TEST_F(CopyTest, DynamicValuesGetTheirOwnBytes) {
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  ASN1DynOctStr os = {5, bytes}, osCopy = {};
  // The copy's bytes come from the context's value heap, not from the source array.
  ASSERT_EQ(rtCopyDynOctStr(&ctxt, &os, &osCopy), 1);
  EXPECT_EQ(osCopy.length, 5u);
  EXPECT_NE(osCopy.data, bytes);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, osCopy.data));
  EXPECT_EQ(std::memcmp(osCopy.data, bytes, 5), 0);

  // Twelve bits occupy two bytes, so only those two are compared.
  ASN1DynBitStr bs = {12, bytes}, bsCopy = {};
  ASSERT_EQ(rtCopyDynBitStr(&ctxt, &bs, &bsCopy), 1);
  EXPECT_EQ(bsCopy.bitLength, 12u);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, bsCopy.data));
  EXPECT_EQ(std::memcmp(bsCopy.data, bytes, 2), 0);

  ASN1OpenType ot = {3, bytes}, otCopy = {};
  ASSERT_EQ(rtCopyOpenType(&ctxt, &ot, &otCopy), 1);
  EXPECT_EQ(otCopy.length, 3u);
  EXPECT_EQ(std::memcmp(otCopy.data, bytes, 3), 0);

  // Blocks counted before the empty copy show that a zero-length value allocates nothing.
  size_t blocks = HeapBlocks(ctxt.valueHeap);
  // The destination starts with a stale length of 7 and a real pointer, so the checks below prove
  // both are reset to 0 and null.
  ASN1DynOctStr empty = {0, bytes}, emptyCopy = {7, bytes};
  ASSERT_EQ(rtCopyDynOctStr(&ctxt, &empty, &emptyCopy), 1);
  EXPECT_EQ(emptyCopy.length, 0u);
  EXPECT_EQ(emptyCopy.data, nullptr);
  EXPECT_EQ(HeapBlocks(ctxt.valueHeap), blocks);
  EXPECT_EQ(rtCopyDynOctStr(&ctxt, nullptr, &emptyCopy), 0);
  EXPECT_EQ(rtCopyDynOctStr(nullptr, &os, &osCopy), 0) << "needs a heap";
}

TEST_F(CopyTest, CharacterStrings) {
  char* text = nullptr;
  // An empty string still gets a heap block of its own, holding only the terminator, so the result
  // is not null.
  ASSERT_EQ(rtCopyCharStr(&ctxt, "", &text), 1);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, text));
  EXPECT_STREQ(text, "");
  ASSERT_EQ(rtCopyCharStr(&ctxt, "hello", &text), 1);
  EXPECT_STREQ(text, "hello");

  // 0xFFFF is included to show the units are copied as raw values; memcmp over sizeof units
  // compares every unit.
  ASN1WCHAR units[3] = {0x41, 0x20AC, 0xFFFF};
  Asn116BitCharString bmp = {3, units}, bmpCopy = {};
  ASSERT_EQ(rtCopy16BitCharStr(&ctxt, &bmp, &bmpCopy), 1);
  EXPECT_EQ(bmpCopy.charCount, 3u);
  EXPECT_NE(bmpCopy.data, units);
  EXPECT_EQ(std::memcmp(bmpCopy.data, units, sizeof units), 0);

  uint32_t wide[2] = {0x1F600, 0x10FFFF};
  Asn132BitCharString ucs = {2, wide}, ucsCopy = {};
  ASSERT_EQ(rtCopy32BitCharStr(&ctxt, &ucs, &ucsCopy), 1);
  EXPECT_EQ(ucsCopy.data[1], 0x10FFFFu);

  Asn132BitCharString none = {0, wide};
  // A zero count leaves count 0 and data null, as with the empty octet string, overwriting the
  // earlier copy's fields.
  ASSERT_EQ(rtCopy32BitCharStr(&ctxt, &none, &ucsCopy), 1);
  EXPECT_EQ(ucsCopy.charCount, 0u);
  EXPECT_EQ(ucsCopy.data, nullptr);
}

TEST_F(CopyTest, ObjectIdentifiers) {
  ASN1OBJID src = {}, dst = {};
  src.count = 4;
  const uint32_t arcs[4] = {1, 2, 840, 113549};
  std::memcpy(src.arcs, arcs, sizeof arcs);
  // Sentinel just past the four arcs to be copied.
  dst.arcs[4] = 77;
  ASSERT_EQ(rtCopyOID(nullptr, &src, &dst), 1);
  EXPECT_EQ(dst.count, 4u);
  EXPECT_EQ(dst.arcs[3], 113549u);
  EXPECT_EQ(dst.arcs[4], 77u) << "only count arcs are copied";
  src.count = 0;
  ASSERT_EQ(rtCopyOID(nullptr, &src, &dst), 1);
  EXPECT_EQ(dst.count, 0u);
  // A count beyond the record's capacity would read and write past both arrays.
  src.count = ASN1OBJID_MAXARCS + 1;
  EXPECT_EQ(rtCopyOID(nullptr, &src, &dst), 0);
  // dst keeps the 0 count from the previous copy, so the rejected record wrote nothing.
  EXPECT_EQ(dst.count, 0u);
}

TEST_F(CopyTest, OpenTypeListSkipsNullElements) {
  const uint8_t a[2] = {'a', 'A'}, b[1] = {'b'};
  ASN1OpenType va = {2, a}, vb = {1, b};
  // The middle element is null; the copy drops it, so three sources give two copies.
  _Asn1RTDList src, dst;
  rtDListInit(&src);
  rtDListAppend(&ctxt, &src, &va);
  rtDListAppend(&ctxt, &src, nullptr);
  rtDListAppend(&ctxt, &src, &vb);
  rtDListInit(&dst);
  ASSERT_EQ(rtCopyOpenTypeExt(&ctxt, &src, &dst), 1);
  ASSERT_EQ(dst.count, 2u);
  const ASN1OpenType* ca = static_cast<const ASN1OpenType*>(dst.head->data);
  const ASN1OpenType* cb = static_cast<const ASN1OpenType*>(dst.tail->data);
  // Deep copy: both the record and its bytes are new.
  EXPECT_NE(ca, &va);
  EXPECT_EQ(ca->length, 2u);
  EXPECT_NE(ca->data, a);
  EXPECT_EQ(std::memcmp(ca->data, a, 2), 0);
  EXPECT_EQ(cb->length, 1u);
  EXPECT_EQ(cb->data[0], 'b');

  ASSERT_EQ(rtCopyOpenTypeExt(&ctxt, &dst, &dst), 1) << "copying a list onto itself";
  // Two, not four: the destination's existing elements are not kept beside the new ones, and the
  // head now holds a fresh record.
  EXPECT_EQ(dst.count, 2u);
  EXPECT_NE(dst.head->data, static_cast<const void*>(ca));
}

TEST_F(CopyTest, AllocationFailuresGiveZero) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  ASN1DynOctStr os = {4, bytes}, osCopy = {};
  // A non-null sentinel, so the check after the block shows that the failed copy writes null into
  // text.
  char* text = reinterpret_cast<char*>(1);
  ASN1WCHAR units[1] = {0x41};
  Asn116BitCharString bmp = {1, units}, bmpCopy = {};
  {
    MallocFailure fail(0, -1);
    EXPECT_EQ(rtCopyDynOctStr(&ctxt, &os, &osCopy), 0);
    EXPECT_EQ(rtCopyCharStr(&ctxt, "x", &text), 0);
    EXPECT_EQ(rtCopy16BitCharStr(&ctxt, &bmp, &bmpCopy), 0);
  }
  EXPECT_EQ(osCopy.length, 0u) << "destination untouched";
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(bmpCopy.data, nullptr);

  // The second element's copy fails: the first stays in the destination.
  ASN1OpenType va = {2, bytes}, vb = {2, bytes};
  _Asn1RTDList src, dst;
  rtDListInit(&src);
  rtDListAppend(&ctxt, &src, &va);
  rtDListAppend(&ctxt, &src, &vb);
  rtDListInit(&dst);
  {
    MallocFailure fail(4);  // record, bytes and node of the first; then the second record
    EXPECT_EQ(rtCopyOpenTypeExt(&ctxt, &src, &dst), 0);
  }
  // The partial copy is kept, and the failure leaves the context's error status at 0.
  EXPECT_EQ(dst.count, 1u);
  EXPECT_EQ(ctxt.errInfo.status, 0);
}

class MessageBufferTest : public ContextTest {
 protected:
  // Sends the string's bytes, without a terminator, to the context buffer and returns the write's
  // status.
  int Write(const std::string& s) {
    return rtWriteBytes(&ctxt, reinterpret_cast<const uint8_t*>(s.data()),
                        static_cast<uint32_t>(s.size()));
  }
};

TEST_F(MessageBufferTest, DynamicBufferGrowsByAtLeast16K) {
  struct Case {
    uint32_t request, expectedSize;
  } cases[] = {{1000, 32768}, {20000, 36384}, {384, 16384}};
  // The fresh dynamic buffer holds 16384 bytes, 16000 of them in use. 1000 more need 17000, so it
  // grows by the 16384 minimum to 32768; 20000 more need 36000, so it grows by the request itself
  // to 36384; 384 more fit exactly in 16384, so nothing grows.
  for (const Case& c : cases) {
    ASSERT_EQ(rtInitContextBuffer(&ctxt, nullptr, 0), 0);
    for (uint32_t i = 0; i < 16000; i++) ctxt.bufData[i] = static_cast<uint8_t>(i);
    ctxt.byteIndex = 16000;
    ASSERT_EQ(rtCheckBuffer(&ctxt, c.request), 0) << c.request;
    EXPECT_EQ(ctxt.bufSize, c.expectedSize) << c.request;
    bool kept = true;
    for (uint32_t i = 0; i < 16000; i++) kept = kept && ctxt.bufData[i] == static_cast<uint8_t>(i);
    EXPECT_TRUE(kept) << c.request;
    EXPECT_EQ(ctxt.byteIndex, 16000u);
  }
}

TEST_F(MessageBufferTest, CallersBufferOverflows) {
  uint8_t own[4];
  // A caller-supplied buffer is used as given and does not grow.
  ASSERT_EQ(rtInitContextBuffer(&ctxt, own, sizeof own), 0);
  EXPECT_EQ(Write("abcd"), 0);
  // A zero-byte request on a full buffer is still in bounds.
  EXPECT_EQ(rtCheckBuffer(&ctxt, 0), 0);
  EXPECT_EQ(Write("e"), ASN1STAT_BUF_OVERFLOW);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_BUF_OVERFLOW);
  EXPECT_EQ(ctxt.byteIndex, 4u);
  EXPECT_EQ(rtWriteBytes(&ctxt, nullptr, 0), 0) << "nothing to write on a full buffer";
  EXPECT_EQ(ctxt.byteIndex, 4u);
}

TEST_F(MessageBufferTest, WritesAppendAndGrow) {
  ASSERT_EQ(rtInitContextBuffer(&ctxt, nullptr, 2), 0);
  // Initial size 2: the seven-byte write forces one growth by the 16384 minimum to 16386, which
  // the second write then fits into.
  EXPECT_EQ(Write("hello, "), 0);
  EXPECT_EQ(Write("world"), 0);
  EXPECT_EQ(ctxt.byteIndex, 12u);
  EXPECT_EQ(std::memcmp(ctxt.bufData, "hello, world", 12), 0);
  EXPECT_EQ(ctxt.bufSize, 2u + 16384u);
  // A null source with a nonzero count is a parameter error.
  EXPECT_EQ(rtWriteBytes(&ctxt, nullptr, 3), ASN1STAT_BAD_PARAM);
}

TEST_F(MessageBufferTest, SizesBeyondTheHeapLimitOverflow) {
  ASSERT_EQ(rtInitContextBuffer(&ctxt, nullptr, 0), 0);
  ctxt.byteIndex = 10;
  // 10 + 0xFFFFFFF0 is 0xFFFFFFFA bytes, beyond the heap limit, so the check reports overflow and
  // the size stays 16384.
  EXPECT_EQ(rtCheckBuffer(&ctxt, 0xFFFFFFF0u), ASN1STAT_BUF_OVERFLOW);
  EXPECT_EQ(ctxt.bufSize, 16384u);
}

// A failed growth keeps the old buffer and size (never a null buffer beside an enlarged size),
// and records -12; writes after it stay inside the old buffer.
TEST_F(MessageBufferTest, FailedGrowthKeepsTheOldBuffer) {
  ASSERT_EQ(rtInitContextBuffer(&ctxt, nullptr, 8), 0);
  ASSERT_EQ(Write("abcdef"), 0);
  uint8_t* old = ctxt.bufData;
  {
    MallocFailure fail(0);
    EXPECT_EQ(rtCheckBuffer(&ctxt, 100), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(ctxt.bufData, old);
  EXPECT_EQ(ctxt.bufSize, 8u);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NO_MEMORY);
  // "gh" fills the last two of the eight bytes, so no growth is attempted.
  EXPECT_EQ(Write("gh"), 0);
  {
    MallocFailure fail(0);
    EXPECT_EQ(Write("i"), ASN1STAT_NO_MEMORY);
  }
  // The failed write of "i" added nothing.
  EXPECT_EQ(ctxt.byteIndex, 8u);
  EXPECT_EQ(std::memcmp(ctxt.bufData, "abcdefgh", 8), 0);
}

// With a stream attached, a full buffer is flushed to the stream instead of growing.
TEST_F(MessageBufferTest, StreamTakesTheBufferedBytes) {
  struct Sink {
    // Appends each flushed chunk to the std::string held in devHandle and reports success.
    static int32_t Write(ASN1Stream* s, const uint8_t* data, uint32_t count) {
      static_cast<std::string*>(s->devHandle)->append(reinterpret_cast<const char*>(data), count);
      return 0;
    }
  };
  std::string out;
  // The stream-backed buffer starts at 1024 bytes.
  ASSERT_EQ(rtStreamBufInit(&ctxt), 0);
  ctxt.stream->write = Sink::Write;
  ctxt.stream->devHandle = &out;
  ctxt.stream->flags |= ASN1STREAM_WRITE;
  ASSERT_EQ(Write(std::string(1000, 'a')), 0);
  ctxt.byteIndex = 1000;
  // 1000 bytes used plus 100 requested exceeds 1024, so the 1000 buffered bytes go to the sink and
  // the index returns to 0.
  ASSERT_EQ(rtCheckBuffer(&ctxt, 100), 0);
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_EQ(ctxt.byteIndex, 0u);
  EXPECT_EQ(ctxt.bufSize, 1024u) << "flushed, not grown";
}

}  // namespace
