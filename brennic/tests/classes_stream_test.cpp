// Stream classes: statuses thrown as OSCStreamException, shared stream records, buffering.
#include <brennic/oscstream.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "support/class_fixtures.h"
#include "support/failing_malloc.h"

namespace {

// A scripted device behind a stream record: reads give the scripted results, writes collect.
struct Device {
  // Each read takes the next scripted result; once the queue is empty, a read gives 0.
  std::deque<int> reads;
  std::string written;
  // flush and close return these, and the counters record how many times each was called.
  int flushResult = 0;
  int closeResult = 0;
  int flushes = 0;
  int closes = 0;
};

// Attach stored the Device in devHandle, so every callback finds its script through the stream
// record.
Device* DeviceOf(ASN1Stream* s) { return static_cast<Device*>(s->devHandle); }

// Returns the scripted n as it is: a positive n fills min(n, size) bytes with 'r', and a negative
// n comes back as a failure status, as -5 does below.
int32_t DeviceRead(ASN1Stream* s, uint8_t* buffer, uint32_t size) {
  Device* d = DeviceOf(s);
  int n = d->reads.empty() ? 0 : d->reads.front();
  if (!d->reads.empty()) d->reads.pop_front();
  if (n > 0) memset(buffer, 'r', static_cast<uint32_t>(n) < size ? n : size);
  return n;
}

// Every write succeeds and appends to written, so tests can see what reached the device and when.
int32_t DeviceWrite(ASN1Stream* s, const uint8_t* data, uint32_t count) {
  DeviceOf(s)->written.append(reinterpret_cast<const char*>(data), count);
  return 0;
}

int32_t DeviceFlush(ASN1Stream* s) {
  DeviceOf(s)->flushes++;
  return DeviceOf(s)->flushResult;
}

int32_t DeviceClose(ASN1Stream* s) {
  DeviceOf(s)->closes++;
  return DeviceOf(s)->closeResult;
}

// Plugs the device into the stream record of the stream's context and adds the direction flag.
// This assumes the stream already has a record.
void Attach(OSCStream& stream, Device& device, uint16_t direction) {
  ASN1Stream* s = stream.getCtxtPtr()->stream;
  s->devHandle = &device;
  s->read = DeviceRead;
  s->write = DeviceWrite;
  s->flush = DeviceFlush;
  s->close = DeviceClose;
  s->flags |= direction;
}

// What an opener does: derive and fill in the record.
class DeviceInputStream : public OSCInputStream {
 public:
  // The device is attached after the base constructor has set up the context and its stream
  // record.
  explicit DeviceInputStream(Device& device) { Attach(*this, device, ASN1STREAM_READ); }
};

// Nothing is attached, so reads find no device and fail with ASN1STAT_NOT_INIT.
class UnopenedInputStream : public OSCInputStream {};

class DeviceSocketStream : public OSCSocketInputStream {
 public:
  DeviceSocketStream(Device& device, uint64_t socket) : OSCSocketInputStream(OSCSocket(socket, 7)) {
    Attach(*this, device, ASN1STREAM_READ);
  }
};

// Returns the status of an OSCStreamException thrown by f, or 0 when nothing is thrown.
template <class F>
int ThrownStatus(F f) {
  try {
    f();
  } catch (const OSCStreamException& e) {
    return e.getStatus();
  }
  return 0;
}

TEST(InputStream, ReadGivesTheCountAndMovesThePosition) {
  Device device;
  // The first read delivers 10 bytes and moves the position to 10. The second delivers 0, which
  // neither throws nor moves it.
  device.reads = {10, 0};
  DeviceInputStream in(device);
  unsigned char buffer[16] = {};
  EXPECT_EQ(in.currentPos(), 0u);
  EXPECT_EQ(in.read(buffer, sizeof buffer), 10u);
  EXPECT_EQ(buffer[9], 'r');
  EXPECT_EQ(in.currentPos(), 10u);
  EXPECT_EQ(in.read(buffer, sizeof buffer), 0u);  // nothing delivered is not a failure
  EXPECT_EQ(in.currentPos(), 10u);
}

TEST(InputStream, ReadFailuresAreThrownWithTheirStatus) {
  unsigned char buffer[4];
  UnopenedInputStream unopened;
  EXPECT_EQ(ThrownStatus([&] { unopened.read(buffer, 4); }), ASN1STAT_NOT_INIT);

  Device device;
  device.reads = {-5};
  DeviceInputStream in(device);
  EXPECT_EQ(ThrownStatus([&] { in.read(buffer, 4); }), -5);
  // A null buffer fails with ASN1STAT_BAD_PARAM. Neither failure moves the position.
  EXPECT_EQ(ThrownStatus([&] { in.read(nullptr, 4); }), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(in.currentPos(), 0u);

  // A handler for the library's base exception catches them as well.
  try {
    unopened.read(buffer, 4);
    FAIL();
  } catch (const ASN1RTLException& e) {
    EXPECT_EQ(e.getStatus(), ASN1STAT_NOT_INIT);
  }
}

TEST(InputStream, CopiesShareOneRecordAndDestroyingOneClosesIt) {
  Device device;
  device.reads = {3};
  DeviceInputStream in(device);
  HeapWatch watch(in.getCtxtPtr());
  {
    // The copy shares one record, so a read through it moves the position seen through in.
    DeviceInputStream copy(in);
    EXPECT_EQ(copy.getCtxtPtr(), in.getCtxtPtr());
    EXPECT_EQ(in.getContext()->getRefCount(), 3u);  // in, copy and the temporary
    unsigned char buffer[4];
    copy.read(buffer, 4);
    EXPECT_EQ(in.currentPos(), 3u);
  }
  // Destroying the copy closed the device even though in still refers to the context. The context
  // itself stays alive, but a second close through in fails with ASN1STAT_NOT_INIT.
  EXPECT_EQ(device.closes, 1);
  EXPECT_TRUE(watch.contextAlive());
  EXPECT_EQ(ThrownStatus([&] { in.close(); }), ASN1STAT_NOT_INIT);

  Device other;
  DeviceInputStream assigned(other);
  HeapWatch otherWatch(assigned.getCtxtPtr());
  assigned = in;  // it held the last reference: its stream is closed, its context released
  EXPECT_EQ(other.closes, 1);
  EXPECT_EQ(otherWatch.others(), 0);
  EXPECT_EQ(assigned.getCtxtPtr(), in.getCtxtPtr());
}

TEST(Stream, AssignmentFlushesAndClosesTheStreamItLetsGo) {
  Device device;
  OSCStream out(1);
  Attach(out, device, ASN1STREAM_WRITE);
  ASSERT_EQ(rtStreamBufWrite(out.getCtxtPtr(), reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  {
    OSCStream sharer(out);
    // out lets go of the buffered stream, but sharer keeps it open.
    out = OSCStream(0);  // sharer still holds it: nothing is closed yet
    EXPECT_EQ(device.closes, 0);
    OSCStream other(0);
    // Dropping the last reference flushes the buffered "abc" to the device before closing it once.
    sharer = other;  // the last reference goes: the buffered bytes are written first
  }
  EXPECT_EQ(device.written, "abc");
  EXPECT_EQ(device.closes, 1);
}

TEST(InputStream, DestructorIgnoresAFailingCloseAndFreesTheContext) {
  Device device;
  device.closeResult = -9;
  HeapWatch* watch;
  {
    DeviceInputStream in(device);
    watch = new HeapWatch(in.getCtxtPtr());
    // The close fails with -9, but the device's close was still called once.
    EXPECT_EQ(ThrownStatus([&] { in.close(); }), -9);
  }  // closing again reports ASN1STAT_NOT_INIT, which the destructor ignores
  EXPECT_EQ(device.closes, 1);
  // The context was freed despite the failed close.
  EXPECT_EQ(watch->others(), 0);
  delete watch;
}

TEST(Stream, BufferedStreamWritesThroughA1024ByteBuffer) {
  Device device;
  // Passing 1 makes the stream buffered, with a 1024-byte dynamic buffer.
  OSCStream out(1);
  ASN1CTXT* pctxt = out.getCtxtPtr();
  EXPECT_EQ(out.isBuffered(), 1);
  EXPECT_EQ(pctxt->bufSize, 1024u);
  EXPECT_EQ(pctxt->bufDynamic, 1);
  EXPECT_TRUE(pctxt->stream->flags & ASN1STREAM_BUFFERED);

  Attach(out, device, ASN1STREAM_WRITE);
  // Bytes stay in the buffer until flush, which writes them and calls the device's flush once.
  ASSERT_EQ(rtStreamBufWrite(pctxt, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  EXPECT_EQ(device.written, "");
  EXPECT_EQ(out.flush(), 0);
  EXPECT_EQ(device.written, "abc");
  EXPECT_EQ(device.flushes, 1);
  ASSERT_EQ(rtStreamBufWrite(pctxt, reinterpret_cast<const uint8_t*>("de"), 2), 0);
  // close writes out "de", still in the buffer, before closing.
  EXPECT_EQ(out.close(), 0);
  EXPECT_EQ(device.written, "abcde");
  EXPECT_EQ(device.closes, 1);
}

TEST(Stream, UnbufferedFlushAndCloseFailuresAreThrown) {
  // The default stream is unbuffered: it has a record but no buffer, and flush fails because it
  // was not opened for writing.
  OSCStream readOnly;
  EXPECT_EQ(readOnly.isBuffered(), 0);
  EXPECT_NE(readOnly.getCtxtPtr()->stream, nullptr);
  EXPECT_EQ(readOnly.getCtxtPtr()->bufData, nullptr);
  EXPECT_EQ(ThrownStatus([&] { readOnly.flush(); }), ASN1STAT_BAD_PARAM);  // not writable

  Device device;
  device.flushResult = -7;
  OSCStream out(0);
  Attach(out, device, ASN1STREAM_WRITE);
  EXPECT_EQ(ThrownStatus([&] { out.flush(); }), -7);
  // A failing flush makes close throw the same status without closing, so a later close that
  // flushes successfully closes the device once.
  EXPECT_EQ(ThrownStatus([&] { out.close(); }), -7);  // the flush failed: still open
  EXPECT_EQ(device.closes, 0);
  device.flushResult = 0;
  EXPECT_EQ(out.close(), 0);
  EXPECT_EQ(device.closes, 1);
}

TEST(Stream, EveryAllocationFailureOfConstructionThrowsNoMemory) {
  for (unsigned char buffered = 0; buffered <= 1; ++buffered) {
    int failures = 0;
    // skip lets that many allocations succeed before one fails. Each failing run must throw
    // ASN1STAT_NO_MEMORY, and the first run that builds the stream ends the loop.
    for (int skip = 0; skip < 20; ++skip) {
      MallocFailure failure(skip);
      try {
        OSCStream stream(buffered);
        break;  // nothing left to fail
      } catch (const OSCStreamException& e) {
        EXPECT_EQ(e.getStatus(), ASN1STAT_NO_MEMORY) << "allocation " << skip;
        failures++;
      }
    }
    // The context object, its heap, the stream record (and the buffer when buffered).
    EXPECT_EQ(failures, buffered ? 4 : 3);
  }
}

TEST(SocketStream, CopiesCarryTheSocketAndShareTheStream) {
  Device device;
  DeviceSocketStream in(device, 42);
  // The copy takes the socket and its extra value from in, and shares in's context.
  OSCSocketInputStream copy(in);
  EXPECT_EQ(copy.getSocket().getSocket(), 42u);
  EXPECT_EQ(copy.getSocket().getExtra(), 7u);
  EXPECT_EQ(copy.getCtxtPtr(), in.getCtxtPtr());

  Device other;
  DeviceSocketStream assigned(other, 5);
  // Assignment replaces the socket along with the shared stream.
  assigned = in;
  EXPECT_EQ(assigned.getSocket().getSocket(), 42u);

  OSCSocket a(1, 2), b;
  b = a;
  EXPECT_EQ(b.getSocket(), 1u);
  EXPECT_EQ(b.getExtra(), 2u);
}

TEST(VirtualSlots, StreamOrderIsTheBinaryInterface) {
  // Checks the slot each virtual function occupies, and that the socket stream adds exactly two
  // 64-bit fields to the input stream.
  EXPECT_EQ(VirtualSlot(&OSCStream::close), 2u);
  EXPECT_EQ(VirtualSlot(&OSCStream::flush), 3u);
  EXPECT_EQ(VirtualSlot(&OSCInputStream::currentPos), 4u);
  EXPECT_EQ(VirtualSlot(&OSCInputStream::read), 5u);
  EXPECT_EQ(sizeof(OSCSocketInputStream), sizeof(OSCInputStream) + 2 * sizeof(uint64_t));
}

}  // namespace
