// The typed values of the codec: the first byte picks a type (low 7 bits) and a mode (80: BER),
// the rest is decoded as one element of that type. What decodes is encoded (DER), and the encoding
// must decode again to the same encoding; an element read in DER mode must come back byte for
// byte.
#include <vector>

#include "fuzz_common.h"

namespace {

enum Type {
  kBool, kInt32, kInt64, kUInt64, kBigInt, kEnum, kNull, kObjId, kObjId64, kRelOid, kBitStr,
  kOctStr, kUtf8, kPrintable, kIa5, kNumeric, kVisible, kT61, kBmp, kUniv, kUtcTime, kGenTime,
  kOpenType, kSeqOf, kSetOf, kText, kTypeCount
};

int DecodeInt(ASN1Decoder* pdec, void* pElem, void*) {
  return rtDecInt64(pdec, ASN1_TAG_DEFAULT, static_cast<int64_t*>(pElem));
}

int EncodeInt(ASN1Encoder* penc, const void* pElem, void*) {
  return rtEncInt64(penc, ASN1_TAG_DEFAULT, *static_cast<const int64_t*>(pElem));
}

const int kStringTypes[] = {ASN1_TAG_UTF8_STRING, ASN1_TAG_PRINTABLE_STRING, ASN1_TAG_IA5_STRING,
                            ASN1_TAG_NUMERIC_STRING, ASN1_TAG_VISIBLE_STRING, ASN1_TAG_T61_STRING};

// Decodes one value of the type from pdec and, when it decodes, encodes it with penc.
// Returns the decoding status; *pEncoded is the encoder's status.
int RoundTrip(ASN1CTXT* pctxt, int type, ASN1Decoder* pdec, ASN1Encoder* penc, int* pEncoded) {
  const ASN1TagWord t = ASN1_TAG_DEFAULT;
  int s = 0, e = 0;
  switch (type) {
    case kBool: { uint8_t v; if ((s = rtDecBool(pdec, t, &v)) == 0) e = rtEncBool(penc, t, v); break; }
    case kInt32: { int32_t v; if ((s = rtDecInt32(pdec, t, &v)) == 0) e = rtEncInt32(penc, t, v); break; }
    case kInt64: { int64_t v; if ((s = rtDecInt64(pdec, t, &v)) == 0) e = rtEncInt64(penc, t, v); break; }
    case kUInt64: { uint64_t v; if ((s = rtDecUInt64(pdec, t, &v)) == 0) e = rtEncUInt64(penc, t, v); break; }
    case kBigInt: {
      ASN1BigNumber v;
      rtBigIntInit(&v);
      if ((s = rtDecBigInt(pdec, t, &v)) == 0) e = rtEncBigInt(penc, t, &v);
      rtBigIntFree(pctxt, &v);
      break;
    }
    case kEnum: { int32_t v; if ((s = rtDecEnum(pdec, t, &v)) == 0) e = rtEncEnum(penc, t, v); break; }
    case kNull: if ((s = rtDecNull(pdec, t)) == 0) e = rtEncNull(penc, t); break;
    case kObjId: { ASN1OBJID v; if ((s = rtDecObjId(pdec, t, &v)) == 0) e = rtEncObjId(penc, t, &v); break; }
    case kObjId64: { ASN1OID64 v; if ((s = rtDecObjId64(pdec, t, &v)) == 0) e = rtEncObjId64(penc, t, &v); break; }
    case kRelOid: { ASN1OBJID v; if ((s = rtDecRelOid(pdec, t, &v)) == 0) e = rtEncRelOid(penc, t, &v); break; }
    case kBitStr: { ASN1DynBitStr v; if ((s = rtDecBitStr(pdec, t, &v)) == 0) e = rtEncBitStr(penc, t, &v); break; }
    case kOctStr: { ASN1DynOctStr v; if ((s = rtDecOctStr(pdec, t, &v)) == 0) e = rtEncOctStr(penc, t, &v); break; }
    case kUtf8: case kPrintable: case kIa5: case kNumeric: case kVisible: case kT61: {
      const int st = kStringTypes[type - kUtf8];
      const char* v;
      if ((s = rtDecCharStr(pdec, t, st, &v)) == 0) e = rtEncCharStr(penc, t, st, v);
      break;
    }
    case kBmp: { Asn116BitCharString v; if ((s = rtDecBMPStr(pdec, t, &v)) == 0) e = rtEncBMPStr(penc, t, &v); break; }
    case kUniv: { Asn132BitCharString v; if ((s = rtDecUnivStr(pdec, t, &v)) == 0) e = rtEncUnivStr(penc, t, &v); break; }
    case kUtcTime: {
      ASN1TimeFields v;
      if ((s = rtDecUTCTime(pdec, t, &v, nullptr)) == 0) {
        // A local or out-of-range time has no DER form; that is a refusal, not a fault.
        int64_t seconds;
        e = rtTimeFieldsToEpoch(&v, &seconds) == 0 ? rtEncUTCTime(penc, t, &v) : ASN1STAT_BAD_VALUE;
      }
      break;
    }
    case kGenTime: {
      ASN1TimeFields v;
      if ((s = rtDecGeneralizedTime(pdec, t, &v, nullptr)) == 0) {
        int64_t seconds;
        e = rtTimeFieldsToEpoch(&v, &seconds) == 0 ? rtEncGeneralizedTime(penc, t, &v)
                                                   : ASN1STAT_BAD_VALUE;
      }
      break;
    }
    case kOpenType: {
      ASN1OpenType v;
      // An open type keeps BER as it stands: only DER input re-encodes to DER.
      if ((s = rtDecOpenType(pdec, &v)) == 0) {
        e = rtDecMode(pdec) == ASN1_DER ? rtEncOpenType(penc, &v) : ASN1STAT_BAD_VALUE;
      }
      break;
    }
    case kText: {
      // Any string type as UTF-8, which must then be a valid UTF8String.
      const char* v;
      if ((s = rtDecTextUTF8(pdec, &v, nullptr)) == 0) {
        e = rtEncCharStr(penc, t, ASN1_TAG_UTF8_STRING, v);
        FUZZ_CHECK(e == 0);
      }
      break;
    }
    case kSeqOf: case kSetOf: {
      _Asn1RTDList list;
      rtDListInit(&list);
      const int setOf = type == kSetOf;
      s = rtDecSeqOf(pdec, t, setOf, sizeof(int64_t), DecodeInt, nullptr, &list);
      if (s == 0) e = rtEncSeqOf(penc, t, setOf, &list, EncodeInt, nullptr);
      rtDListFreeAll(pctxt, &list);
      break;
    }
  }
  *pEncoded = e;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, nullptr) != 0) return 0;
  const int type = (data[0] & 0x7F) % kTypeCount;
  const int mode = (data[0] & 0x80) ? ASN1_BER : ASN1_DER;
  // The element in a block of its own exact size, so that any read past it is seen.
  std::vector<uint8_t> input(data + 1, data + size);
  ASN1Decoder dec;
  ASN1Encoder enc;
  int encoded = 0;
  FUZZ_CHECK(rtDecInit(&dec, &ctxt, input.data(), input.size(), mode) == 0);
  FUZZ_CHECK(rtEncInit(&enc, &ctxt) == 0);
  const int status = RoundTrip(&ctxt, type, &dec, &enc, &encoded);
  FUZZ_CHECK(status <= 0 && encoded <= 0);
  FUZZ_CHECK((status == 0) == (rtDecStatus(&dec) == 0));
  if (status != 0) FUZZ_CHECK(rtDecErrorOffset(&dec) <= input.size());
  if (status == 0 && encoded == 0) {
    const uint8_t* out;
    size_t outLength;
    FUZZ_CHECK(rtEncGetData(&enc, &out, &outLength) == 0);
    std::vector<uint8_t> first(out, out + outLength);
    if (mode == ASN1_DER && (type != kText || input[0] == ASN1_TAG_UTF8_STRING)) {
      // The element read is the distinguished encoding of its value: it comes back as it was.
      FUZZ_CHECK(dec.pos <= input.size());
      FUZZ_CHECK(first == std::vector<uint8_t>(input.begin(), input.begin() + dec.pos));
    }
    ASN1Decoder again;
    ASN1Encoder enc2;
    int encoded2 = 0;
    FUZZ_CHECK(rtDecInit(&again, &ctxt, first.data(), first.size(), ASN1_DER) == 0);
    FUZZ_CHECK(rtEncInit(&enc2, &ctxt) == 0);
    FUZZ_CHECK(RoundTrip(&ctxt, type, &again, &enc2, &encoded2) == 0 && encoded2 == 0);
    FUZZ_CHECK(rtEncGetData(&enc2, &out, &outLength) == 0);
    FUZZ_CHECK(std::vector<uint8_t>(out, out + outLength) == first);
    rtEncFree(&enc2);
    rtDecEnd(&again);
  }
  rtEncFree(&enc);
  rtDecEnd(&dec);
  rtFreeContext(&ctxt);
  return 0;
}
