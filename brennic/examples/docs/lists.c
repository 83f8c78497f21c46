/* Lists hold pointers to elements; their nodes come from the context's value heap. */
#include <brennic/brennic.h>
#include <stdio.h>

int main(void) {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;

  _Asn1RTDList list;
  rtDListInit(&list);
  static int values[] = {10, 20, 40};
  for (int i = 0; i < 3; ++i) {
    if (rtDListAppend(&ctxt, &list, &values[i]) == NULL) { /* out of memory: list unchanged */
      rtFreeContext(&ctxt);
      return 1;
    }
  }
  static int thirty = 30;
  rtDListInsert(&ctxt, &list, 2, &thirty);

  printf("%u elements:", (unsigned)list.count);
  for (_Asn1RTDListNode* node = list.head; node != NULL; node = node->next)
    printf(" %d", *(int*)node->data);
  printf("\n");
  printf("index of 30: %d\n", (int)rtDListFindIndexByData(&list, &thirty));

  /* Copy the elements into an array; with a capacity too small, a new one comes from the heap. */
  int* array = NULL;
  uint32_t capacity = 0;
  int32_t copied = rtDListToArray(&ctxt, &list, (void**)&array, &capacity, sizeof(int));
  printf("copied %d, last %d\n", (int)copied, copied > 0 ? array[copied - 1] : -1);

  rtDListRemove(&list, list.head); /* unlinked; the node stays in the heap */
  printf("first now: %d\n", *(int*)list.head->data);
  rtDListFreeNodes(&ctxt, &list); /* the nodes go back; the elements are ours */
  rtFreeContext(&ctxt);
  return 0;
}
