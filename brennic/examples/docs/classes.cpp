// The class interface: a message buffer with a context of its own, a SEQUENCE OF list on that
// context, and the reference count that keeps the context alive while anything holds it.
#include <brennic/brennic.h>

#include <cstdio>

// Generated code derives its buffers like this; the library leaves the message length to them.
class DecodeBuffer : public ASN1MessageBuffer {
 public:
  DecodeBuffer() : ASN1MessageBuffer(BERDecode) {}
  unsigned int getMsgLen() override {
    ASN1CTXT* ctxt = getCtxtPtr();
    return ctxt != nullptr ? ctxt->bufSize : 0;
  }
};

int main() {
  try {
    DecodeBuffer buffer;                           // creates its context: one holder
    if (buffer.getCtxtPtr() == nullptr) return 1;  // the context object could not be allocated

    ASN1CtxtPtr context = buffer.getContext();  // a second holder
    {
      ASN1CSeqOfList names(buffer);  // a list in the context's value heap: a third holder
      static char alpha[] = "alpha", beta[] = "beta", gamma[] = "gamma";
      names.append(alpha);
      names.append(gamma);
      names.insert(1, beta);
      std::printf("holders: %u, elements: %d\n", context->getRefCount(), names.size());

      ASN1CSeqOfListIterator* it = names.iterator();  // lives in the heap; never deleted
      while (it != nullptr && it->hasNext()) std::printf(" %s", static_cast<char*>(it->next()));
      std::printf("\n");

      // A copy shares the list and the context; it never owns the list.
      ASN1CSeqOfList view(names);
      std::printf("the copy sees %s first; holders: %u\n", static_cast<char*>(view.getFirst()),
                  context->getRefCount());

      // A change made behind an iterator's back stops it for good.
      names.removeFirst();
      if (it != nullptr && it->next() == nullptr)
        std::printf("iterator: status %d\n", it->getState());
    }
    std::printf("holders after the lists: %u\n", context->getRefCount());

    // The buffer decodes from the valid bytes of a memory buffer, which must outlive it.
    ASN1MemBuf message;
    rtMemBufInit(buffer.getCtxtPtr(), &message, 0);
    static const uint8_t kMessage[] = {0x30, 0x03, 0x02, 0x01, 0x05};
    int stat = rtMemBufAppend(&message, kMessage, sizeof kMessage);
    if (stat == 0) stat = buffer.initBuffer(message);
    if (stat != 0) {
      buffer.PrintErrorInfo();
      return 1;
    }
    std::printf("message of %u bytes, first byte %02x\n", buffer.getMsgLen(),
                buffer.GetMsgPtr()[0]);
    return 0;
  } catch (const ASN1RTLException& e) {  // only when a new context cannot be initialised
    std::printf("no context: status %d\n", e.getStatus());
    return 1;
  }
}
