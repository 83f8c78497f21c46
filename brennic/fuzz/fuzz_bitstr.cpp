// Drives ASN1CBitStr (growable or fixed) with an operation sequence read from the input and checks
// every status, count and bit against the plain reference model of the bits.
#include <brennic/brennic.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/support/bit_string_model.h"

namespace {

// Exposes the protected unit counts, stored bit count and data of ASN1CBitStr, so the checks can
// compare the object's raw state with the model; the copy constructor passes its extendable flag
// to the base.
class Probe : public ASN1CBitStr {
 public:
  Probe(ASN1Context& ctxt, unsigned nbits) : ASN1CBitStr(ctxt, nbits) {}
  Probe(const Probe& src, unsigned char extendable) : ASN1CBitStr(src, extendable) {}
  int used() const { return unitsUsed; }
  int allocated() const { return unitsAllocated; }
  unsigned storedCount() const { return *numBitsRef; }
  const unsigned char* bytes() const { return *dataRef; }
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  // Past the end of the input every read yields zero, so a truncated operation still runs with
  // zero operands.
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  unsigned u16() { return byte() | (static_cast<unsigned>(byte()) << 8); }
  // Mostly small indices; now and then one beyond every position and every range end, which
  // must fail before any storage is touched.
  unsigned index() {
    const uint8_t sel = byte();
    // Selectors 0xF8 to 0xFF (8 of 256) pick one of four huge indices by their low two bits, e.g.
    // 0xFA gives 0xFFFFFFFE; any other selector reads two more bytes and keeps the result below
    // 1200.
    if (sel >= 0xF8) {
      static const unsigned kLarge[] = {0x80000001u, 0x80000002u, 0xFFFFFFFEu, 0xFFFFFFFFu};
      return kLarge[sel & 3];
    }
    return u16() % 1200;
  }
  std::vector<uint8_t> bytes(size_t n) {
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = byte();
    return out;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSame(Probe& s, const BitStringModel& m) {
  Check(s.used() == m.used);
  Check(s.storedCount() == m.count);
  Check(s.length() == m.length());
  Check(s.cardinality() == m.cardinality());
  if (m.used > 0) Check(std::memcmp(s.bytes(), m.bits.bytes().data(), m.used) == 0);
  // Units allocated past the used ones must read as zero; at most 256 of them are checked, to
  // bound the cost.
  for (int i = s.used(); i < s.allocated() && i < s.used() + 256; ++i) Check(s.bytes()[i] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t shape = in.byte();
  // A shape below 64 gives zero bits and reads no further byte; otherwise, e.g. shape 100 and next
  // byte 5, (700 + 5) % 700 + 1 gives 6 bits, always within 1 to 700.
  const unsigned nbits = shape < 64 ? 0u : 1 + (shape * 7u + in.byte()) % 700;
  ASN1Context* ctxt = new ASN1Context;
  // Declared before the bit string, the holder is destroyed after it, so the context outlives the
  // object built on it.
  ASN1CtxtPtr holder(ctxt);
  Probe s(*ctxt, nbits);
  BitStringModel m(nbits);

  // At most 400 operations; op values 18 and 19 reach the default case, change.
  for (int steps = 0; !in.empty() && steps < 400; ++steps) {
    const uint8_t op = in.byte() % 20;
    int got = 0, want = 0;
    switch (op) {
      case 0: {
        unsigned i = in.index();
        got = s.set(i);
        want = m.set(i);
        break;
      }
      case 1: {
        unsigned i = in.index();
        got = s.clear(i);
        want = m.clear(i);
        break;
      }
      case 2: {
        unsigned i = in.index();
        got = s.invert(i);
        want = m.invert(i);
        break;
      }
      case 3: {
        unsigned i = in.index();
        got = s.get(i);
        want = m.get(i);
        break;
      }
      case 4: {
        unsigned a = in.index(), b = in.index();
        got = s.set(a, b);
        want = m.setRange(a, b);
        break;
      }
      case 5: {
        unsigned a = in.index(), b = in.index();
        got = s.clear(a, b);
        want = m.clearRange(a, b);
        break;
      }
      case 6: {
        unsigned a = in.index(), b = in.index();
        got = s.invert(a, b);
        want = m.invertRange(a, b);
        break;
      }
      case 7:
      case 8:
      case 9:
      case 10: {
        const unsigned n = in.u16() % 1100;
        const std::vector<uint8_t> operand = in.bytes((n + 7) / 8);
        // For n of 0 the operand vector is empty and its data() need not point anywhere, so a
        // literal empty string supplies a valid pointer; n of 9 reads 2 bytes.
        const unsigned char* p =
            operand.empty() ? reinterpret_cast<const unsigned char*>("") : operand.data();
        if (op == 7) got = s.doAnd(p, n), want = m.doAnd(operand, n);
        if (op == 8) got = s.doOr(p, n), want = m.doOr(operand, n);
        if (op == 9) got = s.doXor(p, n), want = m.doXor(operand, n);
        if (op == 10) got = s.doAndNot(p, n), want = m.doAndNot(operand, n);
        break;
      }
      case 11: {
        unsigned n = in.index();
        got = s.shiftLeft(n);
        want = m.shiftLeft(n);
        break;
      }
      case 12: {
        unsigned n = in.index();
        got = s.shiftRight(n);
        want = m.shiftRight(n);
        break;
      }
      case 13: {
        const unsigned from = in.index(), to = in.index();
        // bufLen runs from -2 to 197, so zero and negative lengths are tried; the vector keeps at
        // least one byte, filled with 0xEE, and its bytes are compared only when the call
        // succeeded.
        const int bufLen = static_cast<int>(in.byte() % 200) - 2;
        std::vector<unsigned char> buf(bufLen > 0 ? bufLen : 1, 0xEE);
        std::vector<uint8_t> expected;
        got = s.get(from, to, buf.data(), bufLen);
        want = m.extract(from, to, bufLen, &expected);
        if (got == 0)
          for (size_t i = 0; i < expected.size(); ++i) Check(buf[i] == expected[i]);
        break;
      }
      case 14: {
        // Operations with the object itself as operand.
        const std::vector<uint8_t> self(s.bytes(), s.bytes() + s.used());
        const unsigned len = s.length();
        switch (in.byte() % 4) {
          case 0:
            got = s.doAnd(s);
            want = len == 0 ? m.doAnd(self, 0) : -30;
            break;
          case 1:
            got = s.doOr(s);
            want = len == 0 ? m.doOr(self, 0) : -30;
            break;
          case 2:
            got = s.doXor(s);
            want = m.doXor(self, len);
            break;
          case 3:
            got = s.doAndNot(s);
            want = m.doAndNot(self, len);
            break;
        }
        break;
      }
      case 15: {
        // Copies hold the same value and are independent of the original.
        Probe copy(s, in.byte() & 1);
        CheckSame(copy, m);
        // Setting a bit in the copy must leave the original untouched, which the CheckSame after
        // the switch confirms.
        copy.set(3);
        break;
      }
      case 16:
        s.clear();
        m.clearAll();
        break;
      case 17: {
        unsigned char buf[160];
        const int len = in.byte() % 161;
        got = s.getBytes(buf, len);
        want = len < m.used ? -5 : 0;
        break;
      }
      default: {
        unsigned i = in.index();
        unsigned char v = in.byte() & 1;
        got = s.change(i, v);
        want = v ? m.set(i) : m.clear(i);
        break;
      }
    }
    // The status and then the whole state are compared after every step, so a difference shows up
    // at the operation that caused it.
    Check(got == want);
    CheckSame(s, m);
  }
  return 0;
}
