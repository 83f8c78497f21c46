// Copies and assignments between time objects bound to buffers of different sizes (a read-only
// text, caller buffers from 1 to 64 bytes allocated at their exact size, a null variable), mixed
// with readings, setters and clears driven by the input. The model is the instant a value means:
// after every copy or assignment the target must mean what its source means (getTime, getUTC,
// equals, and a fresh reading of the target's text), or, when the copy records a failure, the
// target must be left exactly as it was. Texts never leave the buffer they are written to.
#include <brennic/brennic.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_common.h"

namespace {

template <typename Base>
class Probe : public Base {
 public:
  using Base::Base;
  Probe(const Probe& other) : Base(other) {}
  Probe& operator=(const Probe& other) {
    Base::operator=(other);
    return *this;
  }
  const char* text() const {
    const char* t = *this->timeStringRef;
    return t != nullptr ? t : "";
  }
  std::string state() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d %d %d %d %d %d", this->year, this->month,
                  this->day, this->hour, this->minute, this->second, this->fraction, this->diffHour,
                  this->diffMinute, this->utcFlag, this->parsed, this->derRules);
    return buf + std::string("|") + text();
  }
  bool ownTextInBounds() const {
    return strnlen(this->ownBuffer, sizeof this->ownBuffer) < sizeof this->ownBuffer;
  }
  bool boundToOwn() const { return *this->timeStringRef == this->ownBuffer; }
};

using Input = FuzzInput;

// One object and the variables and buffer it is bound to; never moved while the object lives.
template <typename T>
struct Slot {
  std::string readOnlyText;
  const char* readOnly = nullptr;
  std::unique_ptr<char[]> buffer;
  char* variable = nullptr;
  int size = 0;
  std::unique_ptr<Probe<T>> object;

  // A caller buffer of exactly `size` bytes, so that the sanitizer sees a write past it.
  void checkBounds() const {
    FUZZ_CHECK(object->ownTextInBounds());
    if (buffer && variable == buffer.get())
      FUZZ_CHECK(strnlen(buffer.get(), static_cast<size_t>(size)) < static_cast<size_t>(size));
  }
};

const int kSizes[] = {0, 1, 20, 29, 30, 31, 36, 40, 64, -1};  // 0 read-only, -1 null variable

template <typename T>
std::unique_ptr<Slot<T>> MakeSlot(ASN1Context& ctxt, Input& in, unsigned char der) {
  std::unique_ptr<Slot<T>> s(new Slot<T>);
  const std::string text = in.text(80);
  s->size = kSizes[in.byte() % (sizeof kSizes / sizeof kSizes[0])];
  if (s->size == 0) {
    s->readOnlyText = text;
    s->readOnly = s->readOnlyText.c_str();
    s->object.reset(new Probe<T>(ctxt, s->readOnly, der));
  } else if (s->size < 0) {
    s->object.reset(new Probe<T>(ctxt, s->variable, 64, der));
  } else {
    s->buffer.reset(new char[s->size]);
    const size_t n = std::min(text.size(), static_cast<size_t>(s->size - 1));
    std::memcpy(s->buffer.get(), text.data(), n);
    s->buffer[n] = '\0';
    s->variable = s->buffer.get();
    s->object.reset(new Probe<T>(ctxt, s->variable, s->size, der));
  }
  return s;
}

// What a value means, read through its getters (which may read its text).
struct Meaning {
  long long time;
  unsigned char utc;
  bool operator==(const Meaning& o) const { return time == o.time && utc == o.utc; }
};

template <typename T>
Meaning MeaningOf(Probe<T>& t) {
  Meaning m;
  m.time = t.getTime();
  m.utc = t.getUTC();
  return m;
}

// The instant a text means to a new object of the class, or false when it cannot be read.
template <typename T>
bool InstantOfText(ASN1Context& ctxt, const std::string& text, long long* time) {
  const char* bound = text.c_str();
  Probe<T> fresh(ctxt, bound);
  if (fresh.parseString(text.c_str()) != 0) return false;
  rtErrReset(&ctxt.GetPtr()->errInfo);
  *time = fresh.getTime();
  return ctxt.GetPtr()->errInfo.status == 0;
}

int Recorded(ASN1Context& ctxt) { return ctxt.GetPtr()->errInfo.status; }
void Reset(ASN1Context& ctxt) { rtErrReset(&ctxt.GetPtr()->errInfo); }

// The target means what the source means. Reading the source first would hide the copy of an
// unread value, so the copy is made first and both are read afterwards.
template <typename T>
void CheckSameInstant(ASN1Context& ctxt, Probe<T>& source, Probe<T>& copy) {
  const std::string copyText = copy.text();
  Reset(ctxt);
  const Meaning want = MeaningOf(source);
  const Meaning got = MeaningOf(copy);
  FUZZ_CHECK(got == want);
  FUZZ_CHECK(copy.equals(source) == 0);
  // When the source's own text says what its fields say, so does the copy's text.
  long long sourceTextTime = 0, copyTextTime = 0;
  if (InstantOfText<T>(ctxt, source.text(), &sourceTextTime) && sourceTextTime == want.time) {
    FUZZ_CHECK(InstantOfText<T>(ctxt, copyText, &copyTextTime));
    FUZZ_CHECK(copyTextTime == want.time);
  }
}

template <typename T>
void Run(Input& in, unsigned char der) {
  ASN1Context* ctxt = new ASN1Context;
  ASN1CtxtPtr holder(ctxt);
  const int kSlots = 4;
  std::unique_ptr<Slot<T>> slots[kSlots];
  for (auto& s : slots) s = MakeSlot<T>(*ctxt, in, der);

  for (int step = 0; !in.empty() && step < 64; ++step) {
    const uint8_t op = in.byte();
    Slot<T>& a = *slots[in.byte() % kSlots];
    Probe<T>& t = *a.object;
    Reset(*ctxt);
    switch (op % 12) {
      case 0:
        t.parseString(in.text(80).c_str());
        break;
      case 1:
        t.setYear(in.small(-1, 10000));
        t.setMonth(in.small(0, 13));
        t.setDay(in.small(0, 32));
        break;
      case 2:
        t.setHour(in.small(-1, 24));
        t.setMinute(in.small(-1, 60));
        t.setSecond(in.small(-1, 60));
        break;
      case 3:
        static_cast<ASN1CTime&>(t).setFraction(in.byte() < 200 ? in.small(0, 99) : in.i32());
        break;
      case 4:
        if (in.byte() & 1)
          t.setDiff(in.small(-13, 13), in.small(-60, 60));
        else
          t.setDiff(in.small(-721, 721));
        break;
      case 5:
        t.setUTC(in.byte() & 1);
        break;
      case 6:
        t.setTime(in.i32() * 8LL, in.byte() & 1);
        break;
      case 7:
        t.clear();
        break;
      case 8: {  // assignment
        Slot<T>& b = *slots[in.byte() % kSlots];
        if (&b == &a) break;
        Probe<T>& target = *b.object;
        const std::string before = target.state();
        Reset(*ctxt);
        target = t;
        if (Recorded(*ctxt) != 0) {
          FUZZ_CHECK(Recorded(*ctxt) == ASN1STAT_BAD_VALUE);
          FUZZ_CHECK(target.state() == before);
        } else {
          CheckSameInstant(*ctxt, t, target);
        }
        b.checkBounds();
        break;
      }
      case 9: {  // copy construction
        Reset(*ctxt);
        Probe<T> copy(t);
        FUZZ_CHECK(copy.boundToOwn());
        FUZZ_CHECK(copy.ownTextInBounds());
        if (Recorded(*ctxt) != 0) {
          FUZZ_CHECK(Recorded(*ctxt) == ASN1STAT_BAD_VALUE);
          FUZZ_CHECK(copy.text()[0] == '\0');
        } else {
          CheckSameInstant(*ctxt, t, copy);
        }
        break;
      }
      case 10:
        slots[in.byte() % kSlots] = MakeSlot<T>(*ctxt, in, der);
        continue;
      default: {
        char out[48];
        const int n = in.small(0, 48);
        const char* r = t.getTimeString(out, n);
        if (r != nullptr) FUZZ_CHECK(std::strlen(out) < static_cast<size_t>(n));
        break;
      }
    }
    a.checkBounds();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A zone west of UTC with daylight saving: a zoned text read as local time is hours off.
  static const bool zoneSet = [] {
    setenv("TZ", "EST5EDT", 1);
    tzset();
    return true;
  }();
  (void)zoneSet;
  Input in(data, size);
  const uint8_t flags = in.byte();
  if (flags & 0x80)
    Run<ASN1CUTCTime>(in, flags & 1);
  else
    Run<ASN1CGeneralizedTime>(in, flags & 1);
  return 0;
}
