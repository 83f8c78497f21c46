// ASN1Context and ASN1CtxtPtr: the reference-counted context and its holder.
#include <brennic/asn1ctype.h>

ASN1Context::ASN1Context() : refCount(0) {
  int stat = rtInitContext(&mCtxt, 0);
  // A failed initialisation leaves no heap behind, so there is nothing to free before throwing.
  if (stat != 0) throw ASN1MessageBufferRTLError(stat);
}

ASN1Context::~ASN1Context() { rtFreeContext(&mCtxt); }

void ASN1Context::PrintErrorInfo() { rtErrPrint(&mCtxt.errInfo); }

void ASN1Context::_ref() { ++refCount; }

void ASN1Context::_unref() {
  if (refCount == 0) return;  // nobody holds it: an unbalanced release must not wrap or delete
  if (--refCount == 0) delete this;
}

ASN1CtxtPtr::ASN1CtxtPtr(ASN1Context* p) : mPointer(p) {
  if (p) p->_ref();
}

ASN1CtxtPtr::ASN1CtxtPtr(const ASN1CtxtPtr& other) : mPointer(other.mPointer) {
  if (mPointer) mPointer->_ref();
}

ASN1CtxtPtr::~ASN1CtxtPtr() {
  if (mPointer) mPointer->_unref();
}

ASN1CtxtPtr& ASN1CtxtPtr::operator=(ASN1Context* p) {
  // The new reference first: assigning the context already held must not destroy it.
  if (p) p->_ref();
  ASN1Context* old = mPointer;
  mPointer = p;
  if (old) old->_unref();
  return *this;
}

ASN1CtxtPtr& ASN1CtxtPtr::operator=(const ASN1CtxtPtr& other) { return *this = other.mPointer; }
