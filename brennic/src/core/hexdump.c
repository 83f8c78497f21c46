/* Hex dump: 16 bytes a line, a 48-column hex column and a 16-column character column. */
#include <brennic/asn1status.h>
#include <stdio.h>
#include <string.h>

#define HEX_COLUMN 48
#define BYTES_PER_LINE 16

int rtHexDumpToFile(FILE* fp, const uint8_t* data, uint32_t numocts) {
  return rtHexDumpToFileEx(fp, data, numocts, 1);
}

int rtHexDumpToFileEx(FILE* fp, const uint8_t* data, uint32_t numocts, int elemSize) {
  static const char digits[] = "0123456789abcdef";
  char hex[HEX_COLUMN + 1];
  char chars[BYTES_PER_LINE + 1];
  uint32_t perLine, count, i;
  size_t width;
  if (fp == NULL || (data == NULL && numocts > 0)) return ASN1STAT_BAD_PARAM;
  if (elemSize != 1 && elemSize != 2 && elemSize != 4) return ASN1STAT_BAD_PARAM;

  perLine = BYTES_PER_LINE / (uint32_t)elemSize;
  count = numocts / (uint32_t)elemSize;
  width = 2 * (size_t)elemSize + 1;
  memset(hex, ' ', HEX_COLUMN);
  hex[HEX_COLUMN] = '\0';
  memset(chars, ' ', BYTES_PER_LINE);
  chars[BYTES_PER_LINE] = '\0';

  for (i = 0; i < count; i++) {
    const uint8_t* elem = data + (size_t)i * (size_t)elemSize;
    uint32_t slot = i % perLine;
    char* out = hex + slot * width;
    char* text = chars + slot * (uint32_t)elemSize;
    int b;
    /* Little-endian element, most significant byte first: digits and characters alike. */
    for (b = elemSize - 1; b >= 0; b--) {
      uint8_t byte = elem[b];
      *out++ = digits[byte >> 4];
      *out++ = digits[byte & 0x0f];
      *text++ = (byte >= 0x20 && byte <= 0x7e) ? (char)byte : '.';
    }
    if (slot + 1 == perLine) {
      fprintf(fp, "%48s %16s\n", hex, chars);
      memset(hex, ' ', HEX_COLUMN);
      memset(chars, ' ', BYTES_PER_LINE);
    }
  }
  if (count % perLine != 0) {
    size_t len = BYTES_PER_LINE;
    while (len > 0 && chars[len - 1] == ' ') len--;
    chars[len] = '\0';
    fprintf(fp, "%48s %s\n", hex, chars);
  }
  return 0;
}
