// A typical use of the library's core: a context with its heap, a memory buffer that collects
// bytes, a list of values decoded into the heap, and a hex dump of the result. Everything
// allocated here belongs to the context's heap and goes with rtFreeContext.
//
// Then the same through the class interface: a message buffer with a context of its own, a
// SEQUENCE OF list built as a control object on that context and walked by an iterator, and the
// context's reference count, which keeps it alive as long as any of them holds it.
#include <brennic/brennic.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

// A message buffer as generated code derives one: the library leaves the message length to it.
class ExampleBuffer : public ASN1MessageBuffer {
 public:
  ExampleBuffer() : ASN1MessageBuffer(BERDecode) {}
  unsigned int getMsgLen() override {
    ASN1CTXT* pctxt = getCtxtPtr();
    return pctxt ? pctxt->bufSize : 0;
  }
};

static int ClassInterfaceExample() {
  try {
    ExampleBuffer buffer;  // creates its context (count 1)
    if (buffer.getCtxtPtr() == nullptr) {
      std::printf("out of memory\n");
      return 1;
    }

    // The message the buffer decodes from: the bytes of a memory buffer in the context's heap.
    ASN1MemBuf message;
    rtMemBufInit(buffer.getCtxtPtr(), &message, 64);
    static const uint8_t kMessage[] = {0x30, 0x03, 0x02, 0x01, 0x05};
    int stat = rtMemBufAppend(&message, kMessage, sizeof kMessage);
    if (stat == 0) stat = buffer.initBuffer(message);
    if (stat != 0) {
      buffer.PrintErrorInfo();
      return 1;
    }
    std::printf("message buffer: %u bytes, next byte at %u\n", buffer.getMsgLen(),
                buffer.getByteIndex());

    // A control object on the buffer's context: a list of values in that context's heap.
    ASN1CSeqOfList* names = new ASN1CSeqOfList(buffer);
    for (const char* text : {"alpha", "beta", "gamma"}) names->append(const_cast<char*>(text));
    names->insert(1, const_cast<char*>("alpha.5"));

    ASN1CtxtPtr context = buffer.getContext();
    std::printf("context holders: %u (buffer, list, this pointer)\n", context->getRefCount());

    ASN1CSeqOfListIterator* it = names->iterator();  // lives in the context's heap
    if (it == nullptr) {
      delete names;
      std::printf("out of memory\n");
      return 1;
    }
    std::printf("%d list elements:", names->size());
    while (it->hasNext()) std::printf(" %s", static_cast<const char*>(it->next()));
    std::printf("\n");

    // Changing the list behind the iterator's back stops it for good.
    names->removeFirst();
    if (it->next() == nullptr && it->getState() == ASN1STAT_LIST_CHANGED)
      std::printf("iterator after a change of the list: status %d\n", it->getState());

    delete names;
    std::printf("context holders: %u\n", context->getRefCount());
    return 0;
  } catch (const ASN1RTLException& e) {  // only when a new context cannot be initialised
    std::printf("cannot initialise a context: status %d\n", e.getStatus());
    return 1;
  }
}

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
  return ClassInterfaceExample();
}
