/* Builds against the installed headers and library only, as C. */
#include <brennic/brennic.h>

#include <stdio.h>

int main(void) {
  ASN1CTXT ctxt;
  int ok;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;
  ok = rtMemHeapAlloc(&ctxt.valueHeap, 64) != NULL;
  rtFreeContext(&ctxt);
  printf("C consumer: %s\n", ok ? "ok" : "allocation failed");
  return ok ? 0 : 1;
}
