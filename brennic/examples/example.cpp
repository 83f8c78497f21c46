// A typical use of the library's core: a context with its heap, a memory buffer that collects
// bytes, a list of values decoded into the heap, and a hex dump of the result. Everything
// allocated here belongs to the context's heap and goes with rtFreeContext.
#include <brennic/brennic.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

int main() {
  ASN1CTXT ctxt;
  int stat = rtInitContext(&ctxt, nullptr);
  if (stat != 0) {
    std::printf("cannot initialise the context: status %d\n", stat);
    return 1;
  }

  // A list of text values, each copied into the context's heap.
  _Asn1RTDList names;
  rtDListInit(&names);
  for (const char* text : {"alpha", "beta", "gamma"}) {
    char* copy = nullptr;
    if (!rtCopyCharStr(&ctxt, text, &copy) || rtDListAppend(&ctxt, &names, copy) == nullptr) {
      std::printf("out of memory\n");
      rtFreeContext(&ctxt);
      return 1;
    }
  }

  // Collect the values, separated by commas, in a memory buffer that grows in 64-byte segments.
  ASN1MemBuf buf;
  rtMemBufInit(&ctxt, &buf, 64);
  for (_Asn1RTDListNode* node = names.head; node != nullptr; node = node->next) {
    const char* text = static_cast<const char*>(node->data);
    if (node != names.head) stat = rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>(","), 1);
    if (stat == 0) {
      stat = rtMemBufAppend(&buf, reinterpret_cast<const uint8_t*>(text),
                            static_cast<uint32_t>(std::strlen(text)));
    }
    if (stat != 0) break;
  }
  if (stat != 0) {
    rtErrSetData(&ctxt.errInfo, stat);
    rtErrPrint(&ctxt.errInfo);
    rtFreeContext(&ctxt);
    return 1;
  }

  int32_t length = 0;
  const uint8_t* bytes = rtMemBufGetData(&buf, &length);
  std::printf("%u values, %d bytes:\n", static_cast<unsigned>(names.count),
              static_cast<int>(length));
  rtHexDumpToFile(stdout, bytes, static_cast<uint32_t>(length));

  rtFreeContext(&ctxt);
  return 0;
}
