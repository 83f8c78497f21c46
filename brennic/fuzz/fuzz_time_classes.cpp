// Feeds random texts to ASN1CGeneralizedTime and ASN1CUTCTime, then drives their getters,
// setters, writers, copies and comparisons with values read from the rest of the input. Caller
// buffers are allocated at their exact size, so a write past them is caught; the text in the own
// buffer is checked to stay within it, and a freshly parsed value is checked to survive a round
// trip through the writer.
#include <brennic/brennic.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_common.h"

namespace {

// Aborts the process when a condition fails, which the fuzzer records as a crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Probe derives from the class under test only to reach its protected fields and compileString,
// and it adds no state, so it is built and copied just as the base is.
template <typename Base>
class Probe : public Base {
 public:
  using Base::Base;
  int compile() { return this->compileString(); }
  bool isParsed() const { return this->parsed != 0; }
  // The text stays within the buffer the bound variable points to.
  void checkBound(const char* callerBuf, int callerSize) const {
    // Dereferencing the bound variable gives the text the object currently uses: its own buffer,
    // the caller's buffer or some other text.
    const char* text = *this->timeStringRef;
    if (text == nullptr) return;
    // Only the two buffers of known size are checked, and strnlen bounded by that size reaches the
    // size exactly when no terminator lies inside.
    if (text == this->ownBuffer)
      Check(strnlen(text, sizeof this->ownBuffer) < sizeof this->ownBuffer);
    else if (text == callerBuf)
      Check(strnlen(text, static_cast<size_t>(callerSize)) < static_cast<size_t>(callerSize));
  }
  // Renders the fields as one string, so two readings compare with a single equality.
  std::string fields() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d %d %d %d", this->year, this->month,
                  this->day, this->hour, this->minute, this->second, this->fraction, this->diffHour,
                  this->diffMinute, this->utcFlag);
    return buf;
  }
  // A value with a nonzero offset under DER or UTC rules is kept out of the round trip in
  // Exercise.
  bool zoneConverted() const {
    return (this->derRules || this->utcFlag) && (this->diffHour != 0 || this->diffMinute != 0);
  }
};

using Input = FuzzInput;

template <typename T>
void Exercise(ASN1Context& ctxt, const std::string& text, Input& in, unsigned char der,
              int sizeChoice) {
  // Size 0 binds the object to the read-only input text, and any other size allocates a caller
  // buffer of exactly that many bytes.
  static const int kSizes[] = {0, 1, 20, 29, 30, 31, 40};
  // sizeChoice runs from 0 to 7, so choice 7 wraps to index 0, the read-only case.
  const int size = kSizes[sizeChoice % 7];
  char* callerBuf = nullptr;
  char* bound = nullptr;
  const char* readOnly = text.c_str();
  Probe<T>* t;
  if (size == 0) {
    t = new Probe<T>(ctxt, readOnly, der);
  } else {
    callerBuf = new char[size];
    std::memset(callerBuf, 0, size);
    // At most size-1 bytes are copied after the zeroing, so the buffer stays terminated; size 1
    // holds only the terminator.
    std::memcpy(callerBuf, text.data(), std::min<size_t>(text.size(), size - 1));
    bound = callerBuf;
    t = new Probe<T>(ctxt, bound, size, der);
  }

  // A freshly parsed value is written back to a text that reads as the same fields.
  if (t->parseString(text.c_str()) == 0 && !t->zoneConverted() && t->compile() == 0) {
    const std::string before = t->fields();
    char* again = nullptr;
    // reread binds a null variable with size 0 and only reads the written text.
    Probe<T> reread(ctxt, again, 0, der);
    char written[64];
    const char* w = t->getTimeString(written, sizeof written);
    Check(w != nullptr);
    Check(reread.parseString(written) == 0);
    Check(reread.fields() == before);
  }
  // The first bound check comes after construction and the parse, before any driven operation.
  t->checkBound(callerBuf, size);

  const char* otherText = text.c_str();
  // other uses the opposite DER flag, so assignments and comparisons mix the two rule sets.
  Probe<T> other(ctxt, otherText, static_cast<unsigned char>(der ^ 1));
  // Each step uses input bytes, and the loop ends at 40 steps or when the input is spent.
  for (int step = 0; !in.empty() && step < 40; ++step) {
    switch (in.byte() % 22) {
      case 0:
        // Setter ranges reach just outside calendar bounds, for example month -1 to 14 and day -1
        // to 33.
        t->setYear(in.small(-2, 10001));
        break;
      case 1:
        t->setMonth(in.small(-1, 14));
        break;
      case 2:
        t->setDay(in.small(-1, 33));
        break;
      case 3:
        t->setHour(in.small(-1, 25));
        break;
      case 4:
        t->setMinute(in.small(-1, 61));
        break;
      case 5:
        t->setSecond(in.small(-1, 61));
        break;
      case 6:
        // Bytes of 200 or more choose an arbitrary 32-bit fraction instead of a small one.
        static_cast<ASN1CTime*>(t)->setFraction(in.byte() < 200 ? in.small(-5, 99) : in.i32());
        break;
      case 7:
        t->setDiffHour(in.small(-14, 14));
        break;
      case 8:
        t->setDiff(in.small(-800, 800));
        break;
      case 9:
        t->setDiff(in.small(-14, 14), in.small(-70, 70));
        break;
      case 10:
        t->setUTC(in.byte() & 1);
        break;
      case 11:
        // A byte decides whether setTime gets a 32-bit or a 64-bit value.
        t->setTime(in.byte() < 128 ? in.i32() : in.i64(), in.byte() & 1);
        break;
      case 12: {
        t->getYear();
        t->getMonth();
        t->getDay();
        t->getHour();
        t->getMinute();
        t->getSecond();
        static_cast<ASN1CTime*>(t)->getFraction();
        t->getDiffHour();
        t->getDiffMinute();
        t->getDiff();
        t->getUTC();
        t->getTime();
        break;
      }
      case 13: {
        char out[48];
        // n runs from 0 to 48, so a returned string plus its terminator must fit in n bytes, and a
        // non-null result for n 0 aborts.
        const int n = in.small(0, 48);
        const char* r = t->getTimeString(out, n);
        if (r != nullptr) Check(std::strlen(out) < static_cast<size_t>(n));
        t->getTimeStringLen();
        break;
      }
      case 14:
        t->parseString(in.text().c_str());
        break;
      case 15:
        t->clear();
        break;
      case 16: {
        Probe<T> copy(*t);
        // With no caller buffer given, only a text held in the copy's own buffer is checked.
        copy.checkBound(nullptr, 0);
        copy.setHour(in.small(0, 23));
        copy.checkBound(nullptr, 0);
        break;
      }
      case 17:
        *t = other;
        break;
      case 18:
        other = *t;
        other.checkBound(nullptr, 0);
        break;
      case 19:
        t->equals(other);
        (void)(*t < other);
        (void)(*t == other);
        break;
      case 20:
        t->setDER(in.byte() & 1);
        break;
      default:
        other.parseString(in.text().c_str());
        break;
    }
    // After every step the text must still end inside whichever buffer holds it.
    t->checkBound(callerBuf, size);
  }
  // t goes before callerBuf, the buffer its text may still point into.
  delete t;
  delete[] callerBuf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // Bit 7 picks the class, bit 0 the DER flag and bits 1 to 3 the buffer size choice.
  const uint8_t flags = in.byte();
  const std::string text = in.text();
  ASN1Context* ctxt = new ASN1Context;
  ASN1CtxtPtr holder(ctxt);
  if (flags & 0x80)
    Exercise<ASN1CUTCTime>(*ctxt, text, in, flags & 1, (flags >> 1) & 7);
  else
    Exercise<ASN1CGeneralizedTime>(*ctxt, text, in, flags & 1, (flags >> 1) & 7);
  return 0;
}
