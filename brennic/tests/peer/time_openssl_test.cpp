// The time classes against OpenSSL's reading of the same UTCTime and GeneralizedTime texts: on
// every text both accept, getTime() gives the instant OpenSSL gives. Random texts are built from
// plausible pieces (every zone form, zero offsets among them, fractions, missing seconds) with
// the odd character replaced, and read in a zone west of UTC, where a text read as local time
// instead of in its own zone comes out hours off.
#include <brennic/brennic.h>
#include <gtest/gtest.h>
#include <openssl/asn1.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

#include "support/time_fixture.h"

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// OpenSSL's instant for the text, or false when it does not accept it.
bool OpenSslSeconds(const std::string& text, bool utcTime, long long* seconds) {
  ASN1_STRING* s = ASN1_STRING_type_new(utcTime ? V_ASN1_UTCTIME : V_ASN1_GENERALIZEDTIME);
  if (s == nullptr) return false;
  const int ok = utcTime ? ASN1_UTCTIME_set_string(s, text.c_str())
                         : ASN1_GENERALIZEDTIME_set_string(s, text.c_str());
  struct tm tm;
  const bool read = ok == 1 && ASN1_TIME_to_tm(s, &tm) == 1;
  ASN1_STRING_free(s);
  if (!read) return false;
  *seconds = DaysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(tm.tm_mon + 1),
                           static_cast<unsigned>(tm.tm_mday)) *
                 86400 +
             tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  return true;
}

// The library's instant for the text, or false when it does not accept it.
bool LibrarySeconds(ASN1Context& ctxt, const std::string& text, bool utcTime, long long* seconds) {
  rtErrReset(&ctxt.GetPtr()->errInfo);
  const char* bound = text.c_str();
  long long t;
  if (utcTime) {
    ASN1CUTCTime u(ctxt, bound);
    if (u.parseString(text.c_str()) != 0) return false;
    t = u.getTime();
  } else {
    ASN1CGeneralizedTime g(ctxt, bound);
    if (g.parseString(text.c_str()) != 0) return false;
    t = g.getTime();
  }
  if (ctxt.GetPtr()->errInfo.status != 0) return false;
  *seconds = t;
  return true;
}

class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : rng_(seed) {}

  std::string make(bool utcTime) {
    std::string s = utcTime ? digits(2, 0, 99) : digits(4, 0, 9999);
    s += digits(2, pick(50) ? 0 : 1, pick(50) ? 13 : 12);
    s += digits(2, pick(50) ? 0 : 1, pick(50) ? 32 : 31);
    s += digits(2, 0, pick(50) ? 24 : 23);
    s += digits(2, 0, pick(50) ? 60 : 59);
    if (!pick(5)) s += digits(2, 0, 59);
    if (!utcTime && pick(4)) {
      s += pick(4) ? ',' : '.';
      const int n = 1 + static_cast<int>(rng_() % 12);
      for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng_() % 10);
    }
    switch (rng_() % 8) {
      case 0:
        break;  // no zone
      case 1:
      case 2:
        s += 'Z';
        break;
      case 3:  // zero offsets, every spelling
        s += pick(2) ? "+" : "-";
        s += pick(2) ? "00" : "0000";
        break;
      default:
        s += pick(2) ? '+' : '-';
        s += digits(2, 0, pick(20) ? 13 : 12);
        if (!pick(4)) s += digits(2, 0, pick(20) ? 60 : 59);
        break;
    }
    if (pick(30)) {  // an odd character somewhere
      static const char kOdd[] = "0123456789Z+-., x";
      s[rng_() % s.size()] = kOdd[rng_() % (sizeof kOdd - 1)];
    }
    return s;
  }

 private:
  bool pick(unsigned oneIn) { return rng_() % oneIn == 0; }
  std::string digits(int width, unsigned lo, unsigned hi) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*u", width,
                  lo + static_cast<unsigned>(rng_() % (hi - lo + 1)));
    return buf;
  }
  std::mt19937 rng_;
};

TEST(TimePeer, GetTimeAgreesWithOpenSslOnEveryTextBothAccept) {
  ScopedTimeZone zone("EST5EDT");
  ASN1Context* ctxt = new ASN1Context;
  ASN1CtxtPtr holder(ctxt);

  struct Fixed {
    const char* text;
    bool utcTime;
  };
  const Fixed fixed[] = {
      {"20240101000000+0000", false}, {"20240101000000-0000", false},   {"240101000000+0000", true},
      {"240101000000-0000", true},    {"20190714093015.5+0530", false}, {"190714093015-0130", true},
  };
  for (const Fixed& f : fixed) {
    long long ours = 0, theirs = 0;
    ASSERT_TRUE(OpenSslSeconds(f.text, f.utcTime, &theirs)) << f.text;
    ASSERT_TRUE(LibrarySeconds(*ctxt, f.text, f.utcTime, &ours)) << f.text;
    EXPECT_EQ(ours, theirs) << f.text;
  }

  TextMaker maker(20240101);
  const int kTexts = 300000;
  int both = 0, disagreements = 0;
  for (int i = 0; i < kTexts; ++i) {
    const bool utcTime = i % 2 == 1;
    const std::string text = maker.make(utcTime);
    long long ours = 0, theirs = 0;
    if (!OpenSslSeconds(text, utcTime, &theirs)) continue;
    if (!LibrarySeconds(*ctxt, text, utcTime, &ours)) continue;
    ++both;
    if (ours != theirs && ++disagreements <= 10)
      ADD_FAILURE() << (utcTime ? "UTCTime " : "GeneralizedTime ") << text << ": " << ours
                    << " against OpenSSL's " << theirs;
  }
  EXPECT_EQ(disagreements, 0);
  // The texts are made so that a good share of them is valid for both readers.
  EXPECT_GT(both, kTexts / 10);
  std::printf("compared %d of %d texts that both accept\n", both, kTexts);
}

}  // namespace
