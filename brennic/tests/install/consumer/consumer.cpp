// Builds against the installed headers and library only. BRENNIC_EXPECTED_VERSION is the version
// of the CMake package that find_package found: the headers and the library must say the same.
#include <brennic/brennic.h>

#include <cstdio>
#include <cstring>

int main() {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, nullptr) != 0) return 1;
  void* p = rtMemHeapAlloc(&ctxt.valueHeap, 64);
  int ok = p != nullptr;
  rtFreeContext(&ctxt);
  const char* version = rtGetVersion();
  bool same = std::strcmp(version, BRENNIC_VERSION_STRING) == 0 &&
              std::strcmp(version, BRENNIC_EXPECTED_VERSION) == 0;
  std::printf("C++ consumer: %s, version %s\n", ok ? "ok" : "allocation failed", version);
  if (!same) {
    std::printf("versions differ: library %s, headers %s, CMake package %s\n", version,
                BRENNIC_VERSION_STRING, BRENNIC_EXPECTED_VERSION);
  }
  return ok && same ? 0 : 1;
}
