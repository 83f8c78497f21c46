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

#endif  // BRENNIC_FUZZ_FUZZ_COMMON_H
