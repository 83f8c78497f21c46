// A large CRL through the stream decoder. The codec's encoder writes an X.509 v2 CRL of 100,000
// and of 1,000,000 revoked entries (each a 16-octet serial and a revocation date) next to the
// program; `openssl crl -inform DER -noout` must read both. Then:
//   time per entry of reading the file through the stream decoder (a FILE*-backed stream, every
//   field decoded, every serial compared with the one written): at 1,000,000 entries within 1.2
//   times the time per entry at 100,000, so the cost does not grow with the file;
//   peak memory of a process that does nothing but that read (the program started again in a
//   child mode, see ratio_table.h): at most 32 MB at 1,000,000 entries;
//   OpenSSL's d2i_X509_CRL over the same files (read into memory, every serial compared), time
//   and peak memory measured the same way, for the record.
#include <benchmark/benchmark.h>
#include <brennic/brennic.h>
#include <openssl/asn1.h>
#include <openssl/x509.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "codec_certificate.h"
#include "ratio_table.h"

namespace {

const ASN1TagWord kSequence = ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE);
const size_t kSerialBytes = 16;

double ThreadCpuSeconds() {
  struct timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The serial of entry i: 16 octets, positive, first octet 40..7F (so none is shorter).
void Serial(uint64_t i, uint8_t out[kSerialBytes]) {
  const uint64_t a = Mix(i), b = Mix(i ^ 0x5555555555555555ull);
  for (int k = 0; k < 8; ++k) {
    out[k] = static_cast<uint8_t>(a >> (56 - 8 * k));
    out[8 + k] = static_cast<uint8_t>(b >> (56 - 8 * k));
  }
  out[0] = static_cast<uint8_t>(0x40 | (out[0] & 0x3f));
}

ASN1TimeFields TimeOf(int year, int month, int day, int hour, int minute, int second) {
  ASN1TimeFields t;
  std::memset(&t, 0, sizeof t);
  t.year = static_cast<int16_t>(year);
  t.month = static_cast<int16_t>(month);
  t.day = static_cast<int16_t>(day);
  t.hour = static_cast<int16_t>(hour);
  t.minute = static_cast<int16_t>(minute);
  t.second = static_cast<int16_t>(second);
  t.utcFlag = 1;
  return t;
}

// The revocation date of entry i: a second of 2026, spread over the year.
ASN1TimeFields RevocationDate(uint64_t i) {
  const uint64_t s = (i * 31) % (336ull * 86400);
  const uint64_t day = s / 86400;
  return TimeOf(2026, static_cast<int>(1 + day / 28), static_cast<int>(1 + day % 28),
                static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60));
}

ASN1OBJID Oid(const char* text) {
  ASN1OBJID oid;
  rtStrToOid(text, &oid);
  return oid;
}

#define TRY(expr)                     \
  do {                                \
    const int status_ = (expr);       \
    if (status_ != 0) return status_; \
  } while (0)

int EncodeAttribute(ASN1Encoder* enc, const char* oid, int stringType, const char* text) {
  const ASN1OBJID type = Oid(oid);
  TRY(rtEncStart(enc, ASN1_UNIV_TAG(ASN1_TAG_SET)));
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &type));
  TRY(rtEncCharStr(enc, ASN1_TAG_DEFAULT, stringType, text));
  TRY(rtEncEnd(enc));
  return rtEncEndSetOf(enc);
}

int EncodeSignatureAlgorithm(ASN1Encoder* enc) {
  static const uint8_t kNull[] = {0x05, 0x00};
  bench::AlgorithmId alg;
  alg.algorithm = Oid("1.2.840.113549.1.1.11");  // sha256WithRSAEncryption
  alg.parameters.data = kNull;
  alg.parameters.length = sizeof kNull;
  return bench::EncodeAlgorithmId(enc, alg);
}

// The whole CRL into ctxt's message buffer.
int EncodeCrl(ASN1Encoder* enc, uint64_t entries) {
  TRY(rtEncStart(enc, kSequence));            // CertificateList
  TRY(rtEncStart(enc, kSequence));            // tbsCertList
  TRY(rtEncInt32(enc, ASN1_TAG_DEFAULT, 1));  // v2
  TRY(EncodeSignatureAlgorithm(enc));
  TRY(rtEncStart(enc, kSequence));  // issuer
  TRY(EncodeAttribute(enc, "2.5.4.6", ASN1_TAG_PRINTABLE_STRING, "DE"));
  TRY(EncodeAttribute(enc, "2.5.4.10", ASN1_TAG_UTF8_STRING, "Brennic Benchmarks"));
  TRY(EncodeAttribute(enc, "2.5.4.3", ASN1_TAG_UTF8_STRING, "Brennic Large CRL Test CA"));
  TRY(rtEncEnd(enc));
  const ASN1TimeFields thisUpdate = TimeOf(2026, 12, 1, 0, 0, 0);
  const ASN1TimeFields nextUpdate = TimeOf(2027, 1, 1, 0, 0, 0);
  TRY(rtEncUTCTime(enc, ASN1_TAG_DEFAULT, &thisUpdate));
  TRY(rtEncUTCTime(enc, ASN1_TAG_DEFAULT, &nextUpdate));
  TRY(rtEncStart(enc, kSequence));  // revokedCertificates
  uint8_t serial[kSerialBytes];
  ASN1BigNumber number;
  rtBigIntInit(&number);
  number.bytes = serial;
  number.byteCount = static_cast<int32_t>(kSerialBytes);
  number.capacity = static_cast<int32_t>(kSerialBytes);
  number.signum = 1;
  for (uint64_t i = 0; i < entries; ++i) {
    Serial(i, serial);
    const ASN1TimeFields date = RevocationDate(i);
    TRY(rtEncStart(enc, kSequence));
    TRY(rtEncBigInt(enc, ASN1_TAG_DEFAULT, &number));
    TRY(rtEncUTCTime(enc, ASN1_TAG_DEFAULT, &date));
    TRY(rtEncEnd(enc));
  }
  TRY(rtEncEnd(enc));
  // crlExtensions: the CRL number.
  TRY(rtEncStart(enc, ASN1_CTX_TAG(0)));
  TRY(rtEncStart(enc, kSequence));
  TRY(rtEncStart(enc, kSequence));
  const ASN1OBJID crlNumber = Oid("2.5.29.20");
  TRY(rtEncObjId(enc, ASN1_TAG_DEFAULT, &crlNumber));
  static const uint8_t kNumber[] = {0x02, 0x02, 0x10, 0x01};  // INTEGER 4097
  ASN1DynOctStr value = {sizeof kNumber, kNumber};
  TRY(rtEncOctStr(enc, ASN1_TAG_DEFAULT, &value));
  TRY(rtEncEnd(enc));
  TRY(rtEncEnd(enc));
  TRY(rtEncEnd(enc));
  TRY(rtEncEnd(enc));  // tbsCertList
  TRY(EncodeSignatureAlgorithm(enc));
  // A signature of the right shape (2048 bits); nothing here verifies it.
  std::vector<uint8_t> signature(256);
  for (size_t k = 0; k < signature.size(); ++k) signature[k] = static_cast<uint8_t>(Mix(k));
  ASN1DynBitStr bits = {2048, signature.data()};
  TRY(rtEncBitStr(enc, ASN1_TAG_DEFAULT, &bits));
  return rtEncEnd(enc);
}

std::string ProgramDir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "/tmp";
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash) *slash = '\0';
  return path;
}

std::string CrlPath(uint64_t entries) {
  return ProgramDir() + "/codec_crl_" + std::to_string(entries) + ".der";
}

// Writes the CRL file and has `openssl crl` read it. An empty message when both worked.
std::string MakeCrlFile(uint64_t entries) {
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  ASN1Encoder enc;
  const uint8_t* data = nullptr;
  size_t size = 0;
  int stat = rtEncInit(&enc, &ctxt);
  if (stat == 0) stat = EncodeCrl(&enc, entries);
  if (stat == 0) stat = rtEncGetData(&enc, &data, &size);
  std::string error;
  const std::string path = CrlPath(entries);
  if (stat != 0) {
    error = "encoding the CRL: status " + std::to_string(stat);
  } else {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) error = "writing " + path;
  }
  rtEncFree(&enc);
  rtFreeContext(&ctxt);
  if (!error.empty()) return error;
  const std::string command = "openssl crl -inform DER -noout -in '" + path + "'";
  const int rc = std::system(command.c_str());
  bench::RecordFigure(
      "CRL of " + std::to_string(entries) + " entries: `openssl crl -inform DER -noout` exit code",
      rc == -1 ? -1.0 : WEXITSTATUS(rc), "", 0);
  if (rc != 0) return command + " failed";
  return error;
}

// The CRL files, made once per process; an error message for a size that could not be made.
const std::string& CrlFile(uint64_t entries) {
  static std::map<uint64_t, std::string> errors;
  auto it = errors.find(entries);
  if (it == errors.end()) it = errors.emplace(entries, MakeCrlFile(entries)).first;
  return it->second;
}

// ---------------------------------------------------------------------------------------------
// Reading

int32_t ReadFromFile(ASN1Stream* stream, uint8_t* buffer, uint32_t size) {
  FILE* f = static_cast<FILE*>(stream->devHandle);
  const size_t n = fread(buffer, 1, size, f);
  // An octet that cannot be read ends the input there.
  if (n == 0 && ferror(f)) return ASN1STAT_END_OF_INPUT;
  return static_cast<int32_t>(n);
}

struct CrlRead {
  uint64_t entries = 0;
  int status = 0;
  size_t offset = 0;
  std::string what;
};

// The revoked entries, each checked against the serial written for its place.
int ReadRevoked(ASN1Decoder* tbs, CrlRead* out) {
  ASN1Decoder list;
  TRY(rtDecEnterExplicit(tbs, kSequence, &list));
  uint8_t buffer[32];
  uint8_t expected[kSerialBytes];
  ASN1BigNumber serial;
  rtBigIntInit(&serial);
  serial.bytes = buffer;
  serial.capacity = sizeof buffer;
  bench::Time date;
  while (!rtDecAtEnd(&list)) {
    ASN1Decoder entry;
    TRY(rtDecEnterExplicit(&list, kSequence, &entry));
    TRY(rtDecBigInt(&entry, ASN1_TAG_DEFAULT, &serial));
    TRY(bench::DecodeTime(&entry, &date));
    if (!rtDecAtEnd(&entry)) {  // crlEntryExtensions
      _Asn1RTDList extensions;
      rtDListInit(&extensions);
      TRY(bench::DecodeExtensions(&entry, &extensions));
    }
    TRY(rtDecLeave(&list, &entry));
    Serial(out->entries, expected);
    if (serial.signum != 1 || serial.byteCount != static_cast<int32_t>(kSerialBytes) ||
        std::memcmp(serial.bytes, expected, kSerialBytes) != 0) {
      out->what = "serial of entry " + std::to_string(out->entries) + " differs";
      return ASN1STAT_BAD_VALUE;
    }
    ++out->entries;
  }
  TRY(rtDecStatus(&list));
  return rtDecLeave(tbs, &list);
}

int ReadCrlBody(ASN1Decoder* top, CrlRead* out) {
  ASN1Decoder crl, tbs;
  bench::AlgorithmId algorithm;
  _Asn1RTDList issuer;
  rtDListInit(&issuer);
  bench::Time thisUpdate, nextUpdate;
  int32_t version = 0;
  TRY(rtDecEnterExplicit(top, kSequence, &crl));
  TRY(rtDecEnterExplicit(&crl, kSequence, &tbs));
  int present = rtDecPeekTag(&tbs, ASN1_UNIV_TAG(ASN1_TAG_INTEGER));
  if (present < 0) return present;
  if (present) TRY(rtDecInt32(&tbs, ASN1_TAG_DEFAULT, &version));
  TRY(bench::DecodeAlgorithmId(&tbs, &algorithm));
  TRY(bench::DecodeName(&tbs, &issuer));
  TRY(bench::DecodeTime(&tbs, &thisUpdate));
  if (!rtDecAtEnd(&tbs) && (rtDecPeekTag(&tbs, ASN1_UNIV_TAG(ASN1_TAG_UTC_TIME)) == 1 ||
                            rtDecPeekTag(&tbs, ASN1_UNIV_TAG(ASN1_TAG_GENERALIZED_TIME)) == 1)) {
    TRY(bench::DecodeTime(&tbs, &nextUpdate));
  }
  if ((present = rtDecPeekTag(&tbs, kSequence)) < 0) return present;
  if (present) TRY(ReadRevoked(&tbs, out));
  if ((present = rtDecPeekTag(&tbs, ASN1_CTX_TAG(0))) < 0) return present;
  if (present) {
    ASN1Decoder explicitTag;
    _Asn1RTDList extensions;
    rtDListInit(&extensions);
    TRY(rtDecEnterExplicit(&tbs, ASN1_CTX_TAG(0), &explicitTag));
    TRY(bench::DecodeExtensions(&explicitTag, &extensions));
    TRY(rtDecLeave(&tbs, &explicitTag));
  }
  TRY(rtDecLeave(&crl, &tbs));
  ASN1DynBitStr signature;
  TRY(bench::DecodeAlgorithmId(&crl, &algorithm));
  TRY(rtDecBitStr(&crl, ASN1_TAG_DEFAULT, &signature));
  TRY(rtDecLeave(top, &crl));
  return rtDecAtEnd(top) ? 0 : ASN1STAT_BAD_LENGTH;
}

// Reads the CRL file through the stream decoder.
CrlRead ReadCrlStream(const std::string& path) {
  CrlRead out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    out.status = ASN1STAT_NOT_INIT;
    out.what = "cannot open " + path;
    return out;
  }
  ASN1CTXT ctxt;
  rtInitContext(&ctxt, nullptr);
  ASN1Decoder top;
  int stat = rtStreamInit(&ctxt);
  if (stat == 0) {
    ctxt.stream->read = ReadFromFile;
    ctxt.stream->devHandle = f;
    ctxt.stream->flags = ASN1STREAM_READ;
    stat = rtDecInitStream(&top, &ctxt, ASN1_DER);
  }
  if (stat == 0) {
    stat = ReadCrlBody(&top, &out);
    out.offset = rtDecErrorOffset(&top);
    rtDecEnd(&top);
  }
  out.status = stat;
  rtFreeContext(&ctxt);
  fclose(f);
  return out;
}

// OpenSSL: the file into memory, d2i_X509_CRL, every serial compared.
CrlRead ReadCrlOpenSSL(const std::string& path) {
  CrlRead out;
  std::vector<unsigned char> bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    fseek(f, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(ftell(f)));
    fseek(f, 0, SEEK_SET);
    if (fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    fclose(f);
  }
  const unsigned char* p = bytes.data();
  X509_CRL* crl = d2i_X509_CRL(nullptr, &p, static_cast<long>(bytes.size()));
  if (!crl) {
    out.status = ASN1STAT_BAD_ENCODING;
    out.what = "d2i_X509_CRL failed";
    return out;
  }
  STACK_OF(X509_REVOKED)* revoked = X509_CRL_get_REVOKED(crl);
  const int n = sk_X509_REVOKED_num(revoked);
  uint8_t expected[kSerialBytes];
  for (int i = 0; i < n; ++i) {
    const ASN1_INTEGER* serial = X509_REVOKED_get0_serialNumber(sk_X509_REVOKED_value(revoked, i));
    Serial(static_cast<uint64_t>(i), expected);
    if (ASN1_STRING_length(serial) != static_cast<int>(kSerialBytes) ||
        std::memcmp(ASN1_STRING_get0_data(serial), expected, kSerialBytes) != 0) {
      out.status = ASN1STAT_BAD_VALUE;
      out.what = "serial of entry " + std::to_string(i) + " differs";
      break;
    }
    ++out.entries;
  }
  X509_CRL_free(crl);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The read in a process of its own

// Child mode "crl-read READER FILE": READER is brennic, openssl or none (the program's own
// footprint). The process forks once more and the read runs in the new process: a process started
// by exec keeps the peak of the process it replaced in ru_maxrss (here the whole benchmark's),
// while a fork of it starts its own count from the small process exec made. The read's process
// prints "status entries maxrss_kb cpu_seconds" on standard output.
int CrlReadChild(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string reader = argv[0], path = argv[1];
  fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return 3;
  if (pid == 0) {
    CrlRead r;
    if (reader == "brennic")
      r = ReadCrlStream(path);
    else if (reader == "openssl")
      r = ReadCrlOpenSSL(path);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::printf("%d %" PRIu64 " %ld %.6f\n", r.status, r.entries, usage.ru_maxrss, cpu);
    fflush(stdout);
    _exit(r.status == 0 ? 0 : 1);
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return 4;
  return WEXITSTATUS(wstatus);
}

struct ChildResult {
  bool ok = false;
  int status = 0;
  uint64_t entries = 0;
  long maxrssKb = 0;
  double cpuSeconds = 0;
};

ChildResult RunChild(const std::string& reader, const std::string& path) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    const char* args[] = {"brennic_bench", "--child=crl-read", reader.c_str(), path.c_str(),
                          nullptr};
    execv("/proc/self/exe", const_cast<char* const*>(args));
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char chunk[256];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.ok = std::sscanf(text.c_str(), "%d %" SCNu64 " %ld %lf", &result.status, &result.entries,
                          &result.maxrssKb, &result.cpuSeconds) == 4 &&
              WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Benchmarks

// One read of the whole file per iteration; the time reported is per entry.
template <typename Reader>
void PerEntry(benchmark::State& state, Reader reader, uint64_t entries) {
  const std::string& error = CrlFile(entries);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string path = CrlPath(entries);
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    const CrlRead r = reader(path);
    const double spent = ThreadCpuSeconds() - start;
    if (r.status != 0 || r.entries != entries) {
      const std::string what = "read failed: status " + std::to_string(r.status) + " at byte " +
                               std::to_string(r.offset) + ", " + std::to_string(r.entries) +
                               " entries " + r.what;
      state.SkipWithError(what.c_str());
      return;
    }
    state.SetIterationTime(spent / static_cast<double>(entries));
  }
  // The time reported is one entry's: items per second are entries per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void StreamBrennic(benchmark::State& state, uint64_t entries) {
  PerEntry(state, ReadCrlStream, entries);
}
void D2iOpenSSL(benchmark::State& state, uint64_t entries) {
  PerEntry(state, ReadCrlOpenSSL, entries);
}

// Peak memory of the reads, each in a process of its own; one round is enough.
void PeakMemory(benchmark::State& state, uint64_t entries) {
  const std::string& error = CrlFile(entries);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string path = CrlPath(entries);
  const std::string size = std::to_string(entries);
  for (auto _ : state) {
    const ChildResult none = RunChild("none", path);
    const ChildResult ours = RunChild("brennic", path);
    const ChildResult peer = RunChild("openssl", path);
    if (!none.ok || !ours.ok || !peer.ok || ours.entries != entries || peer.entries != entries) {
      state.SkipWithError("a reading process failed");
      return;
    }
    const double mb = 1.0 / 1024.0;
    bench::RecordFigure("CRL " + size + ": peak RSS, stream decoder process (MB)",
                        static_cast<double>(ours.maxrssKb) * mb, "MB", entries == 1000000 ? 32 : 0);
    bench::RecordFigure("CRL " + size + ": peak RSS, d2i_X509_CRL process (MB)",
                        static_cast<double>(peer.maxrssKb) * mb, "MB", 0);
    bench::RecordFigure("CRL " + size + ": peak RSS, same process reading nothing (MB)",
                        static_cast<double>(none.maxrssKb) * mb, "MB", 0);
    bench::RecordFigure("CRL " + size + ": CPU time, stream decoder process (ns/entry)",
                        ours.cpuSeconds * 1e9 / static_cast<double>(entries), "ns", 0);
    bench::RecordFigure("CRL " + size + ": CPU time, d2i_X509_CRL process (ns/entry)",
                        peer.cpuSeconds * 1e9 / static_cast<double>(entries), "ns", 0);
    state.SetIterationTime(1);
  }
}

struct Registration {
  Registration() {
    bench::AddChildMode("crl-read", CrlReadChild);
    for (uint64_t n : {100000, 1000000}) {
      const std::string k = "/" + std::to_string(n);
      // The time per entry is far below the time of an iteration, which would mislead the
      // framework's choice of iterations: a fixed count, about 4 million entries (a second or so
      // of the stream decoder's time per repetition, which the shared machine's noise needs).
      const int64_t iterations = static_cast<int64_t>(4000000 / n);
      benchmark::RegisterBenchmark(("CodecCrlPerEntry/brennic_stream" + k).c_str(), StreamBrennic,
                                   n)
          ->Iterations(iterations)
          ->UseManualTime();
      benchmark::RegisterBenchmark(("CodecCrlPerEntry/openssl_d2i" + k).c_str(), D2iOpenSSL, n)
          ->Iterations(iterations)
          ->UseManualTime();
      benchmark::RegisterBenchmark(("CodecCrlPeakMemory" + k).c_str(), PeakMemory, n)
          ->Iterations(1)
          ->Repetitions(1)
          ->UseManualTime();
    }
    bench::AddRatioGoal("CodecCrlPerEntry/brennic_stream/1000000",
                        "CodecCrlPerEntry/brennic_stream/100000", 1.2);
    bench::AddRatioGoal("CodecCrlPerEntry/brennic_stream/1000000",
                        "CodecCrlPerEntry/openssl_d2i/1000000", 0);
    bench::AddRatioGoal("CodecCrlPerEntry/openssl_d2i/1000000",
                        "CodecCrlPerEntry/openssl_d2i/100000", 0);
  }
};

const Registration registration;

}  // namespace
