/* A memory buffer grows in whole segments from the context's value heap. */
#include <brennic/brennic.h>
#include <stdio.h>

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  ASN1MemBuf buf;
  rtMemBufInit(&ctxt, &buf, 8); /* grow 8 bytes at a time; nothing allocated yet */
  static const uint8_t header[] = {0x30, 0x06};
  static const uint8_t body[] = {0x02, 0x01, 0x05, 0x02, 0x01};
  if (rtMemBufAppend(&buf, header, sizeof header) != 0 ||
      rtMemBufAppend(&buf, body, sizeof body) != 0 || rtMemBufSet(&buf, 0x07, 1) != 0) {
    rtFreeContext(&ctxt); /* ASN1STAT_NO_MEMORY: the buffer keeps what it had */
    return 1;
  }

  int32_t length;
  const uint8_t* data = rtMemBufGetData(&buf, &length);
  printf("%d bytes in %u allocated:\n", (int)length, (unsigned)buf.allocSize);
  rtHexDumpToFile(stdout, data, (uint32_t)length);

  rtMemBufReset(&buf); /* empty again; the memory stays for reuse */
  printf("after reset: %u used, %u allocated\n", (unsigned)buf.usedLength, (unsigned)buf.allocSize);
  rtMemBufFree(&buf); /* gives the memory back now rather than with the heap */
  rtFreeContext(&ctxt);
  return 0;
}
