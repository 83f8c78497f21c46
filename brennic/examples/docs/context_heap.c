/* A context and its heaps: everything allocated goes with rtFreeContext. */
#include <brennic/brennic.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  /* Values come from the value heap; there is no need to free them one by one. */
  char* name = rtMemHeapAlloc(&ctxt.valueHeap, 16);
  if (name == NULL) {
    rtFreeContext(&ctxt);
    return 1;
  }
  strcpy(name, "signature");
  uint32_t* counts = rtMemHeapAllocZ(&ctxt.valueHeap, 4 * sizeof *counts);
  if (counts == NULL) {
    rtFreeContext(&ctxt);
    return 1;
  }
  printf("%s, counts start at %u\n", name, (unsigned)counts[0]);

  /* A new context starts with one heap for values and messages (two references). */
  printf("one heap: %s, references: %d\n", ctxt.msgHeap == ctxt.valueHeap ? "yes" : "no",
         (int)ctxt.valueHeap->refCount);

  /* A second context can share the first one's value heap: values then outlive either context
   * until both are freed. */
  ASN1CTXT other;
  if (rtInitContext(&other, NULL) != 0) {
    rtFreeContext(&ctxt);
    return 1;
  }
  rtCtxtSetMemHeap(&other, &ctxt);
  printf("shared heap references: %d\n", (int)ctxt.valueHeap->refCount);
  rtFreeContext(&ctxt);
  printf("after freeing the first context: \"%s\" is still there\n", name);
  rtFreeContext(&other); /* the last reference: the heap and the name go now */
  return 0;
}
