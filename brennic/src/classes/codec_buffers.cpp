// The codec's decode and encode buffers.
#include <brennic/asn1ccodec.h>
#include <string.h>

ASN1BERDecodeBuffer::ASN1BERDecodeBuffer(const uint8_t* data, size_t size, int mode)
    : ASN1MessageBuffer(BERDecode), mData(data), mSize(size), mInitStatus(ASN1STAT_NOT_INIT) {
  memset(&mDec, 0, sizeof mDec);
  ASN1CTXT* pctxt = getCtxtPtr();
  if (pctxt != 0) mInitStatus = rtDecInit(&mDec, pctxt, data, size, mode);
}

ASN1BERDecodeBuffer::ASN1BERDecodeBuffer(OSCInputStream& stream, int mode)
    : ASN1MessageBuffer(BERDecode), mData(0), mSize(0), mInitStatus(ASN1STAT_NOT_INIT) {
  memset(&mDec, 0, sizeof mDec);
  mpContext = stream.getContext();  // the context of its own goes; the stream's is shared
  ASN1CTXT* pctxt = getCtxtPtr();
  if (pctxt != 0) mInitStatus = rtDecInitStream(&mDec, pctxt, mode);
}

ASN1BERDecodeBuffer::~ASN1BERDecodeBuffer() {
  if (mInitStatus == 0) rtDecEnd(&mDec);
}

unsigned int ASN1BERDecodeBuffer::getMsgLen() {
  return mSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(mSize);
}

int ASN1BERDecodeBuffer::decodeSeqOf(ASN1Decoder& cur, ASN1CSeqOfList& list, size_t elemSize,
                                     ASN1DecElemFunc decodeElem, void* arg, int setOf,
                                     ASN1TagWord tag) {
  if (!ok()) return mInitStatus;
  _Asn1RTDList decoded;
  rtDListInit(&decoded);
  int status = rtDecSeqOf(&cur, tag, setOf, elemSize, decodeElem, arg, &decoded);
  // The elements decoded before a failure are handed over too, as rtDecSeqOf keeps them. append
  // drops an element whose node cannot be allocated; that is reported, not passed over.
  for (_Asn1RTDListNode* node = decoded.head; node != 0; node = node->next) {
    const int before = list.size();
    list.append(node->data);
    if (list.size() == before) {
      rtErrSetData(&getCtxtPtr()->errInfo, ASN1STAT_NO_MEMORY);
      return status != 0 ? status : ASN1STAT_NO_MEMORY;
    }
  }
  return status;
}

ASN1BEREncodeBuffer::ASN1BEREncodeBuffer()
    : ASN1MessageBuffer(BEREncode), mInitStatus(ASN1STAT_NOT_INIT) {
  memset(&mEnc, 0, sizeof mEnc);
  ASN1CTXT* pctxt = getCtxtPtr();
  if (pctxt != 0) mInitStatus = rtEncInit(&mEnc, pctxt);
}

ASN1BEREncodeBuffer::~ASN1BEREncodeBuffer() {
  if (mInitStatus == 0) rtEncFree(&mEnc);
}

const unsigned char* ASN1BEREncodeBuffer::getMsgPtr() {
  const uint8_t* data = 0;
  size_t length = 0;
  // Asked while an element is open, rtEncGetData would fail the encoder: not asked then.
  if (mInitStatus != 0 || mEnc.depth != 0 || rtEncGetData(&mEnc, &data, &length) != 0) return 0;
  return data;
}

unsigned int ASN1BEREncodeBuffer::getMsgLen() {
  const uint8_t* data = 0;
  size_t length = 0;
  // Asked while an element is open, rtEncGetData would fail the encoder: not asked then.
  if (mInitStatus != 0 || mEnc.depth != 0 || rtEncGetData(&mEnc, &data, &length) != 0) return 0;
  return length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(length);
}
