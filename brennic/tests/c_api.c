/* The function interface used from plain C: the public headers compile as C99 and the calls link
 * with C names. c_api_test.cpp runs these checks. */
#include "c_api.h"

#include <brennic/brennic.h>
#include <string.h>

/* Each failing check returns its own step number (1 to 8), so the GoogleTest failure shows which
   call broke. */
int CApiContextRoundTrip(void) {
  ASN1CTXT ctxt;
  ASN1MemBuf buf;
  _Asn1RTDList list;
  int32_t len = 0;
  int value = 7;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;
  /* With no buffer given, the check expects the context to get a buffer of 16384 bytes. */
  if (rtInitContextBuffer(&ctxt, NULL, 0) != 0 || ctxt.bufSize != 16384) return 2;
  /* Writing three bytes into the fresh buffer moves byteIndex from 0 to 3. */
  if (rtWriteBytes(&ctxt, (const uint8_t*)"abc", 3) != 0 || ctxt.byteIndex != 3) return 3;
  rtMemBufInit(&ctxt, &buf, 64);
  if (rtMemBufAppend(&buf, (const uint8_t*)"hello", 5) != 0) return 4;
  /* rtMemBufGetData hands back the data pointer and reports the byte count through len. */
  if (memcmp(rtMemBufGetData(&buf, &len), "hello", 5) != 0 || len != 5) return 5;
  rtDListInit(&list);
  if (rtDListAppend(&ctxt, &list, &value) == NULL || list.count != 1) return 6;
  if (rtErrSetData(&ctxt.errInfo, ASN1STAT_BAD_VALUE) != ASN1STAT_BAD_VALUE) return 7;
  rtFreeContext(&ctxt);
  /* ctxt is a stack struct, so reading initMarker after rtFreeContext is allowed; the check wants
     it cleared to 0. */
  return ctxt.initMarker == 0 ? 0 : 8;
}

/* The typed values of the codec: a SEQUENCE { INTEGER, BOOLEAN, UTCTime } written and read back,
 * and the epoch seconds of the time read. */
int CApiCodecValuesRoundTrip(void) {
  ASN1CTXT ctxt;
  ASN1Encoder enc;
  ASN1Decoder dec, seq;
  ASN1TimeFields when;
  const uint8_t* data;
  size_t len;
  int32_t number = 0;
  uint8_t flag = 0;
  int64_t seconds = 0;
  int result = 0;
  /* Zeroing first leaves the hour, minute and second at 0, so the value is the leap day 2024-02-29
     at midnight UTC. */
  memset(&when, 0, sizeof when);
  when.year = 2024;
  when.month = 2;
  when.day = 29;
  when.utcFlag = 1;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;
  if (rtEncInit(&enc, &ctxt) != 0) result = 2;
  /* Expected DER size: INTEGER -300 is 0xFED4, so tag, length and two bytes make 4; BOOLEAN [0]
     makes 3; UTCTime "240229000000Z" is 13 characters plus 2 makes 15; the SEQUENCE holds 22
     bytes, under 128, so its header is 2. */
  if (!result && (rtEncStart(&enc, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE)) != 0 ||
                  rtEncInt32(&enc, ASN1_TAG_DEFAULT, -300) != 0 ||
                  rtEncBool(&enc, ASN1_CTX_TAG(0), 1) != 0 ||
                  rtEncUTCTime(&enc, ASN1_TAG_DEFAULT, &when) != 0 || rtEncEnd(&enc) != 0 ||
                  rtEncGetData(&enc, &data, &len) != 0 || len != 2 + 4 + 3 + 15)) {
    result = 3;
  }
  if (!result && rtDecInit(&dec, &ctxt, data, len, ASN1_DER) != 0) result = 4;
  if (!result) {
    /* seq is the view inside the SEQUENCE; rtDecLeave hands control back to dec, and the decoded
       time overwrites when. */
    if (rtDecEnterExplicit(&dec, ASN1_TAG_DEFAULT, &seq) != 0 ||
        rtDecInt32(&seq, ASN1_TAG_DEFAULT, &number) != 0 ||
        rtDecBool(&seq, ASN1_CTX_TAG(0), &flag) != 0 ||
        rtDecUTCTime(&seq, ASN1_TAG_DEFAULT, &when, NULL) != 0 || rtDecLeave(&dec, &seq) != 0 ||
        number != -300 || flag != 1) {
      result = 5;
    } else if (rtTimeFieldsToEpoch(&when, &seconds) != 0 || seconds != 1709164800) {
      result = 6;
    }
    rtDecEnd(&dec);
  }
  rtEncFree(&enc);
  rtFreeContext(&ctxt);
  return result;
}

int CApiVersionAndStatusTexts(void) {
  /* The X-macro expands once per entry of ASN1STAT_MAP, so the array holds every mapped status
     code. */
  static const int codes[] = {
#define BRN_C_CODE(name, text) ASN1STAT_##name,
      ASN1STAT_MAP(BRN_C_CODE)
#undef BRN_C_CODE
  };
  size_t i;
  if (strcmp(rtGetVersion(), BRENNIC_VERSION_STRING) != 0) return 1;
  for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
    const char* text = rtErrStatusText(codes[i]);
    /* Every mapped code must have text, and that text must differ from what status 1 yields. */
    if (text == NULL || strcmp(text, rtErrStatusText(1)) == 0) return 2;
  }
  /* Even a code far outside the map must still get some text rather than NULL. */
  return rtErrStatusText(-1000) != NULL ? 0 : 3;
}
