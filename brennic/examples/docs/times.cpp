// Times: the text functions on a broken-down record, and the time classes bound to a text.
#include <brennic/brennic.h>

#include <cstdio>

int main() {
  ASN1CTXT ctxt;
  if (rtInitContext(&ctxt, nullptr) != 0) return 1;

  // Text to fields and back.
  ASN1TimeFields fields;
  if (rtParseUTCTime(&ctxt, "991231235959+0300", &fields) == 0)
    std::printf("UTCTime: %d-%02d-%02d %02d:%02d, offset %+d h\n", fields.year, fields.month,
                fields.day, fields.hour, fields.minute, fields.diffHour);
  char text[48];
  char* out = text;
  if (rtMakeGeneralizedTime(&ctxt, &fields, &out, sizeof text) == 0)
    std::printf("as GeneralizedTime: %s\n", text);
  std::printf("31 February: %d\n", rtParseGeneralizedTime(&ctxt, "20230231120000Z", &fields));
  rtFreeContext(&ctxt);

  // A time object reads its text on first use and writes it anew on every change.
  ASN1CtxtPtr context(new ASN1Context);  // created with new; goes with its last holder
  char storage[40] = "20240229233000.5+0100";
  char* when = storage;
  ASN1CGeneralizedTime time(*context, when, sizeof storage);
  std::printf("%d-%02d-%02d, tenths %d, offset %d min\n", time.getYear(), time.getMonth(),
              time.getDay(), time.getFraction(), time.getDiff());
  std::printf("seconds since 1970: %lld\n", time.getTime());
  time.setMinute(45);
  std::printf("after setMinute(45): %s\n", when);
  time.setUTC(1);  // written in UTC, with "Z"; the fields keep the local time
  std::printf("with utcFlag: %s\n", when);
  std::printf("setMonth(13): %d, text unchanged: %s\n", time.setMonth(13), when);

  // UTCTime always has seconds and a zone.
  const char* utc = "4912310000Z";
  ASN1CUTCTime year2049(*context, utc);
  std::printf("UTCTime 49 is the year %d\n", year2049.getYear());
  return 0;
}
