#include "cert_input.h"

#include <cstring>

namespace certinfo {

namespace {

constexpr char kBegin[] = "-----BEGIN CERTIFICATE-----";
constexpr char kEnd[] = "-----END CERTIFICATE-----";

// Offset of the first occurrence of the zero-terminated `what` at or after `from`, or size.
size_t Find(const uint8_t* data, size_t size, size_t from, const char* what) {
  const size_t n = strlen(what);
  if (size < n) return size;
  for (size_t i = from; i + n <= size; ++i) {
    if (data[i] == static_cast<uint8_t>(what[0]) && memcmp(data + i, what, n) == 0) return i;
  }
  return size;
}

int Base64Value(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool BlockError(PemBlock* b, size_t offset, const char* message) {
  b->ok = false;
  b->der.clear();
  b->errorOffset = offset;
  b->error = message;
  return false;
}

// Decodes data[from .. to) into b->der.
bool DecodeBase64(const uint8_t* data, size_t from, size_t to, PemBlock* b) {
  b->der.clear();
  b->der.reserve((to - from) / 4 * 3);
  uint32_t acc = 0;
  int pending = 0;  // base64 digits in acc
  int padding = 0;
  size_t lastDigit = from;
  for (size_t i = from; i < to; ++i) {
    const uint8_t c = data[i];
    if (IsSpace(c)) continue;
    if (c == '=') {
      if (pending < 2 || pending + padding >= 4)
        return BlockError(b, i, "misplaced \"=\" in base64");
      ++padding;
      continue;
    }
    const int v = Base64Value(c);
    if (v < 0) return BlockError(b, i, "invalid base64 character");
    if (padding) return BlockError(b, i, "base64 after its \"=\" padding");
    lastDigit = i;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    if (++pending == 4) {
      b->der.push_back(static_cast<uint8_t>(acc >> 16));
      b->der.push_back(static_cast<uint8_t>(acc >> 8));
      b->der.push_back(static_cast<uint8_t>(acc));
      acc = 0;
      pending = 0;
    }
  }
  if (pending == 1) return BlockError(b, lastDigit, "base64 stops inside a byte");
  if (pending == 2) b->der.push_back(static_cast<uint8_t>(acc >> 4));
  if (pending == 3) {
    b->der.push_back(static_cast<uint8_t>(acc >> 10));
    b->der.push_back(static_cast<uint8_t>(acc >> 2));
  }
  b->ok = true;
  return true;
}

}  // namespace

bool LooksLikePem(const uint8_t* data, size_t size) { return Find(data, size, 0, kBegin) < size; }

std::vector<PemBlock> ReadPemBlocks(const uint8_t* data, size_t size) {
  std::vector<PemBlock> blocks;
  size_t at = 0;
  // The END line found last: blocks that lost their END line share it, so it is searched for
  // once, not once per block (which would make many BEGIN lines take quadratic time).
  size_t end = 0;
  for (;;) {
    const size_t begin = Find(data, size, at, kBegin);
    if (begin >= size) break;
    PemBlock b;
    b.fileOffset = begin;
    const size_t body = begin + strlen(kBegin);
    if (end < body) end = Find(data, size, body, kEnd);
    if (end >= size) {
      BlockError(&b, begin, "no END CERTIFICATE line after this BEGIN line");
      blocks.push_back(std::move(b));
      break;
    }
    // A BEGIN line before the END line: this block lost its end.
    const size_t nextBegin = Find(data, size, body, kBegin);
    if (nextBegin < end) {
      BlockError(&b, nextBegin, "BEGIN CERTIFICATE line inside a block");
      blocks.push_back(std::move(b));
      at = nextBegin;
      continue;
    }
    DecodeBase64(data, body, end, &b);
    blocks.push_back(std::move(b));
    at = end + strlen(kEnd);
  }
  return blocks;
}

}  // namespace certinfo
