/* Text conversions between UTF-8, 16-bit wide text and 32-bit character strings. */
#include <brennic/brennic.h>
#include <stdio.h>

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  const char* utf8 = "Grüße, мир";
  printf("%d characters in %zu bytes\n", rtUTF8Len(utf8), rtUTF8LenBytes(utf8));

  ASN1WCHAR wide[32];
  int units = rtUTF8ToWCS(&ctxt, utf8, wide, 32);
  printf("%d wide units, the last is U+%04X\n", units, (unsigned)wide[units - 1]);

  uint8_t back[64];
  int bytes = rtWCSToUTF8(&ctxt, wide, (size_t)units, back, sizeof back);
  printf("back to UTF-8: %.*s\n", bytes, (const char*)back);

  /* A full output array is reported, and the units written so far stay. */
  printf("into 4 units: %d\n", rtUTF8ToWCS(&ctxt, utf8, wide, 4));
  printf("malformed: %d\n", rtUTF8ToWCS(&ctxt, "a\xff", wide, 32));

  /* A 32-bit string from 8-bit text, keeping only the characters of an alphabet. */
  Asn1PermittedChars digits = {0, NULL, '0', '9'};
  Asn132BitCharString ucs;
  rtCToUCSString(&ctxt, "+7 (495) 123", &ucs, &digits);
  printf("digits kept: %u\n", (unsigned)ucs.charCount);

  uint8_t euro[6];
  int size = rtUTF8EncodeChar(0x20AC, euro, sizeof euro);
  printf("U+20AC is %d bytes: %02x %02x %02x\n", size, euro[0], euro[1], euro[2]);
  rtFreeContext(&ctxt); /* ucs.data came from the value heap */
  return 0;
}
