/* Big integers: decimal and hexadecimal text, and the two's-complement contents octets. */
#include <brennic/brennic.h>
#include <stdio.h>
#include <string.h>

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

  /* rtBigIntDigitsNum estimates digits; it is not a buffer size. 8 * rtBigIntGetDataLen + 1
   * bytes hold the text in every radix (asn1bigint.h gives the tight size of each). */
  rtBigIntSetStr(&ctxt, &n, "-8388609", 10);
  int size = 8 * rtBigIntGetDataLen(&n) + 1;
  char* octal = rtMemHeapAlloc(&ctxt.valueHeap, size);
  if (octal != NULL && rtBigIntToString(&ctxt, &n, 8, octal, size) == 0)
    printf("-8388609 in radix 8: %s, %zu digits (estimate %d)\n", octal, strlen(octal),
           rtBigIntDigitsNum(&n, 8));

  rtBigIntFree(&ctxt, &n);
  rtFreeContext(&ctxt);
  return 0;
}
