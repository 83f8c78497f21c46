// Helpers for the time class tests: probes that open the protected fields and operations, a
// context held for the test, and a scoped time zone (ctest runs the binary with TZ=UTC).
#ifndef BRENNIC_TESTS_TIME_FIXTURE_H
#define BRENNIC_TESTS_TIME_FIXTURE_H

#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

// The protected state of a time object, for either class.
template <typename Base>
class TimeProbe : public Base {
 public:
  using Base::Base;
  TimeProbe(const TimeProbe& other) : Base(other) {}
  TimeProbe& operator=(const TimeProbe& other) {
    Base::operator=(other);
    return *this;
  }
  using Base::addDays;
  using Base::addMilliseconds;
  using Base::checkDate;
  using Base::getDaysNum;
  using Base::getMillisNum;
  int compile() { return this->compileString(); }
  bool isParsed() const { return this->parsed != 0; }
  unsigned char utc() const { return this->utcFlag; }
  int fractionField() const { return this->fraction; }
  // year, month, day, hour, minute, second, diffHour, diffMinute as stored.
  std::string fields() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d:%d %+d:%d", this->year, this->month, this->day,
                  this->hour, this->minute, this->second, this->diffHour, this->diffMinute);
    return buf;
  }
  const char* bound() const { return *this->timeStringRef; }
  const char* own() const { return this->ownBuffer; }
  // The current text, rewritten from the fields first.
  std::string text() {
    char* p = this->getTimeStringPtr();
    return p ? p : "";
  }
};

using GenTime = TimeProbe<ASN1CGeneralizedTime>;
using UtcTime = TimeProbe<ASN1CUTCTime>;

class TimeTest : public ::testing::Test {
 protected:
  TimeTest() : ctxt(new ASN1Context), holder(ctxt) {}
  int recorded() { return ctxt->GetPtr()->errInfo.status; }
  void resetRecorded() { rtErrReset(&ctxt->GetPtr()->errInfo); }

  ASN1Context* ctxt;
  ASN1CtxtPtr holder;
};

// Sets TZ for one scope and restores the previous value. Zones are given in the POSIX form that
// both C runtimes read ("NPT-5:45", "EST5EDT"); the Windows one knows no rule suffixes and no
// zone database names. Under Wine, a process started without TZ applies no daylight saving to a
// zone set later ("EST5EDT" stays at -5 in July); ctest starts the tests with TZ=UTC.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    Set(tz);
  }
  ~ScopedTimeZone() { Set(hadOld_ ? old_.c_str() : nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  // Null removes the variable.
  static void Set(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz ? tz : "");
    _tzset();
#else
    if (tz)
      setenv("TZ", tz, 1);
    else
      unsetenv("TZ");
    tzset();
#endif
  }

  bool hadOld_ = false;
  std::string old_;
};

#endif  // BRENNIC_TESTS_TIME_FIXTURE_H
