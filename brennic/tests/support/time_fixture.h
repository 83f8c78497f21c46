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

// Sets TZ for one scope and restores the previous value.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};

#endif  // BRENNIC_TESTS_TIME_FIXTURE_H
