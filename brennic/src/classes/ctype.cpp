// ASN1CType, the base of the control classes, and the handler interfaces.
#include <brennic/asn1ctype.h>

#include <new>

#include "core/core_internal.h"

ASN1CType::ASN1CType() : mpContext(), mpMsgBuf(0) {
  // nothrow covers only the allocation. A refused or failed allocation leaves the object without a
  // context, which the methods below check for. An ASN1Context whose initialisation fails still
  // throws ASN1MessageBufferRTLError out of this constructor.
  mpContext = brnAllocRefused() ? 0 : new (std::nothrow) ASN1Context();
}

// The counted holder takes a reference to ctxt, so the caller's context is shared, not copied.
ASN1CType::ASN1CType(ASN1Context& ctxt) : mpContext(&ctxt), mpMsgBuf(0) {}

ASN1CType::ASN1CType(ASN1MessageBufferIF& msgBuf)
    : mpContext(msgBuf.getContext()), mpMsgBuf(&msgBuf) {}

ASN1CType::ASN1CType(const ASN1CType& other)
    : mpContext(other.mpContext), mpMsgBuf(other.mpMsgBuf) {}

ASN1CType& ASN1CType::operator=(const ASN1CType& other) {
  mpContext = other.mpContext;
  mpMsgBuf = other.mpMsgBuf;
  return *this;
}

ASN1CType::~ASN1CType() {}

int ASN1CType::Encode() {
  if (!mpMsgBuf) {
    ASN1CTXT* pctxt = getCtxtPtr();
    // With no message buffer there is nothing to code into. The status is recorded in the
    // context's error info when a context exists, and returned either way.
    return pctxt ? rtErrSetData(&pctxt->errInfo, ASN1STAT_BAD_PARAM) : ASN1STAT_BAD_PARAM;
  }
  return EncodeTo(*mpMsgBuf);
}

int ASN1CType::Decode() {
  if (!mpMsgBuf) {
    ASN1CTXT* pctxt = getCtxtPtr();
    return pctxt ? rtErrSetData(&pctxt->errInfo, ASN1STAT_BAD_PARAM) : ASN1STAT_BAD_PARAM;
  }
  return DecodeFrom(*mpMsgBuf);
}

// The base codes nothing: both return 0 without touching the buffer.
int ASN1CType::EncodeTo(ASN1MessageBufferIF&) { return 0; }

int ASN1CType::DecodeFrom(ASN1MessageBufferIF&) { return 0; }

void* ASN1CType::memAlloc(int nbytes) {
  ASN1CTXT* pctxt = getCtxtPtr();
  return pctxt ? rtMemHeapAlloc(&pctxt->valueHeap, nbytes) : 0;
}

void* ASN1CType::memRealloc(void* pMem, int nbytes) {
  ASN1CTXT* pctxt = getCtxtPtr();
  return pctxt ? rtMemHeapRealloc(&pctxt->valueHeap, pMem, nbytes) : 0;
}

void ASN1CType::memFreePtr(void* pMem) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (pctxt) rtMemHeapFreePtr(&pctxt->valueHeap, pMem);
}

void ASN1CType::setMsgBuf(ASN1MessageBufferIF& msgBuf) {
  mpMsgBuf = &msgBuf;
  // Besides keeping the buffer for Encode and Decode, this passes the buffer's context to
  // rtCtxtSetMemHeap together with this object's own.
  rtCtxtSetMemHeap(getCtxtPtr(), msgBuf.getCtxtPtr());
}

Asn1ErrorHandler::~Asn1ErrorHandler() {}

Asn1NamedEventHandler::~Asn1NamedEventHandler() {}
