/* The function interface used from plain C: the public headers compile as C99 and the calls link
 * with C names. c_api_test.cpp runs these checks. */
#include "c_api.h"

#include <brennic/brennic.h>
#include <string.h>

int CApiContextRoundTrip(void) {
  ASN1CTXT ctxt;
  ASN1MemBuf buf;
  _Asn1RTDList list;
  int32_t len = 0;
  int value = 7;
  if (rtInitContext(&ctxt, NULL) != 0) return 1;
  if (rtInitContextBuffer(&ctxt, NULL, 0) != 0 || ctxt.bufSize != 16384) return 2;
  if (rtWriteBytes(&ctxt, (const uint8_t*)"abc", 3) != 0 || ctxt.byteIndex != 3) return 3;
  rtMemBufInit(&ctxt, &buf, 64);
  if (rtMemBufAppend(&buf, (const uint8_t*)"hello", 5) != 0) return 4;
  if (memcmp(rtMemBufGetData(&buf, &len), "hello", 5) != 0 || len != 5) return 5;
  rtDListInit(&list);
  if (rtDListAppend(&ctxt, &list, &value) == NULL || list.count != 1) return 6;
  if (rtErrSetData(&ctxt.errInfo, ASN1STAT_BAD_VALUE) != ASN1STAT_BAD_VALUE) return 7;
  rtFreeContext(&ctxt);
  return ctxt.initMarker == 0 ? 0 : 8;
}

int CApiVersionAndStatusTexts(void) {
  static const int codes[] = {
#define BRN_C_CODE(name, text) ASN1STAT_##name,
      ASN1STAT_MAP(BRN_C_CODE)
#undef BRN_C_CODE
  };
  size_t i;
  if (strcmp(rtGetVersion(), BRENNIC_VERSION_STRING) != 0) return 1;
  for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
    const char* text = rtErrStatusText(codes[i]);
    if (text == NULL || strcmp(text, rtErrStatusText(1)) == 0) return 2;
  }
  return rtErrStatusText(-1000) != NULL ? 0 : 3;
}
