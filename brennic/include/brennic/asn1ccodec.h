/* Message buffers of the codec: a decode buffer over an input in memory and an encode buffer over
 * a dynamic message buffer, each on a context of its own, with the typed values of
 * <brennic/asn1codecvalues.h> as members. C++ only; the members are the C functions of that header
 * and return their statuses.
 *
 *   ASN1BERDecodeBuffer in(data, size, ASN1_DER);
 *   ASN1Decoder seq;
 *   int64_t version;
 *   if (in.enter(in.top(), seq) == 0 && in.decodeInt64(seq, version) == 0) ...
 *
 * Copying is not allowed: a copy would share the decoder's input state or the encoder's open
 * elements. */
#ifndef BRENNIC_ASN1CCODEC_H
#define BRENNIC_ASN1CCODEC_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus
#include <brennic/asn1codecvalues.h>
#include <brennic/asn1ctype.h>
#include <brennic/asn1seqoflist.h>
#include <brennic/oscstream.h>

/* Decodes size bytes at data (which must outlive the buffer and every value decoded from it), or a
 * stream. Without a context, or when the decoder cannot start, every member returns initStatus(). */
class BRENNIC_API ASN1BERDecodeBuffer : public ASN1MessageBuffer {
 public:
  ASN1BERDecodeBuffer(const uint8_t* data, size_t size, int mode = ASN1_DER);
  /* Decodes an input stream (rtDecInitStream) a window at a time. The buffer shares the stream's
   * context, whose value heap then holds the values decoded; getMsgPtr() is null and getMsgLen()
   * 0, as the message is not in memory. */
  ASN1BERDecodeBuffer(OSCInputStream& stream, int mode = ASN1_DER);
  ~ASN1BERDecodeBuffer() override;
  ASN1BERDecodeBuffer(const ASN1BERDecodeBuffer&) = delete;
  ASN1BERDecodeBuffer& operator=(const ASN1BERDecodeBuffer&) = delete;

  /* slot 4: the input; slot 9: its length. */
  const unsigned char* getMsgPtr() override { return mData; }
  unsigned int getMsgLen() override;

  /* 0, or why the decoder could not start (ASN1STAT_NOT_INIT without a context). */
  int initStatus() const { return mInitStatus; }
  /* The cursor over the top level of the input. */
  ASN1Decoder& top() { return mDec; }
  /* The first failure and the input offset where decoding stopped. */
  int status() const { return mInitStatus != 0 ? mInitStatus : rtDecStatus(&mDec); }
  size_t errorOffset() const { return rtDecErrorOffset(&mDec); }

  /* A constructed element with the tag (SEQUENCE by default) entered, and left. */
  int enter(ASN1Decoder& cur, ASN1Decoder& child, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecEnterExplicit(&cur, tag, &child) : mInitStatus;
  }
  int leave(ASN1Decoder& cur, ASN1Decoder& child) {
    return ok() ? rtDecLeave(&cur, &child) : mInitStatus;
  }

  int decodeBool(ASN1Decoder& cur, uint8_t& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecBool(&cur, tag, &value) : mInitStatus;
  }
  int decodeInt(ASN1Decoder& cur, int32_t& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecInt32(&cur, tag, &value) : mInitStatus;
  }
  int decodeInt64(ASN1Decoder& cur, int64_t& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecInt64(&cur, tag, &value) : mInitStatus;
  }
  int decodeUInt64(ASN1Decoder& cur, uint64_t& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecUInt64(&cur, tag, &value) : mInitStatus;
  }
  int decodeBigInt(ASN1Decoder& cur, ASN1BigNumber& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecBigInt(&cur, tag, &value) : mInitStatus;
  }
  int decodeEnum(ASN1Decoder& cur, int32_t& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecEnum(&cur, tag, &value) : mInitStatus;
  }
  int decodeNull(ASN1Decoder& cur, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecNull(&cur, tag) : mInitStatus;
  }
  int decodeObjId(ASN1Decoder& cur, ASN1OBJID& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecObjId(&cur, tag, &value) : mInitStatus;
  }
  int decodeObjId64(ASN1Decoder& cur, ASN1OID64& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecObjId64(&cur, tag, &value) : mInitStatus;
  }
  int decodeRelOid(ASN1Decoder& cur, ASN1OBJID& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecRelOid(&cur, tag, &value) : mInitStatus;
  }
  int decodeBitStr(ASN1Decoder& cur, ASN1DynBitStr& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecBitStr(&cur, tag, &value) : mInitStatus;
  }
  int decodeOctStr(ASN1Decoder& cur, ASN1DynOctStr& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecOctStr(&cur, tag, &value) : mInitStatus;
  }
  /* stringType: ASN1_TAG_UTF8_STRING, ..._PRINTABLE_STRING, ..._IA5_STRING, ..._NUMERIC_STRING,
   * ..._VISIBLE_STRING or ..._T61_STRING. */
  int decodeCharStr(ASN1Decoder& cur, int stringType, const char*& text,
                    ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecCharStr(&cur, tag, stringType, &text) : mInitStatus;
  }
  /* Any character string type as UTF-8 text (rtDecTextUTF8). */
  int decodeTextUTF8(ASN1Decoder& cur, const char*& text, int* pStringType = 0) {
    return ok() ? rtDecTextUTF8(&cur, &text, pStringType) : mInitStatus;
  }
  int decodeBMPStr(ASN1Decoder& cur, Asn116BitCharString& value,
                   ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecBMPStr(&cur, tag, &value) : mInitStatus;
  }
  int decodeUnivStr(ASN1Decoder& cur, Asn132BitCharString& value,
                    ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecUnivStr(&cur, tag, &value) : mInitStatus;
  }
  int decodeUTCTime(ASN1Decoder& cur, ASN1TimeFields& fields, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecUTCTime(&cur, tag, &fields, 0) : mInitStatus;
  }
  int decodeGeneralizedTime(ASN1Decoder& cur, ASN1TimeFields& fields,
                            ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecGeneralizedTime(&cur, tag, &fields, 0) : mInitStatus;
  }
  int decodeOpenType(ASN1Decoder& cur, ASN1OpenType& value) {
    return ok() ? rtDecOpenType(&cur, &value) : mInitStatus;
  }
  /* SEQUENCE OF (SET OF with setOf 1) into a list record (rtDecSeqOf), or appended to a list
   * object through its append(), so that the object counts the change (an element the object
   * could not take gives ASN1STAT_NO_MEMORY, recorded). */
  int decodeSeqOf(ASN1Decoder& cur, _Asn1RTDList& list, size_t elemSize, ASN1DecElemFunc decodeElem,
                  void* arg, int setOf = 0, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtDecSeqOf(&cur, tag, setOf, elemSize, decodeElem, arg, &list) : mInitStatus;
  }
  int decodeSeqOf(ASN1Decoder& cur, ASN1CSeqOfList& list, size_t elemSize,
                  ASN1DecElemFunc decodeElem, void* arg, int setOf = 0,
                  ASN1TagWord tag = ASN1_TAG_DEFAULT);

 protected:
  bool ok() const { return mInitStatus == 0; }
  ASN1Decoder mDec;
  const uint8_t* mData;
  size_t mSize;
  int mInitStatus;
};

/* Encodes DER into a dynamic message buffer of its own context. Without a context, or when
 * rtEncInit fails, every member returns initStatus(). */
class BRENNIC_API ASN1BEREncodeBuffer : public ASN1MessageBuffer {
 public:
  ASN1BEREncodeBuffer();
  ~ASN1BEREncodeBuffer() override;
  ASN1BEREncodeBuffer(const ASN1BEREncodeBuffer&) = delete;
  ASN1BEREncodeBuffer& operator=(const ASN1BEREncodeBuffer&) = delete;

  /* slot 4: the encoding, null while an element is open or after a failure; slot 9: its length
   * (0 then). */
  const unsigned char* getMsgPtr() override;
  unsigned int getMsgLen() override;

  int initStatus() const { return mInitStatus; }
  /* The encoder the members write with (for the C functions of the codec). */
  ASN1Encoder& encoder() { return mEnc; }
  int status() const { return mInitStatus != 0 ? mInitStatus : mEnc.status; }

  /* A constructed element (SEQUENCE by default, or an explicit tag) opened and closed. */
  int start(ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncStart(&mEnc, tag == ASN1_TAG_DEFAULT ? ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE) : tag)
                : mInitStatus;
  }
  int end() { return ok() ? rtEncEnd(&mEnc) : mInitStatus; }
  int endSetOf() { return ok() ? rtEncEndSetOf(&mEnc) : mInitStatus; }

  int encodeBool(int value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncBool(&mEnc, tag, value) : mInitStatus;
  }
  int encodeInt(int32_t value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncInt32(&mEnc, tag, value) : mInitStatus;
  }
  int encodeInt64(int64_t value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncInt64(&mEnc, tag, value) : mInitStatus;
  }
  int encodeUInt64(uint64_t value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncUInt64(&mEnc, tag, value) : mInitStatus;
  }
  int encodeBigInt(const ASN1BigNumber& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncBigInt(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeEnum(int32_t value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncEnum(&mEnc, tag, value) : mInitStatus;
  }
  int encodeNull(ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncNull(&mEnc, tag) : mInitStatus;
  }
  int encodeObjId(const ASN1OBJID& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncObjId(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeObjId64(const ASN1OID64& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncObjId64(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeRelOid(const ASN1OBJID& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncRelOid(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeBitStr(const ASN1DynBitStr& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncBitStr(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeOctStr(const ASN1DynOctStr& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncOctStr(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeCharStr(int stringType, const char* text, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncCharStr(&mEnc, tag, stringType, text) : mInitStatus;
  }
  int encodeBMPStr(const Asn116BitCharString& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncBMPStr(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeUnivStr(const Asn132BitCharString& value, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncUnivStr(&mEnc, tag, &value) : mInitStatus;
  }
  int encodeUTCTime(const ASN1TimeFields& fields, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncUTCTime(&mEnc, tag, &fields) : mInitStatus;
  }
  int encodeGeneralizedTime(const ASN1TimeFields& fields, ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncGeneralizedTime(&mEnc, tag, &fields) : mInitStatus;
  }
  int encodeOpenType(const ASN1OpenType& value) {
    return ok() ? rtEncOpenType(&mEnc, &value) : mInitStatus;
  }
  int encodeSeqOf(const _Asn1RTDList& list, ASN1EncElemFunc encodeElem, void* arg, int setOf = 0,
                  ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    return ok() ? rtEncSeqOf(&mEnc, tag, setOf, &list, encodeElem, arg) : mInitStatus;
  }
  /* The elements of a list object (one without a list encodes as empty). */
  int encodeSeqOf(ASN1CSeqOfList& list, ASN1EncElemFunc encodeElem, void* arg, int setOf = 0,
                  ASN1TagWord tag = ASN1_TAG_DEFAULT) {
    _Asn1RTDList* records = list;
    _Asn1RTDList empty = {0, 0, 0};
    return encodeSeqOf(records != 0 ? *records : empty, encodeElem, arg, setOf, tag);
  }

 protected:
  bool ok() const { return mInitStatus == 0; }
  ASN1Encoder mEnc;
  int mInitStatus;
};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1CCODEC_H */
