// The codec on the certificates of the system's CA bundle (/etc/ssl/certs/*.pem, PEM decoded
// before the timing), against OpenSSL on the same DER in the same run:
//   decoding into typed values (codec_certificate.h: every TBSCertificate field, names to UTF-8,
//   serials to big integers, times parsed, extensions) against d2i_X509 (goal: half its time);
//   encoding those values back with the codec's encoder against i2d_X509 on certificates whose
//   TBSCertificate OpenSSL must encode afresh (goal: half its time);
//   the bare element walk (rtDecWalkHeaders in DER without a visit: every identifier and length
//   read and checked, each element against what holds it, contents left alone) against a loop of
//   ASN1_get_object over the same elements, which does that work (goal: no slower); for
//   comparison, the walk that also checks every primitive's contents by the DER rules and every
//   SET's order (rtDecWalk without a visit), the same in BER mode, and that walk calling a visit
//   that does nothing for every element, which adds a function call per element.
// Before any of them runs, every certificate must decode, re-encode to its own bytes and walk, its
// names in UTF-8 must equal OpenSSL's (ASN1_STRING_to_UTF8), and OpenSSL must read it, so no figure
// comes from a broken decoder.
#include <benchmark/benchmark.h>
#include <brennic/brennic.h>
#include <dirent.h>
#include <openssl/asn1.h>
#include <openssl/x509.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec_certificate.h"
#include "ratio_table.h"

namespace {

const char kBundleDir[] = "/etc/ssl/certs";

double ThreadCpuSeconds() {
  struct timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The base64 body of every CERTIFICATE block of a PEM text, decoded.
std::vector<std::vector<uint8_t>> PemCertificates(const std::string& text) {
  static const std::string kBegin = "-----BEGIN CERTIFICATE-----";
  static const std::string kEnd = "-----END CERTIFICATE-----";
  std::vector<std::vector<uint8_t>> out;
  size_t at = 0;
  while ((at = text.find(kBegin, at)) != std::string::npos) {
    const size_t body = at + kBegin.size();
    const size_t end = text.find(kEnd, body);
    if (end == std::string::npos) break;
    std::vector<uint8_t> der;
    uint32_t bits = 0;
    int count = 0;
    bool bad = false;
    for (size_t i = body; i < end && !bad; ++i) {
      const char c = text[i];
      int v;
      if (c >= 'A' && c <= 'Z')
        v = c - 'A';
      else if (c >= 'a' && c <= 'z')
        v = c - 'a' + 26;
      else if (c >= '0' && c <= '9')
        v = c - '0' + 52;
      else if (c == '+')
        v = 62;
      else if (c == '/')
        v = 63;
      else if (c == '=' || c == '\n' || c == '\r' || c == ' ' || c == '\t')
        continue;
      else {
        bad = true;
        break;
      }
      bits = (bits << 6) | static_cast<uint32_t>(v);
      count += 6;
      if (count >= 8) {
        count -= 8;
        der.push_back(static_cast<uint8_t>(bits >> count));
      }
    }
    if (!bad) out.push_back(std::move(der));
    at = end + kEnd.size();
  }
  return out;
}

const std::vector<std::vector<uint8_t>>& Bundle() {
  static const std::vector<std::vector<uint8_t>> certs = [] {
    std::vector<std::string> names;
    if (DIR* d = opendir(kBundleDir)) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pem") == 0) names.push_back(n);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& n : names) {
      FILE* f = fopen((std::string(kBundleDir) + "/" + n).c_str(), "rb");
      if (!f) continue;
      std::string text;
      char chunk[4096];
      size_t k;
      while ((k = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, k);
      fclose(f);
      for (auto& der : PemCertificates(text)) out.push_back(std::move(der));
    }
    return out;
  }();
  return certs;
}

// One certificate decoded into typed values, with the context that holds them.
struct TypedCertificate {
  TypedCertificate() { rtInitContext(&ctxt, nullptr); }
  ~TypedCertificate() { rtFreeContext(&ctxt); }
  TypedCertificate(const TypedCertificate&) = delete;
  TypedCertificate& operator=(const TypedCertificate&) = delete;
  ASN1CTXT ctxt;
  bench::Certificate cert{};
};

// Decodes one certificate (DER) into typed values; 0 or the status, with the failing offset.
int DecodeTyped(const std::vector<uint8_t>& der, ASN1CTXT* ctxt, bench::Certificate* cert,
                size_t* errOffset) {
  ASN1Decoder dec;
  int stat = rtDecInit(&dec, ctxt, der.data(), der.size(), ASN1_DER);
  if (stat == 0) stat = bench::DecodeCertificate(&dec, cert);
  if (stat == 0 && !rtDecAtEnd(&dec)) stat = ASN1STAT_BAD_LENGTH;
  if (errOffset) *errOffset = rtDecErrorOffset(&dec);
  rtDecEnd(&dec);
  return stat;
}

int NoVisit(void*, const ASN1Element*, uint32_t, const uint8_t*) { return 0; }

// The peer's walk: ASN1_get_object over the elements of [p, end), into every constructed one,
// each element checked against the one that holds it.
bool WalkOpenSSL(const unsigned char** p, const unsigned char* end) {
  while (*p < end) {
    long len;
    int tag, cls;
    const int r = ASN1_get_object(p, &len, &tag, &cls, end - *p);
    if (r & 0x80) return false;
    if (r & V_ASN1_CONSTRUCTED) {
      const unsigned char* inner = *p + len;
      if (!WalkOpenSSL(p, inner) || *p != inner) return false;
    } else {
      *p += len;
    }
  }
  return true;
}

// Elements ASN1_get_object finds in [p, end): the number the walks must visit too.
size_t CountOpenSSL(const unsigned char* p, const unsigned char* end) {
  size_t n = 0;
  while (p < end) {
    long len;
    int tag, cls;
    const int r = ASN1_get_object(&p, &len, &tag, &cls, end - p);
    if (r & 0x80) return 0;
    n++;
    if (r & V_ASN1_CONSTRUCTED) n += CountOpenSSL(p, p + len);
    p += len;
  }
  return n;
}

int CountVisit(void* arg, const ASN1Element*, uint32_t, const uint8_t*) {
  ++*static_cast<size_t*>(arg);
  return 0;
}

// OpenSSL's certificates prepared for i2d_X509 to encode the TBSCertificate afresh: after
// i2d_re_X509_tbs the cached encoding is dropped (checked by Checked()).
struct OpenSSLCerts {
  std::vector<X509*> fresh, cached;
  ~OpenSSLCerts() {
    for (X509* x : fresh) X509_free(x);
    for (X509* x : cached) X509_free(x);
  }
};

X509* ReadX509(const std::vector<uint8_t>& der) {
  const unsigned char* p = der.data();
  return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

std::vector<uint8_t> I2d(X509* x) {
  const int n = i2d_X509(x, nullptr);
  std::vector<uint8_t> out(n > 0 ? static_cast<size_t>(n) : 0);
  unsigned char* p = out.data();
  if (n > 0) i2d_X509(x, &p);
  return out;
}

// What OpenSSL re-encodes after i2d_re_X509_tbs, found by changing a value in place (which marks
// nothing as modified) and looking for the change in i2d_X509's output: the serial (a field of the
// TBSCertificate) and a name entry (names keep an encoding of their own).
struct ReencodeProbe {
  bool cachedWithoutCall = false;  // plain i2d_X509 gives the decoded bytes despite the change
  bool serialAfterCall = false;    // after i2d_re_X509_tbs the changed serial is written
  bool nameAfterCall = false;      // ... and a changed name entry
};

ReencodeProbe ProbeReencoding(const std::vector<uint8_t>& der) {
  ReencodeProbe probe;
  X509* a = ReadX509(der);
  X509* b = ReadX509(der);
  if (a && b) {
    ASN1_INTEGER_set(X509_get_serialNumber(a), 0x1234567);
    probe.cachedWithoutCall = I2d(a) == der;
    i2d_re_X509_tbs(b, nullptr);
    ASN1_INTEGER_set(X509_get_serialNumber(b), 0x1234567);
    probe.serialAfterCall = I2d(b) != der;
    X509_NAME* subject = X509_get_subject_name(b);
    const int last = X509_NAME_entry_count(subject) - 1;
    if (last >= 0) {
      ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, last));
      const std::vector<uint8_t> before = I2d(b);
      std::string changed(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                          static_cast<size_t>(ASN1_STRING_length(s)));
      if (!changed.empty()) changed[0] = changed[0] == 'Q' ? 'R' : 'Q';
      ASN1_STRING_set(s, changed.data(), static_cast<int>(changed.size()));
      probe.nameAfterCall = I2d(b) != before;
    }
  }
  X509_free(a);
  X509_free(b);
  return probe;
}

// The UTF-8 texts of a typed name, in the order of the encoding.
std::vector<std::string> TypedNameTexts(const _Asn1RTDList& name) {
  std::vector<std::string> out;
  for (const _Asn1RTDListNode* r = name.head; r; r = r->next) {
    const auto* rdn = static_cast<const bench::Rdn*>(r->data);
    for (const _Asn1RTDListNode* a = rdn->attributes.head; a; a = a->next) {
      const auto* attr = static_cast<const bench::Attribute*>(a->data);
      out.emplace_back(attr->utf8 ? std::string(attr->utf8, attr->utf8Length) : "(not a string)");
    }
  }
  return out;
}

// OpenSSL's UTF-8 of the same name's entries (ASN1_STRING_to_UTF8).
std::vector<std::string> OpenSSLNameTexts(const X509_NAME* name) {
  std::vector<std::string> out;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, value);
    out.emplace_back(n < 0 ? "(not a string)"
                           : std::string(reinterpret_cast<char*>(utf8), static_cast<size_t>(n)));
    OPENSSL_free(utf8);
  }
  return out;
}

// The bundle's names are PrintableString, UTF8String and a few T61String; the wide types are
// checked on a name of their own: BMPString "Zo" U+00EB " " U+20AC, UniversalString U+1F600 "x",
// T61String "M" FC "nchen" (Latin-1), against the UTF-8 expected and OpenSSL's, and written back.
std::string CheckWideNames() {
  static const uint8_t kName[] = {
      0x30, 0x3a, 0x31, 0x13, 0x30, 0x11, 0x06, 0x03, 0x55, 0x04, 0x03, 0x1e, 0x0a, 0x00, 0x5a,
      0x00, 0x6f, 0x00, 0xeb, 0x00, 0x20, 0x20, 0xac, 0x31, 0x11, 0x30, 0x0f, 0x06, 0x03, 0x55,
      0x04, 0x0a, 0x1c, 0x08, 0x00, 0x01, 0xf6, 0x00, 0x00, 0x00, 0x00, 0x78, 0x31, 0x10, 0x30,
      0x0e, 0x06, 0x03, 0x55, 0x04, 0x07, 0x14, 0x07, 0x4d, 0xfc, 0x6e, 0x63, 0x68, 0x65, 0x6e};
  const std::vector<std::string> expected = {"Zo\xC3\xAB \xE2\x82\xAC", "\xF0\x9F\x98\x80x",
                                             "M\xC3\xBCnchen"};
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  ASN1Decoder dec;
  _Asn1RTDList name;
  rtDListInit(&name);
  int stat = rtDecInit(&dec, &ctxt, kName, sizeof kName, ASN1_DER);
  if (stat == 0) stat = bench::DecodeName(&dec, &name);
  const std::vector<std::string> ours =
      stat == 0 ? TypedNameTexts(name) : std::vector<std::string>();
  rtDecEnd(&dec);
  // Written back in their own types, the strings give the same octets.
  ASN1Encoder enc;
  const uint8_t* out = nullptr;
  size_t n = 0;
  int encStat = rtEncInit(&enc, &ctxt);
  if (encStat == 0 && stat == 0) encStat = bench::EncodeName(&enc, name);
  if (encStat == 0 && stat == 0) encStat = rtEncGetData(&enc, &out, &n);
  const bool same = encStat == 0 && n == sizeof kName && std::memcmp(out, kName, n) == 0;
  rtEncFree(&enc);
  rtFreeContext(&ctxt);
  const unsigned char* p = kName;
  X509_NAME* peer = d2i_X509_NAME(nullptr, &p, sizeof kName);
  const std::vector<std::string> theirs =
      peer ? OpenSSLNameTexts(peer) : std::vector<std::string>();
  X509_NAME_free(peer);
  if (stat != 0) return "wide names: typed decoding: status " + std::to_string(stat);
  if (ours != expected) return "wide names: UTF-8 not as expected";
  if (!same) return "wide names: not re-encoded to the same octets";
  if (theirs != expected) return "wide names: OpenSSL's UTF-8 not as expected";
  return "";
}

// Everything the benchmarks use, checked once: an empty message when all is well.
struct Checked {
  std::string error;
  std::vector<TypedCertificate*> typed;
  OpenSSLCerts openssl;
  ReencodeProbe probe;
  ~Checked() {
    for (TypedCertificate* t : typed) delete t;
  }
};

const Checked& Check() {
  static Checked* checked = [] {
    Checked* c = new Checked;
    const auto& certs = Bundle();
    if (certs.empty()) {
      c->error = "no certificates in /etc/ssl/certs/*.pem";
      return c;
    }
    ASN1CTXT encCtxt;
    rtInitContext(&encCtxt, nullptr);
    for (size_t i = 0; i < certs.size() && c->error.empty(); ++i) {
      const auto& der = certs[i];
      char what[160];
      TypedCertificate* t = new TypedCertificate;
      c->typed.push_back(t);
      size_t offset = 0;
      int stat = DecodeTyped(der, &t->ctxt, &t->cert, &offset);
      if (stat != 0) {
        std::snprintf(what, sizeof what, "certificate %zu: typed decoding: status %d at byte %zu",
                      i, stat, offset);
        c->error = what;
        break;
      }
      bench::TbsCertificate& tbs = t->cert.tbs;
      tbs.issuerEncoded = {static_cast<uint32_t>(tbs.issuerSize), der.data() + tbs.issuerOffset};
      tbs.subjectEncoded = {static_cast<uint32_t>(tbs.subjectSize), der.data() + tbs.subjectOffset};
      ASN1Encoder enc;
      encCtxt.byteIndex = 0;
      const uint8_t* out = nullptr;
      size_t n = 0;
      stat = rtEncInit(&enc, &encCtxt);
      if (stat == 0) stat = bench::EncodeCertificate(&enc, t->cert);
      if (stat == 0) stat = rtEncGetData(&enc, &out, &n);
      if (stat != 0 || n != der.size() || std::memcmp(out, der.data(), n) != 0) {
        std::snprintf(what, sizeof what,
                      "certificate %zu: re-encoding: status %d, %zu bytes for %zu%s", i, stat, n,
                      der.size(), stat == 0 && n == der.size() ? ", different bytes" : "");
        c->error = what;
      }
      rtEncFree(&enc);
      encCtxt.byteIndex = 0;
      stat = rtEncInit(&enc, &encCtxt);
      if (stat == 0) stat = bench::EncodeCertificate(&enc, t->cert, true);
      if (stat == 0) stat = rtEncGetData(&enc, &out, &n);
      if (stat != 0 || n != der.size() || std::memcmp(out, der.data(), n) != 0) {
        std::snprintf(what, sizeof what, "certificate %zu: re-encoding with names as encoded", i);
        c->error = what;
      }
      rtEncFree(&enc);
      // Both walks visit the elements the peer's loop finds.
      size_t checkedCount = 0, headersCount = 0;
      ASN1Decoder dec;
      rtDecInit(&dec, &encCtxt, der.data(), der.size(), ASN1_DER);
      stat = rtDecWalk(&dec, CountVisit, &checkedCount);
      rtDecEnd(&dec);
      rtDecInit(&dec, &encCtxt, der.data(), der.size(), ASN1_DER);
      if (stat == 0) stat = rtDecWalkHeaders(&dec, CountVisit, &headersCount);
      rtDecEnd(&dec);
      const unsigned char* p = der.data();
      const size_t peerCount = CountOpenSSL(der.data(), der.data() + der.size());
      if (stat != 0 || !WalkOpenSSL(&p, der.data() + der.size()) || peerCount == 0 ||
          checkedCount != peerCount || headersCount != peerCount) {
        std::snprintf(what, sizeof what, "certificate %zu: walk: status %d, %zu/%zu/%zu elements",
                      i, stat, checkedCount, headersCount, peerCount);
        c->error = what;
      }
      X509* fresh = ReadX509(der);
      X509* cached = ReadX509(der);
      if (fresh) c->openssl.fresh.push_back(fresh);
      if (cached) c->openssl.cached.push_back(cached);
      if (!fresh || !cached) {
        std::snprintf(what, sizeof what, "certificate %zu: d2i_X509 failed", i);
        c->error = what;
        break;
      }
      if (TypedNameTexts(t->cert.tbs.issuer) != OpenSSLNameTexts(X509_get_issuer_name(cached)) ||
          TypedNameTexts(t->cert.tbs.subject) != OpenSSLNameTexts(X509_get_subject_name(cached))) {
        std::snprintf(what, sizeof what, "certificate %zu: names in UTF-8 differ from OpenSSL's",
                      i);
        c->error = what;
      }
      i2d_re_X509_tbs(fresh, nullptr);
      if (I2d(fresh) != der || I2d(cached) != der) {
        std::snprintf(what, sizeof what, "certificate %zu: i2d_X509 gives other bytes", i);
        c->error = what;
      }
    }
    rtFreeContext(&encCtxt);
    if (c->error.empty()) c->error = CheckWideNames();
    if (c->error.empty()) {
      c->probe = ProbeReencoding(certs.front());
      if (!c->probe.cachedWithoutCall || !c->probe.serialAfterCall) {
        c->error = "i2d_re_X509_tbs does not make i2d_X509 encode the TBSCertificate afresh";
      }
      bench::RecordFigure("i2d_X509 on a decoded certificate writes its cached encoding (1: yes)",
                          c->probe.cachedWithoutCall, "", 0);
      bench::RecordFigure("i2d_X509 after i2d_re_X509_tbs writes a changed serial (1: yes)",
                          c->probe.serialAfterCall, "", 0);
      bench::RecordFigure("i2d_X509 after i2d_re_X509_tbs writes a changed name (1: yes)",
                          c->probe.nameAfterCall, "", 0);
    }
    if (!c->error.empty()) std::fprintf(stderr, "CA bundle check: %s\n", c->error.c_str());
    return c;
  }();
  return *checked;
}

// Runs readAll over the bundle once per iteration, timed by thread CPU time.
template <typename ReadAll>
void Run(benchmark::State& state, ReadAll readAll) {
  const Checked& checked = Check();
  if (!checked.error.empty()) {
    state.SkipWithError(checked.error.c_str());
    return;
  }
  const auto& certs = Bundle();
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    if (!readAll(certs)) {
      state.SkipWithError("a certificate failed");
      return;
    }
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(certs.size()));
  state.counters["certificates"] = static_cast<double>(certs.size());
}

void DecodeBrennic(benchmark::State& state) {
  Run(state, [](const std::vector<std::vector<uint8_t>>& certs) {
    for (const auto& der : certs) {
      ASN1CTXT ctxt;
      rtInitContext(&ctxt, nullptr);
      bench::Certificate cert{};
      const int stat = DecodeTyped(der, &ctxt, &cert, nullptr);
      benchmark::DoNotOptimize(cert.tbs.serial.byteCount);
      rtFreeContext(&ctxt);
      if (stat != 0) return false;
    }
    return true;
  });
}

void DecodeOpenSSL(benchmark::State& state) {
  Run(state, [](const std::vector<std::vector<uint8_t>>& certs) {
    for (const auto& der : certs) {
      X509* x = ReadX509(der);
      if (!x) return false;
      benchmark::DoNotOptimize(x);
      X509_free(x);
    }
    return true;
  });
}

void EncodeBrennic(benchmark::State& state, bool namesAsEncoded) {
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  rtInitContextBuffer(&ctxt, nullptr, 1u << 16);
  Run(state, [&](const std::vector<std::vector<uint8_t>>&) {
    for (const TypedCertificate* t : Check().typed) {
      ASN1Encoder enc;
      const uint8_t* out;
      size_t n;
      ctxt.byteIndex = 0;
      int stat = rtEncInit(&enc, &ctxt);
      if (stat == 0) stat = bench::EncodeCertificate(&enc, t->cert, namesAsEncoded);
      if (stat == 0) stat = rtEncGetData(&enc, &out, &n);
      benchmark::DoNotOptimize(out);
      rtEncFree(&enc);
      if (stat != 0) return false;
    }
    return true;
  });
  rtFreeContext(&ctxt);
}

void EncodeOpenSSL(benchmark::State& state, bool fresh) {
  std::vector<unsigned char> buffer(1u << 16);
  Run(state, [&](const std::vector<std::vector<uint8_t>>&) {
    for (X509* x : fresh ? Check().openssl.fresh : Check().openssl.cached) {
      unsigned char* p = buffer.data();
      const int n = i2d_X509(x, &p);
      if (n <= 0) return false;
      benchmark::DoNotOptimize(p);
    }
    return true;
  });
}

void WalkBrennic(benchmark::State& state, int mode, ASN1WalkFunc visit, bool headersOnly) {
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  Run(state, [&](const std::vector<std::vector<uint8_t>>& certs) {
    for (const auto& der : certs) {
      ASN1Decoder dec;
      int stat = rtDecInit(&dec, &ctxt, der.data(), der.size(), mode);
      if (stat == 0) {
        stat = headersOnly ? rtDecWalkHeaders(&dec, visit, nullptr) : rtDecWalk(&dec, visit, nullptr);
      }
      rtDecEnd(&dec);
      if (stat != 0) return false;
    }
    return true;
  });
  rtFreeContext(&ctxt);
}

void WalkOpenSSLBench(benchmark::State& state) {
  Run(state, [](const std::vector<std::vector<uint8_t>>& certs) {
    for (const auto& der : certs) {
      const unsigned char* p = der.data();
      if (!WalkOpenSSL(&p, der.data() + der.size())) return false;
    }
    return true;
  });
}

struct Registration {
  Registration() {
    benchmark::RegisterBenchmark("CodecCertDecode/brennic", DecodeBrennic)->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertDecode/openssl", DecodeOpenSSL)->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertEncode/brennic", EncodeBrennic, false)->UseManualTime();
    // The names written from their encodings, as i2d_X509 writes them (it keeps each X509_NAME's
    // DER and re-encodes a name only when an entry is added or deleted): the same work as the peer.
    benchmark::RegisterBenchmark("CodecCertEncode/brennic_names_as_encoded", EncodeBrennic, true)
        ->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertEncode/openssl", EncodeOpenSSL, true)->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertEncode/openssl_cached", EncodeOpenSSL, false)
        ->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertWalk/brennic", WalkBrennic, ASN1_DER, nullptr, true)
        ->UseManualTime();
    // The walk that checks the contents too: in DER, then in BER (without the DER forms).
    benchmark::RegisterBenchmark("CodecCertWalk/brennic_checked", WalkBrennic, ASN1_DER, nullptr,
                                 false)
        ->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertWalk/brennic_checked_ber", WalkBrennic, ASN1_BER,
                                 nullptr, false)
        ->UseManualTime();
    // The checking walk with a visit per element: what a function call per element adds.
    benchmark::RegisterBenchmark("CodecCertWalk/brennic_checked_visit", WalkBrennic, ASN1_DER,
                                 NoVisit, false)
        ->UseManualTime();
    benchmark::RegisterBenchmark("CodecCertWalk/openssl", WalkOpenSSLBench)->UseManualTime();
    bench::AddRatioGoal("CodecCertDecode/brennic", "CodecCertDecode/openssl", 0.5);
    bench::AddRatioGoal("CodecCertEncode/brennic", "CodecCertEncode/openssl", 0.5);
    // How much of i2d_X509's time is the re-encoding: the cached path for comparison.
    bench::AddRatioGoal("CodecCertEncode/openssl_cached", "CodecCertEncode/openssl", 0);
    bench::AddRatioGoal("CodecCertEncode/brennic_names_as_encoded", "CodecCertEncode/openssl", 0);
    bench::AddRatioGoal("CodecCertWalk/brennic", "CodecCertWalk/openssl", 1.0);
    bench::AddRatioGoal("CodecCertWalk/brennic_checked", "CodecCertWalk/openssl", 0);
    bench::AddRatioGoal("CodecCertWalk/brennic_checked_ber", "CodecCertWalk/openssl", 0);
    bench::AddRatioGoal("CodecCertWalk/brennic_checked_visit", "CodecCertWalk/openssl", 0);
  }
};

const Registration registration;

}  // namespace
