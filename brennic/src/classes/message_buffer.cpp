// The message buffer interface and its partial implementation on a context of its own.
#include <brennic/asn1ctype.h>

#include <new>

#include "core/core_internal.h"

ASN1MessageBufferIF::~ASN1MessageBufferIF() {}

unsigned char* ASN1MessageBufferIF::getMsgCopy() { return 0; }

const unsigned char* ASN1MessageBufferIF::getMsgPtr() { return 0; }

void ASN1MessageBufferIF::init() {}

int ASN1MessageBufferIF::initBuffer(char*) { return ASN1STAT_NOT_SUPPORTED; }

int ASN1MessageBufferIF::initBuffer(unsigned short*) { return ASN1STAT_NOT_SUPPORTED; }

int ASN1MessageBufferIF::initBuffer(ASN1MemBuf&) { return ASN1STAT_NOT_SUPPORTED; }

unsigned int ASN1MessageBufferIF::getByteIndex() {
  ASN1CTXT* pctxt = getCtxtPtr();
  return pctxt ? pctxt->byteIndex : 0;
}

void ASN1MessageBufferIF::printErrorInfo() {
  ASN1CtxtPtr ctxt = getContext();  // released when this function returns
  if (!ctxt.isNull()) ctxt->PrintErrorInfo();
}

ASN1MessageBuffer::ASN1MessageBuffer(Type bufferType) : mpContext(), mType(bufferType) {
  // nothrow: an allocation failure leaves the buffer without a context; a throwing context
  // constructor gets its memory back from the matching placement delete.
  mpContext = brnAllocRefused() ? 0 : new (std::nothrow) ASN1Context();
}

ASN1MessageBuffer::ASN1MessageBuffer(const ASN1MessageBuffer& other)
    : ASN1MessageBufferIF(other), mpContext(other.mpContext), mType(other.mType) {}

ASN1MessageBuffer& ASN1MessageBuffer::operator=(const ASN1MessageBuffer& other) {
  mpContext = other.mpContext;
  mType = other.mType;
  return *this;
}

ASN1MessageBuffer::~ASN1MessageBuffer() {}

ASN1CtxtPtr ASN1MessageBuffer::getContext() { return mpContext; }

ASN1CTXT* ASN1MessageBuffer::getCtxtPtr() { return mpContext.isNull() ? 0 : mpContext->GetPtr(); }

const unsigned char* ASN1MessageBuffer::getMsgPtr() {
  ASN1CTXT* pctxt = getCtxtPtr();
  return pctxt ? pctxt->bufData : 0;
}

int ASN1MessageBuffer::initBuffer(ASN1MemBuf& memBuf) {
  ASN1CTXT* pctxt = getCtxtPtr();
  if (!pctxt) return ASN1STAT_NOT_INIT;
  // Unordered indexes would make the length wrap around to a huge value.
  if (memBuf.startIndex > memBuf.usedLength)
    return rtErrSetData(&pctxt->errInfo, ASN1STAT_BAD_PARAM);
  if (!memBuf.data) {
    // A memory buffer without memory holds an empty message. rtInitContextBuffer would take a null
    // address as a request for a fresh 16 KiB buffer of undefined bytes, so hand it a stand-in and
    // leave the context with no bytes at all.
    static uint8_t none;
    int stat = rtInitContextBuffer(pctxt, &none, 0);
    if (stat == 0) pctxt->bufData = 0;
    return stat;
  }
  return rtInitContextBuffer(pctxt, memBuf.data + memBuf.startIndex,
                             memBuf.usedLength - memBuf.startIndex);
}
