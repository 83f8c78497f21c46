/* Status codes: every failure is negative, and a context keeps the first one it saw. */
#include <brennic/brennic.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  ASN1BigNumber n;
  rtBigIntInit(&n);
  int stat = rtBigIntSetStr(&ctxt, &n, "12x4", 10); /* not a number */
  printf("first call: %d (%s)\n", stat, rtErrStatusText(stat));
  stat = rtBigIntSetStr(&ctxt, &n, "42", 7); /* an unsupported radix */
  printf("second call: %d (%s)\n", stat, rtErrStatusText(stat));

  /* The context remembers the first failure (set-if-empty) until it is reset. */
  rtErrPrint(&ctxt.errInfo);
  if (ctxt.errInfo.status == ASN1STAT_BAD_NUMBER) printf("recorded: ASN1STAT_BAD_NUMBER\n");
  printf("not a code: %s\n", rtErrStatusText(-1000));
  rtErrReset(&ctxt.errInfo);
  rtErrPrint(&ctxt.errInfo);

  /* Diagnostics go to standard output only while the process-wide switch is on. */
  static const uint8_t bytes[] = "0123456789ABCDEFGHIJ";
  rtDiagHexDump(bytes, 20); /* off: prints nothing */
  rtSetDiag(1);
  rtdiag("hex dump of %d bytes:\n", 20);
  rtDiagHexDump(bytes, 20);
  rtSetDiag(0);

  /* The headers' version and the loaded library's are the same text. */
  printf("library as its headers: %s\n",
         strcmp(rtGetVersion(), BRENNIC_VERSION_STRING) == 0 ? "yes" : "no");

  rtBigIntFree(&ctxt, &n);
  rtFreeContext(&ctxt);
  return 0;
}
