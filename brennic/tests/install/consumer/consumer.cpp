// Builds against the installed headers and library only.
#include <brennic/brennic.h>

#include <cstdio>

int main() {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, nullptr) != 0) return 1;
  void* p = rtMemHeapAlloc(&ctxt.valueHeap, 64);
  int ok = p != nullptr;
  rtFreeContext(&ctxt);
  std::printf("C++ consumer: %s\n", ok ? "ok" : "allocation failed");
  return ok ? 0 : 1;
}
