// Bit strings: bit 0 is the most significant bit of the first byte.
#include <brennic/brennic.h>

#include <cstdio>

static void show(const char* label, ASN1CBitStr& bits) {
  unsigned char bytes[8];
  bits.getBytes(bytes, sizeof bytes);
  std::printf("%-12s length %2u, %d set, bytes %02x %02x\n", label, bits.length(),
              bits.cardinality(), bytes[0], bytes[1]);
}

int main() {
  // The C functions work on a caller's array.
  unsigned char flags[2] = {0, 0};
  rtSetBit(flags, 16, 0);
  rtSetBit(flags, 16, 9);
  std::printf("array: %02x %02x, bit 9 %s, bit 16: %d\n", flags[0], flags[1],
              rtTestBit(flags, 16, 9) ? "set" : "clear", rtSetBit(flags, 16, 16));

  // The class: a growable string in the context's value heap.
  ASN1CtxtPtr context(new ASN1Context);
  ASN1CBitStr bits(*context, 0u);
  bits.set(1);
  bits.set(4, 7);  // bits 4, 5 and 6
  show("set:", bits);
  bits.shiftRight(2);
  show("shiftRight:", bits);
  static const unsigned char mask[] = {0x0f};
  bits.doAnd(mask, 8);
  show("and 0x0f:", bits);

  // A fixed string bound to the caller's array and count refuses to grow.
  unsigned char fixed[1] = {0};
  unsigned int count = 0;
  ASN1CBitStr small(*context, fixed, count, 8);
  small.set(7);
  std::printf("fixed: %02x, count %u, set(8): %d\n", fixed[0], count, small.set(8));
  return 0;
}
