/* Object identifiers and their dotted text. */
#include <brennic/brennic.h>
#include <stdio.h>

int main(void) {
  ASN1OBJID oid;
  if (!rtStrToOid("1.2.840.113549.1.1.11", &oid)) return 1;
  printf("%u arcs, the fourth is %u\n", (unsigned)oid.count, (unsigned)oid.arcs[3]);

  char text[64];
  if (rtOidToStr(&oid, text, sizeof text))
    printf("%s (%zu characters)\n", text, rtOidToStrLen(&oid));

  /* A buffer that is too small keeps the complete arcs that fit. */
  char small[12];
  int whole = rtOidToStr(&oid, small, sizeof small);
  printf("small buffer: %d \"%s\"\n", whole, small);

  ASN1OBJID rsa;
  rtStrToOid("1.2.840.113549", &rsa);
  char none[1] = {'x'};
  printf("equal: %d\n", rtCmpOIDValue(NULL, &oid, &rsa, none, sizeof none));

  /* A text with anything but digits and dots is refused. */
  printf("\"1.2.a\": %d\n", rtStrToOid("1.2.a", &oid));
  return 0;
}
