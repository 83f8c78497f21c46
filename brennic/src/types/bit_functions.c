/* The bit functions on a caller's byte array. They involve no context and record nothing. */
#include <brennic/asn1bitstr.h>
#include <brennic/asn1status.h>

static int bitInRange(int numbits, int bitIndex) { return bitIndex >= 0 && bitIndex < numbits; }

static unsigned char bitMask(int bitIndex) { return (unsigned char)(0x80u >> (bitIndex & 7)); }

/* Sets or clears one bit; returns the byte's previous value under the bit's mask. */
static int changeBit(unsigned char* data, int numbits, int bitIndex, int set) {
  unsigned char mask, old;
  if (!bitInRange(numbits, bitIndex)) return ASN1STAT_BIT_INDEX;
  if (data == 0) return ASN1STAT_BAD_PARAM;
  mask = bitMask(bitIndex);
  old = data[bitIndex / 8];
  data[bitIndex / 8] = (unsigned char)(set ? old | mask : old & ~mask);
  return old & mask;
}

int rtSetBit(unsigned char* data, int numbits, int bitIndex) {
  return changeBit(data, numbits, bitIndex, 1);
}

int rtClearBit(unsigned char* data, int numbits, int bitIndex) {
  return changeBit(data, numbits, bitIndex, 0);
}

int rtTestBit(const unsigned char* data, int numbits, int bitIndex) {
  if (!bitInRange(numbits, bitIndex) || data == 0) return 0;
  return data[bitIndex / 8] & bitMask(bitIndex);
}

int rtOctetBitLen(unsigned int octet) {
  int len = 8;
  octet &= 0xFFu;
  if (octet == 0) return 0;
  /* Drop the trailing zero bits: what is left is the bit length counted from the top. */
  while ((octet & 1u) == 0) {
    octet >>= 1;
    --len;
  }
  return len;
}
