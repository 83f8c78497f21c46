// Speed of the value functions against the peers a user would pick, on the same inputs in the
// same run: OpenSSL, GMP, ICU, the C library's iconv and stdio, and memcpy as the physical limit.
// Each pair is a goal of the program's ratio table.
#include <benchmark/benchmark.h>
#include <brennic/brennic.h>
#include <gmp.h>
#include <iconv.h>
#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/objects.h>
#include <unicode/ustring.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "ratio_table.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Inputs

uint64_t g_seed = 0x2545F4914F6CDD1Dull;
// One xorshift step on the shared g_seed, returning bits 16 to 47 of the new state. Every input
// generator except MixedText draws from this one sequence, so each input depends on the order in
// which the generators first run.
uint32_t Next() {
  g_seed ^= g_seed << 13;
  g_seed ^= g_seed >> 7;
  g_seed ^= g_seed << 17;
  return static_cast<uint32_t>(g_seed >> 16);
}

// The first digit comes from alphabet[1..base-1], so it is never '0' and the value has exactly n
// digits. For n = 0 the string still gets that one digit, because the loop only tops up to n.
std::string Digits(size_t n, const char* alphabet, size_t base) {
  std::string s;
  s += alphabet[1 + Next() % (base - 1)];
  while (s.size() < n) s += alphabet[Next() % base];
  return s;
}

// Each length is generated once and kept. std::map does not move its elements on insertion, so
// references returned earlier stay valid as more lengths are added.
const std::string& Decimal(size_t n) {
  static std::map<size_t, std::string> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, Digits(n, "0123456789", 10)).first;
  return it->second;
}

// Hexadecimal with a first digit below 8, so that the bit pattern is a positive value for every
// reader.
const std::string& Hexadecimal(size_t n) {
  static std::map<size_t, std::string> cache;
  auto it = cache.find(n);
  if (it == cache.end()) {
    std::string s = Digits(n, "0123456789abcdef", 16);
    // Drawing the first digit from a seven-character table also keeps it nonzero, so the string
    // still has exactly n digits after the replacement.
    s[0] = "1234567"[Next() % 7];
    it = cache.emplace(n, s).first;
  }
  return it->second;
}

// Two fixed dotted-decimal inputs: the short one has seven arcs and the long one twenty, matching
// the "20arcs" key in RegisterAll.
const char* const kShortOid = "1.2.840.113549.1.1.11";
const char* const kLongOid = "1.3.6.1.4.1.311.21.8.12345.67890.1.2.3.4.5.6.7.8.9";

// 1 MiB of text made of one repeated piece.
std::string Text(const char* piece) {
  std::string s;
  while (s.size() < (1u << 20)) s += piece;
  return s;
}
const std::string& AsciiText() {
  static std::string s = Text("The quick brown fox jumps over the lazy dog; 0123456789. ");
  return s;
}
const std::string& RussianText() {
  static std::string s = Text(
      "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
      "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
      "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 "
      "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA. ");
  return s;
}
const std::string& FourByteText() {
  // Each piece is four 4-byte UTF-8 sequences (lead byte 0xF0), so its UTF-16 form consists only
  // of surrogate pairs.
  static std::string s = Text("\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x8C\x8D\xF0\x9D\x84\x9E");
  return s;
}
// Text the way names, addresses and messages look: ASCII words, Cyrillic words, CJK, the euro sign
// and emoji, the script changing every few characters; cut at a piece's end below `bytes`.
std::string MixedText(size_t bytes) {
  static const char* const kPieces[] = {
      "Anna ",
      "street ",
      "12, ",
      "Invoice ",
      "OK. ",
      "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD ",                  // Cyrillic, 4 letters
      "\xD1\x83\xD0\xBB. ",                                 // Cyrillic, 2 letters
      "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 ",  // Cyrillic, 6 letters
      "\xE6\x9D\xB1\xE4\xBA\xAC",                           // CJK, 2 characters
      "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82 ",              // CJK, 3 characters
      "\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE",   // CJK, 4 characters
      "\xE2\x82\xAC",                                       // euro sign
      "42\xE2\x82\xAC ",                                    // amount
      "\xF0\x9F\x98\x80 ",                                  // emoji
      "\xF0\x9F\x8E\x89",                                   // emoji
  };
  // The number of pieces to pick from; the modulo below keeps the index in 0..kinds-1.
  const size_t kinds = sizeof kPieces / sizeof kPieces[0];
  uint64_t seed = 0x9E3779B97F4A7C15ull;  // its own sequence: the text does not depend on order
  std::string s;
  for (;;) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    // The piece is picked from bits 16 and up of the local state, the same step as Next but
    // applied to this function's own seed.
    const char* piece = kPieces[(seed >> 16) % kinds];
    // Generation stops at the first piece that would overflow rather than skipping it, so the
    // result is at most `bytes` long. For example, at 1020 bytes a 5-byte piece would give 1025 >
    // 1024, so the 1 KiB text ends at 1020.
    if (s.size() + std::strlen(piece) > bytes) break;
    s += piece;
  }
  return s;
}
const std::string& MixedText1K() {
  static std::string s = MixedText(1u << 10);
  return s;
}
const std::string& MixedText64K() {
  static std::string s = MixedText(64u << 10);
  return s;
}
// Maps the benchmark argument to a text: 0 ASCII, 1 Russian, 2 four-byte, 3 mixed 1 KiB, and any
// other value the mixed 64 KiB text. RegisterAll passes 0 to 4.
const std::string& Utf8Text(int which) {
  switch (which) {
    case 0:
      return AsciiText();
    case 1:
      return RussianText();
    case 2:
      return FourByteText();
    case 3:
      return MixedText1K();
    default:
      return MixedText64K();
  }
}
// The same texts as UTF-16 (surrogate pairs for the 4-byte characters), the input of the
// writers.
const std::vector<UChar>& Utf16Text(int which) {
  static std::map<int, std::vector<UChar>> cache;
  auto it = cache.find(which);
  if (it == cache.end()) {
    const std::string& s = Utf8Text(which);
    // One UTF-16 unit per UTF-8 byte is always enough, since 1 to 3 bytes give one unit and 4
    // bytes give two. The extra slot leaves room for a terminator, and the vector is then cut to
    // the converted length len.
    std::vector<UChar> u(s.size() + 1);
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8(u.data(), static_cast<int32_t>(u.size()), &len, s.data(),
                  static_cast<int32_t>(s.size()), &err);
    u.resize(static_cast<size_t>(len));
    it = cache.emplace(which, u).first;
  }
  return it->second;
}

// Pairs rtInitContext with rtFreeContext, so each benchmark function frees its context on every
// return path, including after SkipWithError.
struct Context {
  Context() { rtInitContext(&ctxt, nullptr); }
  ~Context() { rtFreeContext(&ctxt); }
  ASN1CTXT ctxt;
};

// ---------------------------------------------------------------------------------------------
// Big integers

void SetStrBrennic(benchmark::State& state, int radix, const std::string& text) {
  Context c;
  ASN1BigNumber n;
  // The same n is the target of every parse. Only the parse call is inside the timed loop;
  // initialising and freeing the number happen outside it.
  rtBigIntInit(&n);
  for (auto _ : state) {
    if (rtBigIntSetStr(&c.ctxt, &n, text.c_str(), radix) != 0) state.SkipWithError("parse");
    benchmark::DoNotOptimize(n.bytes);
  }
  rtBigIntFree(&c.ctxt, &n);
}

void SetStrOpenSSL(benchmark::State& state, int radix, const std::string& text) {
  BIGNUM* bn = BN_new();
  for (auto _ : state) {
    // BN_dec2bn and BN_hex2bn return the number of characters used, or 0 on failure. Passing &bn
    // with bn already set makes them reuse that BIGNUM.
    int ok = radix == 10 ? BN_dec2bn(&bn, text.c_str()) : BN_hex2bn(&bn, text.c_str());
    if (ok == 0) state.SkipWithError("parse");
    benchmark::DoNotOptimize(bn);
  }
  BN_free(bn);
}

void SetStrGmp(benchmark::State& state, int radix, const std::string& text) {
  mpz_t z;
  mpz_init(z);
  for (auto _ : state) {
    if (mpz_set_str(z, text.c_str(), radix) != 0) state.SkipWithError("parse");
    benchmark::DoNotOptimize(z);
  }
  mpz_clear(z);
}

void ToStringBrennic(benchmark::State& state, int radix, const std::string& text) {
  Context c;
  ASN1BigNumber n;
  rtBigIntInit(&n);
  // The number is parsed once, outside the timed loop, so only writing is measured.
  rtBigIntSetStr(&c.ctxt, &n, text.c_str(), radix);
  // The 16 bytes beyond the digit count leave room for the terminator and any sign.
  std::vector<char> out(text.size() + 16);
  for (auto _ : state) {
    if (rtBigIntToString(&c.ctxt, &n, radix, out.data(), static_cast<int>(out.size())) != 0) {
      state.SkipWithError("write");
    }
    benchmark::DoNotOptimize(out.data());
  }
  // The last output is compared with the input after the timed loop, so a fast but wrong writer
  // fails the run. This round trip holds because Decimal and Hexadecimal never start with '0' and
  // Hexadecimal uses lowercase digits.
  if (std::strcmp(out.data(), text.c_str()) != 0) state.SkipWithError("wrong text");
  rtBigIntFree(&c.ctxt, &n);
}

void ToStringOpenSSL(benchmark::State& state, int radix, const std::string& text) {
  BIGNUM* bn = nullptr;
  radix == 10 ? BN_dec2bn(&bn, text.c_str()) : BN_hex2bn(&bn, text.c_str());
  for (auto _ : state) {
    // Each call allocates a fresh string that must be released with OPENSSL_free, so the
    // allocation is part of the measured cost.
    char* s = radix == 10 ? BN_bn2dec(bn) : BN_bn2hex(bn);
    benchmark::DoNotOptimize(s);
    OPENSSL_free(s);
  }
  BN_free(bn);
}

void ToStringGmp(benchmark::State& state, int radix, const std::string& text) {
  mpz_t z;
  mpz_init_set_str(z, text.c_str(), radix);
  // mpz_sizeinbase can exceed the exact digit count by one. The +2 adds room for a sign and the
  // terminator.
  std::vector<char> out(mpz_sizeinbase(z, radix) + 2);
  for (auto _ : state) {
    mpz_get_str(out.data(), radix, z);
    benchmark::DoNotOptimize(out.data());
  }
  if (std::strcmp(out.data(), text.c_str()) != 0) state.SkipWithError("wrong text");
  mpz_clear(z);
}

// ---------------------------------------------------------------------------------------------
// Object identifiers

void StrToOidBrennic(benchmark::State& state, const char* text) {
  ASN1OBJID oid;
  for (auto _ : state) {
    if (!rtStrToOid(text, &oid)) state.SkipWithError("parse");
    benchmark::DoNotOptimize(oid.arcs);
  }
}

// The simple code a user would write: strtoul per component.
void StrToOidStrtoul(benchmark::State& state, const char* text) {
  ASN1OBJID oid;
  for (auto _ : state) {
    const char* p = text;
    char* end;
    // The count is reset on each iteration because the loop below appends arcs to the same struct.
    oid.count = 0;
    for (;;) {
      // strtoul stops at the first non-digit. A '.' continues with the next arc, and anything else
      // (the final NUL) ends the loop, so "1.2.840" yields arcs 1, 2 and 840 with count 3.
      oid.arcs[oid.count++] = static_cast<uint32_t>(std::strtoul(p, &end, 10));
      if (*end != '.') break;
      p = end + 1;
    }
    benchmark::DoNotOptimize(oid.arcs);
  }
}

void StrToOidOpenSSL(benchmark::State& state, const char* text) {
  for (auto _ : state) {
    // With no_name set to 1, OBJ_txt2obj takes the text only as the numeric form. Each iteration
    // allocates and frees one object.
    ASN1_OBJECT* obj = OBJ_txt2obj(text, 1);
    if (obj == nullptr) state.SkipWithError("parse");
    benchmark::DoNotOptimize(obj);
    ASN1_OBJECT_free(obj);
  }
}

// Parsed once, so all three writers start from the same arcs and their output can be checked
// against the same text.
ASN1OBJID ParsedOid(const char* text) {
  ASN1OBJID oid;
  rtStrToOid(text, &oid);
  return oid;
}

void OidToStrBrennic(benchmark::State& state, const char* text) {
  ASN1OBJID oid = ParsedOid(text);
  char buf[256];
  for (auto _ : state) {
    rtOidToStr(&oid, buf, sizeof buf);
    benchmark::DoNotOptimize(buf);
  }
  // The round-trip check runs once, after the timed loop, on the last text written.
  if (std::strcmp(buf, text) != 0) state.SkipWithError("wrong text");
}

void OidToStrSnprintf(benchmark::State& state, const char* text) {
  ASN1OBJID oid = ParsedOid(text);
  char buf[256];
  for (auto _ : state) {
    int n = 0;
    for (uint32_t i = 0; i < oid.count; ++i) {
      // The first arc is written without a leading dot. n sums the lengths written, so each call
      // appends at buf + n: "1", then ".2", then ".840".
      n += std::snprintf(buf + n, sizeof buf - n, i ? ".%" PRIu32 : "%" PRIu32, oid.arcs[i]);
    }
    benchmark::DoNotOptimize(buf);
  }
}

void OidToStrOpenSSL(benchmark::State& state, const char* text) {
  ASN1_OBJECT* obj = OBJ_txt2obj(text, 1);
  char buf[256];
  for (auto _ : state) {
    // With no_name set to 1, OBJ_obj2txt writes the dotted-decimal form rather than a short name.
    OBJ_obj2txt(buf, sizeof buf, obj, 1);
    benchmark::DoNotOptimize(buf);
  }
  ASN1_OBJECT_free(obj);
}

// ---------------------------------------------------------------------------------------------
// Time texts

void ParseTimeBrennic(benchmark::State& state, const char* text, bool utc) {
  Context c;
  ASN1TimeFields f;
  for (auto _ : state) {
    // The utc flag picks the parser, matching the form of the registered text.
    int s = utc ? rtParseUTCTime(&c.ctxt, text, &f) : rtParseGeneralizedTime(&c.ctxt, text, &f);
    if (s != 0) state.SkipWithError("parse");
    benchmark::DoNotOptimize(f);
  }
}

// Text to broken-down time with OpenSSL: set the string (which checks it), then convert.
void ParseTimeOpenSSL(benchmark::State& state, const char* text, bool) {
  ASN1_TIME* t = ASN1_TIME_new();
  struct tm tm;
  for (auto _ : state) {
    // The utc flag is ignored here; ASN1_TIME_set_string receives both UTCTime and GeneralizedTime
    // texts as they stand.
    if (!ASN1_TIME_set_string(t, text) || !ASN1_TIME_to_tm(t, &tm)) state.SkipWithError("parse");
    benchmark::DoNotOptimize(tm);
  }
  ASN1_TIME_free(t);
}

// The simple code: sscanf per field at fixed positions.
void ParseTimeSscanf(benchmark::State& state, const char* text, bool utc) {
  int v[6];
  for (auto _ : state) {
    const char* p = text;
    // For "20190714093015Z" this reads 2019, 7 and 14. For "190714093015Z" it reads 19, 7 and 14.
    int n = std::sscanf(p, utc ? "%2d%2d%2d" : "%4d%2d%2d", &v[0], &v[1], &v[2]);
    // UTCTime's date takes six characters (two-digit year) and GeneralizedTime's takes eight. The
    // three two-character fields for hour, minute and second follow.
    p += utc ? 6 : 8;
    for (int i = 3; i < 6; ++i, p += 2) n += std::sscanf(p, "%2d", &v[i]);
    // n counts the converted fields, so 6 means every field was read. Any fraction or zone after
    // the seconds is not read.
    if (n != 6) state.SkipWithError("parse");
    benchmark::DoNotOptimize(v);
  }
}

ASN1TimeFields SampleFields(bool fraction) {
  ASN1TimeFields f;
  // Zeroing leaves fraction empty, both offsets 0 and utcFlag 0 unless one of the branches below
  // sets them.
  std::memset(&f, 0, sizeof f);
  f.year = 2019;
  f.month = 7;
  f.day = 14;
  f.hour = 9;
  f.minute = 30;
  f.second = 15;
  // This case matches the registered parse input "20190714093015.5+0530": fraction "5" and offset
  // +05:30.
  if (fraction) {
    std::strcpy(f.fraction, "5");
    f.diffHour = 5;
    f.diffMinute = 30;
  } else {
    f.utcFlag = 1;
  }
  return f;
}

void MakeTimeBrennic(benchmark::State& state, bool fraction) {
  Context c;
  ASN1TimeFields f = SampleFields(fraction);
  char buf[48];
  // out starts at buf, and its address is what the maker receives.
  char* out = buf;
  for (auto _ : state) {
    if (rtMakeGeneralizedTime(&c.ctxt, &f, &out, sizeof buf) != 0) state.SkipWithError("make");
    benchmark::DoNotOptimize(buf);
  }
}

void MakeTimeSnprintf(benchmark::State& state, bool fraction) {
  ASN1TimeFields f = SampleFields(fraction);
  char buf[48];
  for (auto _ : state) {
    // %.4d and %.2d pad with zeros to the given number of digits, so 2019, 7, 14, 9, 30, 15 give
    // "20190714093015".
    int n = std::snprintf(buf, sizeof buf, "%.4d%.2d%.2d%.2d%.2d%.2d", f.year, f.month, f.day,
                          f.hour, f.minute, f.second);
    // The fraction is appended only when non-empty. n keeps the write position, giving
    // "20190714093015.5" in the fraction case.
    if (f.fraction[0]) n += std::snprintf(buf + n, sizeof buf - n, ".%s", f.fraction);
    if (f.utcFlag) {
      std::snprintf(buf + n, sizeof buf - n, "Z");
    } else if (f.diffHour || f.diffMinute) {
      std::snprintf(buf + n, sizeof buf - n, "%c%02d%02d", f.diffHour < 0 ? '-' : '+',
                    std::abs(f.diffHour), std::abs(f.diffMinute));
    }
    benchmark::DoNotOptimize(buf);
  }
}

// ---------------------------------------------------------------------------------------------
// UTF-8

void FromUtf8Brennic(benchmark::State& state, int which) {
  const std::string& s = Utf8Text(which);
  // Sized at one element per UTF-8 byte, the most that a UTF-16 result of this text needs.
  std::vector<ASN1WCHAR> out(s.size());
  for (auto _ : state) {
    int n = rtUTF8ToWCS(nullptr, s.c_str(), out.data(), out.size());
    if (n <= 0) state.SkipWithError("convert");
    benchmark::DoNotOptimize(out.data());
  }
  // Bytes processed count the UTF-8 input, the same measure as the ICU, iconv and memcpy runs of
  // the same text, so their rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

void FromUtf8Icu(benchmark::State& state, int which) {
  const std::string& s = Utf8Text(which);
  std::vector<UChar> out(s.size());
  for (auto _ : state) {
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &len, s.c_str(),
                  static_cast<int32_t>(s.size()), &err);
    if (U_FAILURE(err)) state.SkipWithError("convert");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

// Converts with one descriptor, opened once outside the timed loop, and times one whole-buffer
// conversion per iteration.
void Iconv(benchmark::State& state, const char* to, const char* from, const char* in,
           size_t inBytes, size_t outBytes) {
  iconv_t cd = iconv_open(to, from);
  std::vector<char> out(outBytes);
  for (auto _ : state) {
    // iconv advances src, dst and both counters, so each iteration restarts them from the full
    // buffers. The const_cast only matches iconv's char** parameter.
    char* src = const_cast<char*>(in);
    char* dst = out.data();
    size_t inLeft = inBytes, outLeft = out.size();
    if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
      state.SkipWithError("convert");
    }
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inBytes));
}

void FromUtf8Iconv(benchmark::State& state, int which) {
  const std::string& s = Utf8Text(which);
  // Two output bytes per input byte suffice, since each UTF-8 byte yields at most one UTF-16 unit
  // of two bytes.
  Iconv(state, "UTF-16LE", "UTF-8", s.data(), s.size(), 2 * s.size());
}

void Memcpy(benchmark::State& state, int which) {
  const std::string& s = Utf8Text(which);
  // A plain copy of the same bytes marks the rate no conversion can beat.
  std::vector<char> out(s.size());
  for (auto _ : state) {
    std::memcpy(out.data(), s.data(), s.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

void ToUtf8Brennic(benchmark::State& state, int which) {
  const std::vector<UChar>& u = Utf16Text(which);
  // Each UTF-16 unit gives at most 3 UTF-8 bytes; a surrogate pair (2 units) gives 4, well under
  // the 6 reserved.
  std::vector<uint8_t> out(3 * u.size());
  for (auto _ : state) {
    int n = rtWCSToUTF8(nullptr, reinterpret_cast<const ASN1WCHAR*>(u.data()), u.size(), out.data(),
                        out.size());
    if (n <= 0) state.SkipWithError("convert");
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the UTF-16 input at two bytes per unit, so writer rates are per input byte, like the
  // readers.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * u.size() * 2));
}

void ToUtf8Icu(benchmark::State& state, int which) {
  const std::vector<UChar>& u = Utf16Text(which);
  std::vector<char> out(3 * u.size());
  for (auto _ : state) {
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &len, u.data(),
                static_cast<int32_t>(u.size()), &err);
    if (U_FAILURE(err)) state.SkipWithError("convert");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * u.size() * 2));
}

void ToUtf8Iconv(benchmark::State& state, int which) {
  const std::vector<UChar>& u = Utf16Text(which);
  // The input is two bytes per unit, read as UTF-16LE. The output gets three bytes per unit, the
  // same bound as the other writers.
  Iconv(state, "UTF-8", "UTF-16LE", reinterpret_cast<const char*>(u.data()), 2 * u.size(),
        3 * u.size());
}

// ---------------------------------------------------------------------------------------------
// Hex dump of 64 KiB to /dev/null

const std::vector<uint8_t>& DumpData() {
  // Built once on first call from the shared g_seed, so its bytes depend on when DumpData is first
  // reached.
  static std::vector<uint8_t> d = [] {
    std::vector<uint8_t> v(64 * 1024);
    for (auto& b : v) b = static_cast<uint8_t>(Next());
    return v;
  }();
  return d;
}

void HexDumpBrennic(benchmark::State& state) {
  // Output goes to /dev/null, so the time is formatting and stdio work with no storage cost. The
  // file is opened once, outside the loop.
  FILE* f = std::fopen("/dev/null", "w");
  const std::vector<uint8_t>& d = DumpData();
  for (auto _ : state) rtHexDumpToFile(f, d.data(), static_cast<uint32_t>(d.size()));
  std::fclose(f);
}

// The simple code: fprintf for every byte, then the character column.
void HexDumpFprintf(benchmark::State& state) {
  FILE* f = std::fopen("/dev/null", "w");
  const std::vector<uint8_t>& d = DumpData();
  for (auto _ : state) {
    // 65536 is a multiple of 16, so every line holds 16 bytes and d[line + i] stays in range.
    for (size_t line = 0; line < d.size(); line += 16) {
      for (size_t i = 0; i < 16; ++i) std::fprintf(f, "%02x ", d[line + i]);
      std::fprintf(f, " ");
      for (size_t i = 0; i < 16; ++i) {
        uint8_t b = d[line + i];
        // Printable ASCII (0x20 to 0x7E) is written as is; every other byte appears as '.'.
        std::fprintf(f, "%c", b >= 0x20 && b <= 0x7E ? b : '.');
      }
      std::fprintf(f, "\n");
    }
  }
  std::fclose(f);
}

// ---------------------------------------------------------------------------------------------
// Registration and the ratio table

template <class Fn, class... Args>
void Add(const std::string& name, Fn fn, Args... args) {
  // These benchmarks are registered without manual time, so the library's own timer measures them.
  benchmark::RegisterBenchmark(name.c_str(), fn, args...);
}

void RegisterAll() {
  // Decimal caches each length, but each first call draws from g_seed in order. Reordering or
  // adding sizes here changes every later input, including the hex texts and DumpData.
  for (size_t n : {20u, 40u, 1000u, 10000u}) {
    const std::string& t = Decimal(n);
    std::string k = "/" + std::to_string(n);
    Add("BigIntSetStr10/brennic" + k, SetStrBrennic, 10, t);
    Add("BigIntSetStr10/openssl" + k, SetStrOpenSSL, 10, t);
    Add("BigIntSetStr10/gmp" + k, SetStrGmp, 10, t);
    Add("BigIntToString10/brennic" + k, ToStringBrennic, 10, t);
    Add("BigIntToString10/openssl" + k, ToStringOpenSSL, 10, t);
    Add("BigIntToString10/gmp" + k, ToStringGmp, 10, t);
    // A goal reads as brennic's time over the peer's time being at most the factor: 1.0 means no
    // slower, 0.5 means at most half.
    bench::AddRatioGoal("BigIntSetStr10/brennic" + k, "BigIntSetStr10/openssl" + k, 1.0);
    // The GMP parse goal applies only up to 1000 digits. At 10000 digits only the OpenSSL goal
    // remains.
    if (n <= 1000) bench::AddRatioGoal("BigIntSetStr10/brennic" + k, "BigIntSetStr10/gmp" + k, 1.5);
    // Writing has only an OpenSSL goal; the GMP runs are shown for reference.
    bench::AddRatioGoal("BigIntToString10/brennic" + k, "BigIntToString10/openssl" + k, 0.5);
  }
  for (size_t n : {32u, 2048u}) {
    const std::string& t = Hexadecimal(n);
    std::string k = "/" + std::to_string(n);
    Add("BigIntSetStr16/brennic" + k, SetStrBrennic, 16, t);
    Add("BigIntSetStr16/openssl" + k, SetStrOpenSSL, 16, t);
    Add("BigIntSetStr16/gmp" + k, SetStrGmp, 16, t);
    Add("BigIntToString16/brennic" + k, ToStringBrennic, 16, t);
    Add("BigIntToString16/openssl" + k, ToStringOpenSSL, 16, t);
    Add("BigIntToString16/gmp" + k, ToStringGmp, 16, t);
    // The hex sizes have goals only against GMP. The OpenSSL runs are for reference.
    bench::AddRatioGoal("BigIntSetStr16/brennic" + k, "BigIntSetStr16/gmp" + k, 1.5);
    bench::AddRatioGoal("BigIntToString16/brennic" + k, "BigIntToString16/gmp" + k, 1.5);
  }
  const struct {
    const char* key;
    const char* text;
  } oids[] = {{"short", kShortOid}, {"20arcs", kLongOid}};
  for (const auto& o : oids) {
    std::string k = std::string("/") + o.key;
    Add("StrToOid/brennic" + k, StrToOidBrennic, o.text);
    Add("StrToOid/strtoul" + k, StrToOidStrtoul, o.text);
    Add("StrToOid/openssl" + k, StrToOidOpenSSL, o.text);
    Add("OidToStr/brennic" + k, OidToStrBrennic, o.text);
    Add("OidToStr/snprintf" + k, OidToStrSnprintf, o.text);
    Add("OidToStr/openssl" + k, OidToStrOpenSSL, o.text);
    // Parsing must stay within 1.2 times the strtoul loop. Writing must take at most half the
    // snprintf loop's time; the OpenSSL runs carry no goal.
    bench::AddRatioGoal("StrToOid/brennic" + k, "StrToOid/strtoul" + k, 1.2);
    bench::AddRatioGoal("OidToStr/brennic" + k, "OidToStr/snprintf" + k, 0.5);
  }
  const struct {
    const char* key;
    const char* text;
    bool utc;
  } times[] = {{"GeneralizedTime/Z", "20190714093015Z", false},
               {"GeneralizedTime/fraction", "20190714093015.5+0530", false},
               {"UTCTime/Z", "190714093015Z", true}};
  for (const auto& t : times) {
    // Names come out as, for example, "ParseGeneralizedTime/Z/brennic".
    std::string k = std::string("Parse") + t.key;
    Add(k + "/brennic", ParseTimeBrennic, t.text, t.utc);
    Add(k + "/openssl", ParseTimeOpenSSL, t.text, t.utc);
    Add(k + "/sscanf", ParseTimeSscanf, t.text, t.utc);
    // Only OpenSSL sets a goal; the sscanf runs are for reference.
    bench::AddRatioGoal(k + "/brennic", k + "/openssl", 0.5);
  }
  for (bool fraction : {false, true}) {
    std::string k = fraction ? "/fraction" : "/Z";
    Add("MakeGeneralizedTime/brennic" + k, MakeTimeBrennic, fraction);
    Add("MakeGeneralizedTime/snprintf" + k, MakeTimeSnprintf, fraction);
    bench::AddRatioGoal("MakeGeneralizedTime/brennic" + k, "MakeGeneralizedTime/snprintf" + k, 0.5);
  }
  const char* texts[] = {"ascii", "russian", "4byte"};
  // Indices 0 to 2 select the ASCII, Russian and four-byte texts in Utf8Text. iconv and memcpy are
  // registered without goals.
  for (int w = 0; w < 3; ++w) {
    std::string k = std::string("/") + texts[w];
    Add("UTF8ToWCS/brennic" + k, FromUtf8Brennic, w);
    Add("UTF8ToWCS/icu" + k, FromUtf8Icu, w);
    Add("UTF8ToWCS/iconv" + k, FromUtf8Iconv, w);
    Add("UTF8ToWCS/memcpy" + k, Memcpy, w);
    Add("WCSToUTF8/brennic" + k, ToUtf8Brennic, w);
    Add("WCSToUTF8/icu" + k, ToUtf8Icu, w);
    Add("WCSToUTF8/iconv" + k, ToUtf8Iconv, w);
    bench::AddRatioGoal("UTF8ToWCS/brennic" + k, "UTF8ToWCS/icu" + k, 1.0);
    bench::AddRatioGoal("WCSToUTF8/brennic" + k, "WCSToUTF8/icu" + k, 1.0);
  }
  // Mixed scripts, the script changing every few characters: the block paths rarely apply whole.
  const char* mixed[] = {"mixed/1KiB", "mixed/64KiB"};
  for (int m = 0; m < 2; ++m) {
    std::string k = std::string("/") + mixed[m];
    // 3 + m gives 3 and 4, the 1 KiB and 64 KiB mixed texts. Only ICU peers are run here, with a
    // looser 0.8 goal.
    Add("UTF8ToWCS/brennic" + k, FromUtf8Brennic, 3 + m);
    Add("UTF8ToWCS/icu" + k, FromUtf8Icu, 3 + m);
    Add("WCSToUTF8/brennic" + k, ToUtf8Brennic, 3 + m);
    Add("WCSToUTF8/icu" + k, ToUtf8Icu, 3 + m);
    bench::AddRatioGoal("UTF8ToWCS/brennic" + k, "UTF8ToWCS/icu" + k, 0.8);
    bench::AddRatioGoal("WCSToUTF8/brennic" + k, "WCSToUTF8/icu" + k, 0.8);
  }
  Add("HexDumpToFile/brennic/64KiB", HexDumpBrennic);
  Add("HexDumpToFile/fprintf/64KiB", HexDumpFprintf);
  // The dump must take at most a tenth of the time of the per-byte fprintf loop.
  bench::AddRatioGoal("HexDumpToFile/brennic/64KiB", "HexDumpToFile/fprintf/64KiB", 0.1);
}

// Registered at start-up, like the benchmarks of the other files.
const struct Registrar {
  // Runs RegisterAll during static initialisation, before main. The input caches it fills are
  // function-local statics, so they are built on first use even at that stage.
  Registrar() { RegisterAll(); }
} registrar;

}  // namespace
