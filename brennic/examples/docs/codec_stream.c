/* A large file read through a stream: the decoder holds a window of it, not the whole file.
 * The file, a SEQUENCE OF 200000 INTEGERs, is written first with the encoder. */
#include <brennic/brennic.h>
#include <stdio.h>

static int32_t readFile(ASN1Stream* stream, uint8_t* buffer, uint32_t size) {
  size_t n = fread(buffer, 1, size, (FILE*)stream->devHandle);
  return n > 0 ? (int32_t)n : (ferror((FILE*)stream->devHandle) ? ASN1STAT_BAD_PARAM : 0);
}

int main(void) {
  ASN1CTXT ctxt;
  ASN1Encoder enc;
  ASN1Decoder dec, list;
  const uint8_t* data;
  size_t len;
  long long sum = 0;
  int32_t value, count = 0, i;
  FILE* file = tmpfile();
  int stat;
  if (file == NULL || rtInitContext(&ctxt, NULL) != 0) return 1;

  stat = rtEncInit(&enc, &ctxt);
  if (stat == 0) stat = rtEncStart(&enc, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE));
  for (i = 0; stat == 0 && i < 200000; i++) stat = rtEncInt32(&enc, ASN1_TAG_DEFAULT, i * 7);
  if (stat == 0) stat = rtEncEnd(&enc);
  if (stat == 0) stat = rtEncGetData(&enc, &data, &len);
  if (stat != 0 || fwrite(data, 1, len, file) != len) return 1;
  rtEncFree(&enc);
  rewind(file);
  printf("file of %zu bytes\n", len);

  /* The stream: the caller's read function over the file. */
  if (rtStreamInit(&ctxt) != 0) return 1;
  ctxt.stream->read = readFile;
  ctxt.stream->devHandle = file;
  ctxt.stream->flags = ASN1STREAM_READ;

  stat = rtDecInitStream(&dec, &ctxt, ASN1_DER);
  if (stat == 0) stat = rtDecEnterExplicit(&dec, ASN1_TAG_DEFAULT, &list);
  while (stat == 0 && !rtDecAtEnd(&list)) {
    stat = rtDecInt32(&list, ASN1_TAG_DEFAULT, &value);
    sum += value;
    count++;
  }
  if (stat == 0) stat = rtDecLeave(&dec, &list);
  printf("%d values, sum %lld, status %d, %u bytes read\n", (int)count, sum, stat,
         (unsigned)ctxt.stream->ioBytes);

  rtDecEnd(&dec);
  rtFreeContext(&ctxt);
  fclose(file);
  return 0;
}
