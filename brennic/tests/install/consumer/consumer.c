/* Builds against the installed headers and library only, as C. BRENNIC_EXPECTED_VERSION is the
 * version pkg-config gives for the package: the headers and the library must say the same. */
#include <brennic/brennic.h>
#include <stdio.h>
#include <string.h>

#ifndef BRENNIC_EXPECTED_VERSION
#error "build with -DBRENNIC_EXPECTED_VERSION=\"$(pkg-config --modversion brennic)\""
#endif

int main(void) {
  ASN1CTXT ctxt;
  int ok, same;
  const char* version = rtGetVersion();
  if (rtInitContext(&ctxt, NULL) != 0) return 1;
  ok = rtMemHeapAlloc(&ctxt.valueHeap, 64) != NULL;
  rtFreeContext(&ctxt);
  same = strcmp(version, BRENNIC_VERSION_STRING) == 0 &&
         strcmp(version, BRENNIC_EXPECTED_VERSION) == 0;
  printf("C consumer: %s, version %s\n", ok ? "ok" : "allocation failed", version);
  if (!same) {
    printf("versions differ: library %s, headers %s, pkg-config %s\n", version,
           BRENNIC_VERSION_STRING, BRENNIC_EXPECTED_VERSION);
  }
  printf("status %d: %s\n", ASN1STAT_NO_MEMORY, rtErrStatusText(ASN1STAT_NO_MEMORY));
  return ok && same ? 0 : 1;
}
