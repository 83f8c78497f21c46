// Stream classes: an object face over the stream record of a context of their own.
#include <brennic/oscstream.h>

#include <new>

#include "core/core_internal.h"

OSCStream::OSCStream() : OSCStream(0) {}

OSCStream::OSCStream(unsigned char buffered) : mpContext(), mbBuffered(buffered ? 1 : 0) {
  ASN1Context* ctxt;
  try {
    ctxt = brnAllocRefused() ? 0 : new (std::nothrow) ASN1Context();
  } catch (const ASN1RTLException& e) {
    // Stream users catch OSCStreamException; a context that cannot be initialised is a failed
    // construction like any other.
    throw OSCStreamException(e.getStatus());
  }
  if (!ctxt) throw OSCStreamException(ASN1STAT_NO_MEMORY);
  mpContext = ctxt;  // from here on the member releases the context if we throw

  ASN1CTXT* pctxt = ctxt->GetPtr();
  int stat = mbBuffered ? rtStreamBufInit(pctxt) : rtStreamInit(pctxt);
  // rtStreamInit reports success even when it could not allocate the record.
  if (stat == 0 && !pctxt->stream) stat = rtErrSetData(&pctxt->errInfo, ASN1STAT_NO_MEMORY);
  if (stat != 0) throw OSCStreamException(stat);
}

OSCStream::OSCStream(const OSCStream& other)
    : mpContext(other.mpContext), mbBuffered(other.mbBuffered) {}

OSCStream& OSCStream::operator=(const OSCStream& other) {
  // Letting go of the last reference would free the stream record without closing it: buffered
  // bytes would be lost and the device left open. Close it first, as the destructor does.
  if (mpContext.data() != other.mpContext.data() && !mpContext.isNull() &&
      mpContext->getRefCount() == 1)
    closeQuietly();
  mpContext = other.mpContext;
  mbBuffered = other.mbBuffered;
  return *this;
}

void OSCStream::closeQuietly() {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) return;
  if (mbBuffered)
    rtStreamBufClose(pctxt);
  else
    rtStreamClose(pctxt);
}

OSCStream::~OSCStream() { closeQuietly(); }

int OSCStream::close() {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) throw OSCStreamException(ASN1STAT_NOT_INIT);
  int stat = mbBuffered ? rtStreamBufClose(pctxt) : rtStreamClose(pctxt);
  if (stat != 0) throw OSCStreamException(stat);
  return 0;
}

int OSCStream::flush() {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) throw OSCStreamException(ASN1STAT_BAD_PARAM);
  int stat = mbBuffered ? rtStreamBufFlush(pctxt) : rtStreamFlush(pctxt);
  if (stat != 0) throw OSCStreamException(stat);
  return 0;
}

OSCInputStream::OSCInputStream() : OSCStream(0) {}

OSCInputStream::OSCInputStream(const OSCInputStream& other) : OSCStream(other) {}

OSCInputStream& OSCInputStream::operator=(const OSCInputStream& other) {
  OSCStream::operator=(other);
  return *this;
}

OSCInputStream::~OSCInputStream() {}

unsigned int OSCInputStream::currentPos() {
  ASN1CTXT* pctxt = getCtxtPtr();
  return static_cast<unsigned int>(pctxt ? rtStreamGetIOBytes(pctxt) : ASN1STAT_NOT_INIT);
}

unsigned int OSCInputStream::read(unsigned char* buffer, unsigned int size) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) throw OSCStreamException(ASN1STAT_NOT_INIT);
  // The read function would write through a null buffer.
  if (!buffer && size > 0)
    throw OSCStreamException(rtErrSetData(&pctxt->errInfo, ASN1STAT_BAD_PARAM));
  int n = rtStreamRead(pctxt, buffer, size);
  if (n < 0) throw OSCStreamException(n);
  return static_cast<unsigned int>(n);
}

OSCFileInputStream::OSCFileInputStream(const OSCFileInputStream& other) : OSCInputStream(other) {}

OSCFileInputStream& OSCFileInputStream::operator=(const OSCFileInputStream& other) {
  OSCInputStream::operator=(other);
  return *this;
}

OSCFileInputStream::~OSCFileInputStream() {}

OSCMemoryInputStream::OSCMemoryInputStream(const OSCMemoryInputStream& other)
    : OSCInputStream(other) {}

OSCMemoryInputStream& OSCMemoryInputStream::operator=(const OSCMemoryInputStream& other) {
  OSCInputStream::operator=(other);
  return *this;
}

OSCMemoryInputStream::~OSCMemoryInputStream() {}

OSCSocketInputStream::OSCSocketInputStream(const OSCSocketInputStream& other)
    : OSCInputStream(other), mSocket(other.mSocket) {}

OSCSocketInputStream& OSCSocketInputStream::operator=(const OSCSocketInputStream& other) {
  OSCInputStream::operator=(other);
  mSocket = other.mSocket;
  return *this;
}

OSCSocketInputStream::~OSCSocketInputStream() {}
