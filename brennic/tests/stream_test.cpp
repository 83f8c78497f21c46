// Byte streams: dispatch, direction checks, the byte counter and the buffered write path.
#include <brennic/asn1stream.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

// A scripted device: records every call and answers with the results set by the test.
struct FakeDevice {
  // Each device call in order, with the size given to read and write.
  std::vector<std::string> calls;
  // Only writes whose result is 0 append here, so a failed write leaves no bytes.
  std::string written;
  // Each result is returned unchanged by its function, so a test chooses success, a byte count or
  // a failure.
  int32_t readResult = 0;
  int32_t writeResult = 0;
  int32_t flushResult = 0;
  int32_t closeResult = 0;

  // Open sets devHandle to the fixture's FakeDevice, which is how the static callbacks reach it.
  static FakeDevice* Of(ASN1Stream* s) { return static_cast<FakeDevice*>(s->devHandle); }
  static int32_t Read(ASN1Stream* s, uint8_t*, uint32_t size) {
    Of(s)->calls.push_back("read " + std::to_string(size));
    return Of(s)->readResult;
  }
  static int32_t Write(ASN1Stream* s, const uint8_t* data, uint32_t count) {
    Of(s)->calls.push_back("write " + std::to_string(count));
    if (Of(s)->writeResult == 0) Of(s)->written.append(reinterpret_cast<const char*>(data), count);
    return Of(s)->writeResult;
  }
  static int32_t Flush(ASN1Stream* s) {
    Of(s)->calls.push_back("flush");
    return Of(s)->flushResult;
  }
  static int32_t Close(ASN1Stream* s) {
    Of(s)->calls.push_back("close");
    return Of(s)->closeResult;
  }
};

class StreamTest : public ContextTest {
 protected:
  // Opens the context's stream on the fake device, buffered or not.
  void Open(uint16_t flags, bool buffered = false) {
    // Init must come first because it creates ctxt.stream; the fake functions then replace
    // whatever it installed. A failed ASSERT only leaves this helper, not the test.
    ASSERT_EQ(buffered ? rtStreamBufInit(&ctxt) : rtStreamInit(&ctxt), 0);
    ASSERT_NE(ctxt.stream, nullptr);
    ctxt.stream->read = FakeDevice::Read;
    ctxt.stream->write = FakeDevice::Write;
    ctxt.stream->flush = FakeDevice::Flush;
    ctxt.stream->close = FakeDevice::Close;
    ctxt.stream->devHandle = &dev;
    // OR keeps ASN1STREAM_BUFFERED, which rtStreamBufInit has already set.
    ctxt.stream->flags |= flags;
  }
  // Goes through the buffered write path, not rtStreamWrite.
  int Write(const std::string& s) {
    return rtStreamBufWrite(&ctxt, reinterpret_cast<const uint8_t*>(s.data()),
                            static_cast<uint32_t>(s.size()));
  }
  FakeDevice dev;
};

// The record comes zeroed from the context's value heap, and release hands it back and nulls the
// pointer. A second release with no record still returns 0.
TEST_F(StreamTest, InitGivesAZeroedRecordFromTheValueHeap) {
  ASSERT_EQ(rtStreamInit(&ctxt), 0);
  ASSERT_NE(ctxt.stream, nullptr);
  EXPECT_TRUE(HeapHolds(ctxt.valueHeap, ctxt.stream));
  EXPECT_EQ(ctxt.stream->read, nullptr);
  EXPECT_EQ(ctxt.stream->flags, 0);
  EXPECT_EQ(ctxt.stream->ioBytes, 0u);
  ASN1Stream* record = ctxt.stream;
  EXPECT_EQ(rtStreamRelease(&ctxt), 0);
  EXPECT_EQ(ctxt.stream, nullptr);
  EXPECT_FALSE(HeapHolds(ctxt.valueHeap, record));
  EXPECT_EQ(rtStreamRelease(&ctxt), 0);
}

// The 1024-byte buffer is recorded both in the context (size, bufDynamic 1) and in the stream. The
// flags are BUFFERED from init plus WRITE from Open.
TEST_F(StreamTest, BufInitGivesA1024ByteDynamicBuffer) {
  Open(ASN1STREAM_WRITE, true);
  EXPECT_EQ(ctxt.bufSize, 1024u);
  EXPECT_EQ(ctxt.bufDynamic, 1);
  EXPECT_EQ(ctxt.stream->bufSize, 1024u);
  EXPECT_EQ(ctxt.stream->flags, ASN1STREAM_BUFFERED | ASN1STREAM_WRITE);
}

// Each operation checks the direction flags before reaching the device, then returns the failure
// and records it in errInfo. Flush reports ASN1STAT_BAD_PARAM, while read, write and close report
// ASN1STAT_NOT_INIT.
TEST_F(StreamTest, DirectionAndFunctionChecksReportAndRecord) {
  struct Case {
    const char* name;
    uint16_t flags;
    int (*op)(ASN1CTXT*);
    int expected;
  } cases[] = {
      {"read without the read flag", ASN1STREAM_WRITE,
       [](ASN1CTXT* c) {
         uint8_t b[4];
         return rtStreamRead(c, b, 4);
       },
       ASN1STAT_NOT_INIT},
      {"write without the write flag", ASN1STREAM_READ,
       [](ASN1CTXT* c) { return rtStreamWrite(c, reinterpret_cast<const uint8_t*>("x"), 1); },
       ASN1STAT_NOT_INIT},
      {"flush without the write flag", ASN1STREAM_READ, rtStreamFlush, ASN1STAT_BAD_PARAM},
      {"close when open in no direction", 0, rtStreamClose, ASN1STAT_NOT_INIT},
      {"buffered flush on an unbuffered read stream", ASN1STREAM_READ, rtStreamBufFlush,
       ASN1STAT_BAD_PARAM},
      {"buffered close when open in no direction", 0, rtStreamBufClose, ASN1STAT_NOT_INIT},
  };
  for (const Case& c : cases) {
    // The first stored status wins, so without a reset every later case would see the first case's
    // status.
    rtErrReset(&ctxt.errInfo);
    Open(c.flags);
    EXPECT_EQ(c.op(&ctxt), c.expected) << c.name;
    EXPECT_EQ(ctxt.errInfo.status, c.expected) << c.name;
    // dev.calls is never cleared between cases, so one device call in any case would fail every
    // later one.
    EXPECT_TRUE(dev.calls.empty()) << c.name;
  }
}

// With no stream record, each call still returns its own code, but errInfo keeps the first one,
// ASN1STAT_NOT_INIT, even after later ones return ASN1STAT_BAD_PARAM.
TEST_F(StreamTest, OperationsWithoutARecord) {
  uint8_t b[4];
  EXPECT_EQ(rtStreamRead(&ctxt, b, 4), ASN1STAT_NOT_INIT);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NOT_INIT);
  EXPECT_EQ(rtStreamWrite(&ctxt, b, 4), ASN1STAT_NOT_INIT);
  EXPECT_EQ(rtStreamFlush(&ctxt), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(rtStreamClose(&ctxt), ASN1STAT_NOT_INIT);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), ASN1STAT_NOT_INIT);
  EXPECT_EQ(rtStreamBufFlush(&ctxt), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(rtStreamBufClose(&ctxt), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NOT_INIT) << "the first failure stays";
}

// The counter rises only by successful transfers. Writing 100 adds 100, the write returning -5
// adds nothing, and reads returning 10, 0 and -7 add 10, for 110 in all. Device results are
// returned but not recorded.
TEST_F(StreamTest, ByteCounterFollowsSuccessfulTransfers) {
  Open(ASN1STREAM_READ | ASN1STREAM_WRITE);
  std::vector<uint8_t> data(100, 'd');
  EXPECT_EQ(rtStreamWrite(&ctxt, data.data(), 100), 0);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), 100);
  dev.writeResult = -5;
  EXPECT_EQ(rtStreamWrite(&ctxt, data.data(), 100), -5);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), 100);
  EXPECT_EQ(ctxt.errInfo.status, 0) << "the stream's own results are not recorded";
  dev.readResult = 10;
  EXPECT_EQ(rtStreamRead(&ctxt, data.data(), 50), 10);
  dev.readResult = 0;
  EXPECT_EQ(rtStreamRead(&ctxt, data.data(), 50), 0);
  dev.readResult = -7;
  EXPECT_EQ(rtStreamRead(&ctxt, data.data(), 50), -7);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), 110);
}

// On a writable stream, close calls the device flush first. A failed flush (-9) is returned before
// the device close is reached and leaves the flags set. A failed device close (-3) is returned,
// but the flags are cleared anyway, so the third close finds nothing open.
TEST_F(StreamTest, CloseFlushesAWritableStreamFirst) {
  Open(ASN1STREAM_WRITE);
  dev.flushResult = -9;
  EXPECT_EQ(rtStreamClose(&ctxt), -9);
  EXPECT_EQ(ctxt.stream->flags, ASN1STREAM_WRITE) << "a failed flush leaves it open";
  dev.flushResult = 0;
  dev.closeResult = -3;
  EXPECT_EQ(rtStreamClose(&ctxt), -3);
  EXPECT_EQ(ctxt.stream->flags, 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"flush", "flush", "close"}));
  EXPECT_EQ(rtStreamClose(&ctxt), ASN1STAT_NOT_INIT) << "closed already";
}

// With no write flag, close skips the flush.
TEST_F(StreamTest, CloseOfAReadStreamDoesNotFlush) {
  Open(ASN1STREAM_READ);
  EXPECT_EQ(rtStreamClose(&ctxt), 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"close"}));
  EXPECT_EQ(ctxt.stream->flags, 0);
}

// 1000 bytes fit in the 1024-byte buffer, so nothing is passed. Adding 100 would make 1100, so the
// buffered 1000 go in one write and the 100 start the buffer again. Only the 1000 are counted; the
// flush's write of 100 is not.
TEST_F(StreamTest, BufferedWritesCollectAndPassInOneCall) {
  Open(ASN1STREAM_WRITE, true);
  EXPECT_EQ(Write(std::string(1000, 'a')), 0);
  EXPECT_TRUE(dev.calls.empty());
  EXPECT_EQ(Write(std::string(100, 'b')), 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"write 1000"}));
  EXPECT_EQ(ctxt.byteIndex, 100u);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), 1000);

  dev.calls.clear();
  EXPECT_EQ(rtStreamBufFlush(&ctxt), 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"write 100", "flush"}));
  EXPECT_EQ(ctxt.byteIndex, 0u);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), 1000) << "the flush path does not count";
  EXPECT_EQ(dev.written, std::string(1000, 'a') + std::string(100, 'b'));
}

// A write at least as large as the buffer goes straight to the device. The 2000-byte write first
// passes the 2 buffered bytes, which is why "write 2" appears only then.
TEST_F(StreamTest, LargeBufferedWritesGoStraightThrough) {
  Open(ASN1STREAM_WRITE, true);
  EXPECT_EQ(Write(std::string(1024, 'x')), 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"write 1024"}));
  EXPECT_EQ(ctxt.byteIndex, 0u);
  EXPECT_EQ(Write("ab"), 0);
  EXPECT_EQ(Write(std::string(2000, 'y')), 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"write 1024", "write 2", "write 2000"}));
}

// Unlike the unbuffered path, buffered failures are recorded. With 3 bytes buffered, 1022 more
// would make 1025, so the 3 are passed first; that write fails, and byteIndex stays 3 so the bytes
// are not lost. Flush and close keep them too, and close succeeds only once the write succeeds.
TEST_F(StreamTest, BufferedFailuresAreRecorded) {
  Open(ASN1STREAM_WRITE, true);
  dev.writeResult = -6;
  EXPECT_EQ(Write(std::string(2000, 'z')), -6);
  EXPECT_EQ(ctxt.errInfo.status, -6);
  dev.writeResult = 0;
  ASSERT_EQ(Write("abc"), 0);
  dev.writeResult = -5;
  // Reset so the next failure can be stored over the -6.
  rtErrReset(&ctxt.errInfo);
  EXPECT_EQ(Write(std::string(1022, 'w')), -5) << "passing the buffered bytes fails";
  EXPECT_EQ(ctxt.errInfo.status, -5);
  EXPECT_EQ(ctxt.byteIndex, 3u);
  dev.writeResult = -4;
  rtErrReset(&ctxt.errInfo);
  EXPECT_EQ(rtStreamBufFlush(&ctxt), -4);
  EXPECT_EQ(ctxt.errInfo.status, -4);
  EXPECT_EQ(ctxt.byteIndex, 3u) << "kept for a later attempt";
  rtErrReset(&ctxt.errInfo);
  EXPECT_EQ(rtStreamBufClose(&ctxt), -4);
  EXPECT_NE(ctxt.stream->flags, 0) << "still open";
  dev.writeResult = 0;
  EXPECT_EQ(rtStreamBufClose(&ctxt), 0);
  EXPECT_EQ(dev.calls.back(), "close");
  EXPECT_EQ(ctxt.stream->flags, 0);
}

// With byteIndex 0 there is nothing to write, so only the device flush is called.
TEST_F(StreamTest, BufferedFlushOfAnEmptyBufferOnlyFlushes) {
  Open(ASN1STREAM_WRITE, true);
  EXPECT_EQ(rtStreamBufFlush(&ctxt), 0);
  EXPECT_EQ(dev.calls, (std::vector<std::string>{"flush"}));
}

// Buffered bytes with no write function give ASN1STAT_NOT_INIT, and it is recorded.
TEST_F(StreamTest, BufferedFlushWithoutWriteFunction) {
  Open(ASN1STREAM_WRITE, true);
  ASSERT_EQ(Write("abc"), 0);
  ctxt.stream->write = nullptr;
  EXPECT_EQ(rtStreamBufFlush(&ctxt), ASN1STAT_NOT_INIT);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NOT_INIT);
}

TEST_F(StreamTest, WithoutMemoryTheContextHasNoRecord) {
  {
    MallocFailure fail(0);
    // Under this failure, rtStreamInit still returns 0 but leaves ctxt.stream null, so later calls
    // report ASN1STAT_NOT_INIT.
    EXPECT_EQ(rtStreamInit(&ctxt), 0);
  }
  EXPECT_EQ(ctxt.stream, nullptr);
  EXPECT_EQ(rtStreamGetIOBytes(&ctxt), ASN1STAT_NOT_INIT);
  // GetIOBytes may have stored a status, so reset to let the check below see rtStreamBufInit's own
  // result.
  rtErrReset(&ctxt.errInfo);
  {
    MallocFailure fail(0);
    EXPECT_EQ(rtStreamBufInit(&ctxt), ASN1STAT_NO_MEMORY);
  }
  EXPECT_EQ(ctxt.stream, nullptr);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_NO_MEMORY);
  rtErrReset(&ctxt.errInfo);
  {
    MallocFailure fail(1);  // the record, then not the buffer
    EXPECT_EQ(rtStreamBufInit(&ctxt), ASN1STAT_NO_MEMORY);
  }
  ASSERT_NE(ctxt.stream, nullptr);
  // The record exists but its flags stay 0, so the stream is open in no direction.
  EXPECT_EQ(ctxt.stream->flags, 0);
}

}  // namespace
