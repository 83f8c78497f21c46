// Speed of the time classes and bit strings against their peers in the same run:
//   - a GeneralizedTime object's first getYear() on a bound text, against OpenSSL's
//     ASN1_TIME_set_string + ASN1_TIME_to_tm (goal: no slower);
//   - doAnd, doOr, doXor, shiftLeft, shiftRight and cardinality on 10^6-bit strings, against
//     boost::dynamic_bitset holding the same bits (goal: within 1.5 times).
//
// Each benchmark iteration is a batch of operations timed by the thread's CPU time (the machine
// is shared); work that restores the inputs between batches is outside the timing.
#include <benchmark/benchmark.h>
#include <brennic/brennic.h>
#include <openssl/asn1.h>
#include <time.h>

#include <boost/dynamic_bitset.hpp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ratio_table.h"

namespace {

double ThreadCpuSeconds() {
  struct timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs `op` in batches, restoring the inputs with `restore` (untimed) before each batch.
template <typename Op, typename Restore>
void RunBatches(benchmark::State& state, int batch, Op op, Restore restore) {
  for (auto _ : state) {
    restore();
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < batch; ++i) op();
    const double spent = ThreadCpuSeconds() - start;
    state.SetIterationTime(spent);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * batch);
}

// ---- time --------------------------------------------------------------------------------

const char kGeneralizedTime[] = "20190714093015Z";

void GetYearBrennic(benchmark::State& state) {
  ASN1Context* ctxt = new ASN1Context;
  ASN1CtxtPtr holder(ctxt);
  const char* text = kGeneralizedTime;
  RunBatches(
      state, 1024,
      [&] {
        ASN1CGeneralizedTime t(*ctxt, text);
        benchmark::DoNotOptimize(t.getYear());
      },
      [] {});
}

void GetYearOpenSSL(benchmark::State& state) {
  ASN1_TIME* t = ASN1_TIME_new();
  RunBatches(
      state, 1024,
      [&] {
        struct tm tm;
        benchmark::DoNotOptimize(ASN1_TIME_set_string(t, kGeneralizedTime));
        benchmark::DoNotOptimize(ASN1_TIME_to_tm(t, &tm));
        benchmark::DoNotOptimize(tm.tm_year + 1900);
      },
      [] {});
  ASN1_TIME_free(t);
}

// ---- bit strings ---------------------------------------------------------------------------

const unsigned kBits = 1000000;

// Random bytes of a 10^6-bit value, most significant bit first, with the last bit set so that
// the length is exactly kBits.
std::vector<unsigned char> RandomBits(uint64_t seed) {
  std::vector<unsigned char> bytes((kBits + 7) / 8);
  for (auto& b : bytes) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    b = static_cast<unsigned char>(seed >> 24);
  }
  bytes[(kBits - 1) / 8] |= static_cast<unsigned char>(0x80 >> ((kBits - 1) % 8));
  return bytes;
}

// The same bits in a dynamic_bitset: bit i of the string is bit i of the set.
boost::dynamic_bitset<> ToBoost(const std::vector<unsigned char>& bytes, size_t size) {
  boost::dynamic_bitset<> set(size);
  for (size_t i = 0; i < kBits; ++i)
    if ((bytes[i / 8] >> (7 - i % 8)) & 1) set.set(i);
  return set;
}

const std::vector<unsigned char>& FirstOperand() {
  static const std::vector<unsigned char> v = RandomBits(0x9E3779B97F4A7C15ull);
  return v;
}
const std::vector<unsigned char>& SecondOperand() {
  static const std::vector<unsigned char> v = RandomBits(0xD1B54A32D192ED03ull);
  return v;
}

enum class BitOp { kAnd, kOr, kXor, kShiftLeft, kShiftRight, kCardinality };

const unsigned kShift = 5;

void BitsBrennic(benchmark::State& state, BitOp op) {
  ASN1Context* ctxt = new ASN1Context;
  ASN1CtxtPtr holder(ctxt);
  ASN1CBitStr a(*ctxt, 0u), b(*ctxt, 0u);
  b.doOr(SecondOperand().data(), kBits);
  auto restore = [&] {
    a.clear();
    a.doOr(FirstOperand().data(), kBits);
  };
  restore();
  // The logic operations and the count keep the value's size from batch to batch; the shifts
  // move it, so their inputs are restored before every batch.
  const bool shifts = op == BitOp::kShiftLeft || op == BitOp::kShiftRight;
  RunBatches(
      state, 16,
      [&] {
        switch (op) {
          case BitOp::kAnd:
            a.doAnd(b);
            break;
          case BitOp::kOr:
            a.doOr(b);
            break;
          case BitOp::kXor:
            a.doXor(b);
            break;
          case BitOp::kShiftLeft:
            a.shiftLeft(kShift);
            break;
          case BitOp::kShiftRight:
            a.shiftRight(kShift);
            break;
          case BitOp::kCardinality:
            benchmark::DoNotOptimize(a.cardinality());
            break;
        }
        benchmark::ClobberMemory();
      },
      [&] {
        if (shifts) restore();
      });
}

void BitsBoost(benchmark::State& state, BitOp op) {
  // Room for the bits a right shift moves past the value, as the growable string makes.
  const size_t size = kBits + 16 * kShift;
  const boost::dynamic_bitset<> first = ToBoost(FirstOperand(), size);
  boost::dynamic_bitset<> a = first;
  const boost::dynamic_bitset<> b = ToBoost(SecondOperand(), size);
  const bool shifts = op == BitOp::kShiftLeft || op == BitOp::kShiftRight;
  RunBatches(
      state, 16,
      [&] {
        switch (op) {
          case BitOp::kAnd:
            a &= b;
            break;
          case BitOp::kOr:
            a |= b;
            break;
          case BitOp::kXor:
            a ^= b;
            break;
          case BitOp::kShiftLeft:
            a >>= kShift;
            break;  // towards bit 0
          case BitOp::kShiftRight:
            a <<= kShift;
            break;  // away from bit 0
          case BitOp::kCardinality:
            benchmark::DoNotOptimize(a.count());
            break;
        }
        benchmark::ClobberMemory();
      },
      [&] {
        if (shifts) a = first;
      });
}

template <typename Fn, typename... Args>
void Add(const std::string& name, Fn fn, Args... args) {
  benchmark::RegisterBenchmark(name.c_str(), fn, args...)->UseManualTime();
}

struct Registration {
  Registration() {
    Add("GeneralizedTimeGetYear/brennic", GetYearBrennic);
    Add("GeneralizedTimeGetYear/openssl", GetYearOpenSSL);
    bench::AddRatioGoal("GeneralizedTimeGetYear/brennic", "GeneralizedTimeGetYear/openssl", 1.0);
    const struct {
      const char* name;
      BitOp op;
    } ops[] = {{"doAnd", BitOp::kAnd},
               {"doOr", BitOp::kOr},
               {"doXor", BitOp::kXor},
               {"shiftLeft", BitOp::kShiftLeft},
               {"shiftRight", BitOp::kShiftRight},
               {"cardinality", BitOp::kCardinality}};
    for (const auto& o : ops) {
      const std::string ours = std::string("BitStr/") + o.name + "/brennic/1e6";
      const std::string peer = std::string("BitStr/") + o.name + "/boost/1e6";
      Add(ours, BitsBrennic, o.op);
      Add(peer, BitsBoost, o.op);
      bench::AddRatioGoal(ours, peer, 1.5);
    }
  }
};

const Registration registration;

}  // namespace
