/* A byte stream: the library calls the opener's functions; this opener writes into memory. */
#include <brennic/brennic.h>
#include <stdio.h>
#include <string.h>

typedef struct Sink {
  uint8_t bytes[64];
  uint32_t length;
  int writes;
} Sink;

static int32_t sink_write(ASN1Stream* stream, const uint8_t* data, uint32_t count) {
  Sink* sink = stream->devHandle;
  if (count > sizeof sink->bytes - sink->length) return ASN1STAT_BUF_OVERFLOW;
  memcpy(sink->bytes + sink->length, data, count);
  sink->length += count;
  sink->writes++;
  return 0;
}

static int32_t sink_close(ASN1Stream* stream) {
  (void)stream;
  return 0;
}

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  /* A buffered stream: writes collect in the context's message buffer. */
  Sink sink = {{0}, 0, 0};
  int stat = rtStreamBufInit(&ctxt);
  if (stat != 0) {
    rtFreeContext(&ctxt);
    return 1;
  }
  ctxt.stream->write = sink_write;
  ctxt.stream->close = sink_close;
  ctxt.stream->devHandle = &sink;
  ctxt.stream->flags |= ASN1STREAM_WRITE;

  static const uint8_t tag[] = {0x04, 0x05};
  stat = rtStreamBufWrite(&ctxt, tag, sizeof tag);
  if (stat == 0) stat = rtWriteBytes(&ctxt, (const uint8_t*)"hello", 5); /* also buffered */
  printf("before close: %u bytes at the device\n", (unsigned)sink.length);
  if (stat == 0) stat = rtStreamBufClose(&ctxt); /* passes the bytes on in one write */
  printf("status %d, %u bytes in %d write\n", stat, (unsigned)sink.length, sink.writes);
  rtHexDumpToFile(stdout, sink.bytes, sink.length);

  /* A closed stream refuses further use, and the context records why. */
  stat = rtStreamWrite(&ctxt, tag, sizeof tag);
  printf("write after close: %d, recorded %d\n", stat, (int)ctxt.errInfo.status);
  rtFreeContext(&ctxt); /* releases the stream record too */
  return 0;
}
