/* Big integers: decimal and hexadecimal text, and the two's-complement contents octets. */
#include <brennic/brennic.h>
#include <stdio.h>

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  ASN1BigNumber n;
  rtBigIntInit(&n);
  if (rtBigIntSetStr(&ctxt, &n, "-129", 10) != 0) {
    rtErrPrint(&ctxt.errInfo);
    rtFreeContext(&ctxt);
    return 1;
  }
  char text[80];
  rtBigIntToString(&ctxt, &n, 16, text, sizeof text);
  printf("-129 in radix 16: %s\n", text);

  uint8_t octets[16];
  int length = rtBigIntGetData(&ctxt, &n, octets, sizeof octets);
  printf("contents octets (%d):", length);
  for (int i = 0; i < length; ++i) printf(" %02x", octets[i]);
  printf("\n");

  /* Radix 16 reads a two's-complement pattern: a leading 0 keeps a value positive. */
  rtBigIntSetStr(&ctxt, &n, "0x0ffffffffffffffffffff", 0);
  rtBigIntToString(&ctxt, &n, 10, text, sizeof text);
  printf("0x0ffffffffffffffffffff = %s\n", text);
  printf("compare 255 and 0xff: %d\n", rtBigIntStrCompare(&ctxt, "255", "0xff"));

  rtBigIntFree(&ctxt, &n);
  rtFreeContext(&ctxt);
  return 0;
}
