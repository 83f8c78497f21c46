/* Hex dump: 16 bytes a line, a 48-column hex column and a 16-column character column.
 *
 * Lines are assembled in a local buffer and written with fwrite a few dozen at a time: the text is
 * exactly what "%48s %16s\n" (full lines) and "%48s %s\n" (the last, partial line) would give,
 * without formatting every line through printf. */
#include <stdio.h>
#include <string.h>

#include <brennic/asn1status.h>

#define HEX_COLUMN 48
#define BYTES_PER_LINE 16
#define LINE_LENGTH (HEX_COLUMN + 1 + BYTES_PER_LINE + 1)
#define LINES_PER_WRITE 64

int rtHexDumpToFile(FILE* fp, const uint8_t* data, uint32_t numocts) {
  return rtHexDumpToFileEx(fp, data, numocts, 1);
}

int rtHexDumpToFileEx(FILE* fp, const uint8_t* data, uint32_t numocts, int elemSize) {
  static const char digits[] = "0123456789abcdef";
  char out[LINE_LENGTH * LINES_PER_WRITE];
  size_t used = 0;
  char* line = out;
  uint32_t perLine, count, i;
  size_t width;
  if (fp == NULL || (data == NULL && numocts > 0)) return ASN1STAT_BAD_PARAM;
  if (elemSize != 1 && elemSize != 2 && elemSize != 4) return ASN1STAT_BAD_PARAM;

  perLine = BYTES_PER_LINE / (uint32_t)elemSize;
  count = numocts / (uint32_t)elemSize;
  width = 2 * (size_t)elemSize + 1;

  for (i = 0; i < count; i++) {
    const uint8_t* elem = data + (size_t)i * (size_t)elemSize;
    uint32_t slot = i % perLine;
    char* hex;
    char* text;
    int b;
    if (slot == 0) {
      line = out + used;
      memset(line, ' ', LINE_LENGTH - 1);
      line[LINE_LENGTH - 1] = '\n';
    }
    hex = line + slot * width;
    text = line + HEX_COLUMN + 1 + slot * (uint32_t)elemSize;
    /* Little-endian element, most significant byte first: digits and characters alike. */
    for (b = elemSize - 1; b >= 0; b--) {
      uint8_t byte = elem[b];
      *hex++ = digits[byte >> 4];
      *hex++ = digits[byte & 0x0f];
      *text++ = (byte >= 0x20 && byte <= 0x7e) ? (char)byte : '.';
    }
    if (slot + 1 == perLine) {
      used += LINE_LENGTH;
      if (used == sizeof(out)) {
        fwrite(out, 1, used, fp);
        used = 0;
      }
    }
  }
  if (count % perLine != 0) {
    /* The partial last line: its character column loses its trailing spaces. */
    size_t len = BYTES_PER_LINE;
    while (len > 0 && line[HEX_COLUMN + len] == ' ') len--;
    line[HEX_COLUMN + 1 + len] = '\n';
    used += HEX_COLUMN + 1 + len + 1;
  }
  if (used > 0) fwrite(out, 1, used, fp);
  return 0;
}
