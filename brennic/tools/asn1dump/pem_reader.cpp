#include "pem_reader.h"

#include <cstring>

namespace asn1dump {

namespace {

constexpr char kBegin[] = "-----BEGIN ";
constexpr char kEnd[] = "-----END ";
constexpr char kDashes[] = "-----";

struct Line {
  size_t start;  // first byte
  size_t end;    // the "\n" ending it, or the input's size
};

bool StartsWith(const uint8_t* data, const Line& l, const char* what) {
  const size_t n = strlen(what);
  return l.end - l.start >= n && memcmp(data + l.start, what, n) == 0;
}

// The label of a "-----BEGIN label-----" or "-----END label-----" line (a trailing CR and
// blanks allowed), or false when the line is not one.
bool Boundary(const uint8_t* data, const Line& l, const char* prefix, std::string* label) {
  if (!StartsWith(data, l, prefix)) return false;
  size_t end = l.end;
  while (end > l.start && (data[end - 1] == '\r' || data[end - 1] == ' ' || data[end - 1] == '\t'))
    --end;
  const size_t from = l.start + strlen(prefix);
  const size_t dashes = strlen(kDashes);
  if (end < from + dashes || memcmp(data + end - dashes, kDashes, dashes) != 0) return false;
  label->assign(reinterpret_cast<const char*>(data + from), end - dashes - from);
  return label->find("--") == std::string::npos;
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

void Fail(PemBlock* b, size_t offset, const char* message) {
  b->ok = false;
  b->der.clear();
  b->errorOffset = offset;
  b->error = message;
}

bool Blank(const uint8_t* data, const Line& l) {
  for (size_t i = l.start; i < l.end; ++i)
    if (!IsSpace(data[i])) return false;
  return true;
}

Line LineAt(const uint8_t* data, size_t size, size_t at) {
  const void* nl = memchr(data + at, '\n', size - at);
  return Line{at, nl ? static_cast<size_t>(static_cast<const uint8_t*>(nl) - data) : size};
}

// Skips the encapsulated header lines at the start of a body (a first line holding ":", its
// continuation lines, and the blank line after them); returns where the base64 starts.
size_t SkipHeaders(const uint8_t* data, size_t from, size_t to) {
  Line l = LineAt(data, to, from);
  if (!memchr(data + l.start, ':', l.end - l.start)) return from;
  size_t at = from;
  while (at < to) {
    l = LineAt(data, to, at);
    const bool header = memchr(data + l.start, ':', l.end - l.start) != nullptr ||
                        (l.end > l.start && (data[l.start] == ' ' || data[l.start] == '\t'));
    if (!header || Blank(data, l)) break;
    at = l.end < to ? l.end + 1 : to;
  }
  if (at < to) {
    l = LineAt(data, to, at);
    if (Blank(data, l)) at = l.end < to ? l.end + 1 : to;
  }
  return at;
}

// Decodes the base64 of data[from .. to) into b->der.
void DecodeBase64(const uint8_t* data, size_t from, size_t to, PemBlock* b) {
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
      if (pending < 2 || pending + padding >= 4) return Fail(b, i, "misplaced \"=\" in base64");
      ++padding;
      continue;
    }
    const int v = Base64Value(c);
    if (v < 0) return Fail(b, i, "invalid base64 character");
    if (padding) return Fail(b, i, "base64 after its \"=\" padding");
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
  if (pending == 1) return Fail(b, lastDigit, "base64 stops inside a byte");
  if (pending == 2) b->der.push_back(static_cast<uint8_t>(acc >> 4));
  if (pending == 3) {
    b->der.push_back(static_cast<uint8_t>(acc >> 10));
    b->der.push_back(static_cast<uint8_t>(acc >> 2));
  }
  b->ok = true;
}

}  // namespace

bool LooksLikePem(const uint8_t* data, size_t size) {
  std::string label;
  for (size_t at = 0; at < size;) {
    const Line l = LineAt(data, size, at);
    if (Boundary(data, l, kBegin, &label)) return true;
    at = l.end + 1;
  }
  return false;
}

std::vector<PemBlock> ReadPemBlocks(const uint8_t* data, size_t size) {
  std::vector<PemBlock> blocks;
  bool inside = false;
  PemBlock current;
  size_t body = 0;
  std::string label;
  for (size_t at = 0; at < size;) {
    const Line l = LineAt(data, size, at);
    at = l.end + 1;
    if (Boundary(data, l, kBegin, &label)) {
      if (inside) {
        Fail(&current, l.start, "BEGIN line inside a block");
        blocks.push_back(std::move(current));
      }
      current = PemBlock();
      current.label = label;
      current.fileOffset = l.start;
      body = l.end < size ? l.end + 1 : size;
      inside = true;
    } else if (inside && Boundary(data, l, kEnd, &label)) {
      if (label != current.label) {
        Fail(&current, l.start, "END line of another label");
      } else {
        DecodeBase64(data, SkipHeaders(data, body, l.start), l.start, &current);
      }
      blocks.push_back(std::move(current));
      current = PemBlock();
      inside = false;
    }
  }
  if (inside) {
    Fail(&current, current.fileOffset, "no END line after this BEGIN line");
    blocks.push_back(std::move(current));
  }
  return blocks;
}

}  // namespace asn1dump
