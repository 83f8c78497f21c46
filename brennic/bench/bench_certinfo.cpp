// Reading the certificates of the system's CA bundle: brennic_certinfo's decoding (the codec in
// DER mode, every element checked as DER; version, serial through ASN1BigNumber to decimal, OIDs
// to dotted text, names to UTF-8, times to epoch seconds, key bits through ASN1CBitStr, the
// key's algorithm and size, every extension's OID and critical flag, subjectAltName,
// basicConstraints and keyUsage decoded; no printing)
// against OpenSSL doing the same job with d2i_X509, X509_get_version, BN_bn2dec of the serial,
// every name entry's OID and UTF-8 text, ASN1_TIME_to_tm of both times, EVP_PKEY_get_bits of
// the key, every extension's OID text and critical flag, and X509_get_ext_d2i of the three
// decoded extensions (goal: no slower). One iteration reads every certificate once; the files
// are loaded and their PEM decoded before the timing.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cert_input.h"
#include "cert_model.h"
#include "ratio_table.h"

namespace {

const char kBundleDir[] = "/usr/share/ca-certificates/mozilla";

double ThreadCpuSeconds() {
  struct timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const std::vector<std::vector<uint8_t>>& Bundle() {
  static const std::vector<std::vector<uint8_t>> certs = [] {
    std::vector<std::string> names;
    if (DIR* d = opendir(kBundleDir)) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".crt") == 0) names.push_back(n);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& n : names) {
      FILE* f = fopen((std::string(kBundleDir) + "/" + n).c_str(), "rb");
      if (!f) continue;
      std::vector<uint8_t> bytes;
      uint8_t chunk[4096];
      size_t k;
      while ((k = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + k);
      fclose(f);
      for (const certinfo::PemBlock& b : certinfo::ReadPemBlocks(bytes.data(), bytes.size())) {
        if (b.ok) out.push_back(b.der);
      }
    }
    return out;
  }();
  return certs;
}

template <typename ReadAll>
void Run(benchmark::State& state, ReadAll readAll) {
  const auto& certs = Bundle();
  if (certs.empty()) {
    state.SkipWithError("no certificates in /usr/share/ca-certificates/mozilla");
    return;
  }
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    if (!readAll(certs)) {
      state.SkipWithError("a certificate was not read");
      return;
    }
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(certs.size()));
  state.counters["certificates"] = static_cast<double>(certs.size());
}

void ReadBrennic(benchmark::State& state) {
  certinfo::CertificateDecoder decoder;
  certinfo::CertificateInfo info;
  Run(state, [&](const std::vector<std::vector<uint8_t>>& certs) {
    for (const auto& der : certs) {
      certinfo::DecodeError err;
      size_t end;
      if (!decoder.Decode(der.data(), der.size(), 0, &end, &info, &err)) return false;
      benchmark::DoNotOptimize(info.keyOnes);
      benchmark::DoNotOptimize(info.key.size);
    }
    return true;
  });
}

bool NameToText(const X509_NAME* name, std::vector<std::pair<std::string, std::string>>* out) {
  out->clear();
  const int n = X509_NAME_entry_count(name);
  for (int i = 0; i < n; ++i) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(name, i);
    char oid[128];
    if (OBJ_obj2txt(oid, sizeof oid, X509_NAME_ENTRY_get_object(e), 1) <= 0) return false;
    unsigned char* utf8 = nullptr;
    const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
    if (len < 0) return false;
    out->emplace_back(oid, std::string(reinterpret_cast<char*>(utf8), static_cast<size_t>(len)));
    OPENSSL_free(utf8);
  }
  return true;
}

// Every extension's OID and critical flag; the three the reader decodes, decoded.
bool Extensions(X509* x) {
  const int n = X509_get_ext_count(x);
  for (int i = 0; i < n; ++i) {
    X509_EXTENSION* e = X509_get_ext(x, i);
    char oid[128];
    if (OBJ_obj2txt(oid, sizeof oid, X509_EXTENSION_get_object(e), 1) <= 0) return false;
    benchmark::DoNotOptimize(X509_EXTENSION_get_critical(e));
  }
  GENERAL_NAMES* san = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(x, NID_subject_alt_name, nullptr, nullptr));
  benchmark::DoNotOptimize(san);
  GENERAL_NAMES_free(san);
  BASIC_CONSTRAINTS* bc = static_cast<BASIC_CONSTRAINTS*>(
      X509_get_ext_d2i(x, NID_basic_constraints, nullptr, nullptr));
  benchmark::DoNotOptimize(bc);
  BASIC_CONSTRAINTS_free(bc);
  ASN1_BIT_STRING* ku =
      static_cast<ASN1_BIT_STRING*>(X509_get_ext_d2i(x, NID_key_usage, nullptr, nullptr));
  benchmark::DoNotOptimize(ku);
  ASN1_BIT_STRING_free(ku);
  return true;
}

void ReadOpenSSL(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> issuer, subject;
  std::string serial;
  Run(state, [&](const std::vector<std::vector<uint8_t>>& certs) {
    for (const auto& der : certs) {
      const unsigned char* p = der.data();
      X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
      if (!x) return false;
      BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(x), nullptr);
      char* dec = bn ? BN_bn2dec(bn) : nullptr;
      bool ok = dec != nullptr;
      if (ok) serial.assign(dec);
      OPENSSL_free(dec);
      BN_free(bn);
      ok = ok && NameToText(X509_get_issuer_name(x), &issuer) &&
           NameToText(X509_get_subject_name(x), &subject);
      struct tm before, after;
      ok = ok && ASN1_TIME_to_tm(X509_get0_notBefore(x), &before) &&
           ASN1_TIME_to_tm(X509_get0_notAfter(x), &after);
      benchmark::DoNotOptimize(after.tm_year);
      ok = ok && X509_get_version(x) >= 0;
      const EVP_PKEY* key = X509_get0_pubkey(x);
      benchmark::DoNotOptimize(key ? EVP_PKEY_get_bits(key) : 0);
      ok = ok && Extensions(x);
      X509_free(x);
      if (!ok) return false;
    }
    return true;
  });
}

struct Registration {
  Registration() {
    benchmark::RegisterBenchmark("CertBundleRead/brennic", ReadBrennic)->UseManualTime();
    benchmark::RegisterBenchmark("CertBundleRead/openssl", ReadOpenSSL)->UseManualTime();
    bench::AddRatioGoal("CertBundleRead/brennic", "CertBundleRead/openssl", 1.0);
  }
};

const Registration registration;

}  // namespace
