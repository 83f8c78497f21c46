// Shared pieces of the fuzz targets: the input as a zero-terminated text of its own exact size
// (so that the sanitizer sees any read past the terminator) and a check that aborts loudly.
#ifndef BRENNIC_FUZZ_FUZZ_COMMON_H
#define BRENNIC_FUZZ_FUZZ_COMMON_H

#include <brennic/brennic.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// The bytes up to the first zero byte (or all of them), copied into a block of exactly that
// length plus the terminator.
inline std::unique_ptr<char[]> ExactText(const uint8_t* data, size_t size) {
  const void* nul = std::memchr(data, 0, size);
  size_t len = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
  std::unique_ptr<char[]> text(new char[len + 1]);
  std::memcpy(text.get(), data, len);
  text[len] = '\0';
  return text;
}

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// A context for the whole run of a target.
inline ASN1CTXT* FuzzContext() {
  static ASN1CTXT ctxt;
  static bool ready = rtInitContext(&ctxt, nullptr) == 0;
  return ready ? &ctxt : nullptr;
}

// Reads a fuzz input as a stream of small values; past its end every byte reads as zero.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  int small(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
  int32_t i32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return static_cast<int32_t>(v);
  }
  long long i64() {
    const uint64_t high = static_cast<uint32_t>(i32());
    return static_cast<long long>((high << 32) | static_cast<uint32_t>(i32()));
  }
  // A text up to the next zero byte (which is consumed), at most maxLength characters.
  std::string text(size_t maxLength = std::string::npos) {
    std::string s;
    while (p_ < end_ && *p_ != 0 && s.size() < maxLength) s.push_back(static_cast<char>(*p_++));
    if (p_ < end_ && *p_ == 0) ++p_;
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

#endif  // BRENNIC_FUZZ_FUZZ_COMMON_H
