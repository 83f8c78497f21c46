/*
 * Finds the PEM blocks in a file's bytes and decodes the base64 body of each certificate block.
 * ReadPemBlocks walks the data a line at a time: MarkerLine recognises BEGIN and END lines and
 * returns where the next line starts, NextLine steps over every other line, and the text between a
 * certificate block's BEGIN and END lines goes to DecodeBase64. BlockError marks a block failed
 * with a file offset and returns false, so callers can return it directly.
 */
#include "cert_input.h"

#include <cstring>

namespace certinfo {

namespace {

constexpr char kBegin[] = "-----BEGIN ";
constexpr char kEnd[] = "-----END ";
constexpr char kDashes[] = "-----";

// Callers keep at <= size, so size - at cannot wrap, and the length test runs first so memcmp
// stays inside the data.
bool StartsWith(const uint8_t* data, size_t size, size_t at, const char* what) {
  const size_t n = strlen(what);
  return size - at >= n && memcmp(data + at, what, n) == 0;
}

// A BEGIN or END line at `at` (which starts a line): its label, and where its line ends (after
// the line feed, or the end of the data). False when the line is not of the form
// PREFIX LABEL "-----" [white space].
bool MarkerLine(const uint8_t* data, size_t size, size_t at, const char* prefix,
                std::string* label, size_t* next) {
  if (!StartsWith(data, size, at, prefix)) return false;
  size_t eol = at;
  while (eol < size && data[eol] != '\n') ++eol;
  *next = eol < size ? eol + 1 : size;
  size_t end = eol;
  // Trailing CR, spaces and tabs are dropped so CRLF lines and padded lines still end in the
  // dashes.
  while (end > at && (data[end - 1] == '\r' || data[end - 1] == ' ' || data[end - 1] == '\t')) {
    --end;
  }
  const size_t from = at + strlen(prefix);
  // At least five bytes must follow the prefix: "-----BEGIN -----" gives an empty label, while
  // "-----BEGIN ---" is refused.
  if (end < from + strlen(kDashes) || memcmp(data + end - 5, kDashes, 5) != 0) return false;
  label->assign(reinterpret_cast<const char*>(data + from), end - 5 - from);
  return true;
}

size_t NextLine(const uint8_t* data, size_t size, size_t at) {
  const void* lf = at < size ? memchr(data + at, '\n', size - at) : nullptr;
  return lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) + 1 : size;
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
  // Four digits make three bytes, so this bounds the output; white space only lowers it.
  b->der.reserve((to - from) / 4 * 3);
  uint32_t acc = 0;
  int pending = 0;  // base64 digits in acc
  int padding = 0;
  size_t lastDigit = from;
  for (size_t i = from; i < to; ++i) {
    const uint8_t c = data[i];
    if (IsSpace(c)) continue;
    if (c == '=') {
      // Padding may follow only two or three digits of a group and may not fill it past four, so
      // after "QQ" at most two "=" are taken.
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
  // Two digits hold 12 bits, and the top 8 are one byte: "QQ" gives acc 16*64+16 = 1040, and 1040
  // >> 4 = 65.
  if (pending == 2) b->der.push_back(static_cast<uint8_t>(acc >> 4));
  if (pending == 3) {
    // Three digits hold 18 bits; bits 17..10 and 9..2 are the two bytes, and the casts drop the
    // higher bits.
    b->der.push_back(static_cast<uint8_t>(acc >> 10));
    b->der.push_back(static_cast<uint8_t>(acc >> 2));
  }
  b->ok = true;
  return true;
}

}  // namespace

bool HasPemBlock(const uint8_t* data, size_t size) {
  std::string label;
  size_t next;
  for (size_t at = 0; at < size; at = NextLine(data, size, at)) {
    if (MarkerLine(data, size, at, kBegin, &label, &next)) return true;
  }
  return false;
}

std::vector<PemBlock> ReadPemBlocks(const uint8_t* data, size_t size) {
  std::vector<PemBlock> blocks;
  bool inside = false;
  size_t body = 0;
  std::string label;
  size_t next = 0;
  for (size_t at = 0; at < size; at = next) {
    if (MarkerLine(data, size, at, kBegin, &label, &next)) {
      if (inside) {
        BlockError(&blocks.back(), at, "BEGIN line inside a block");
        // A non-certificate block keeps an empty error, so it still reads as listed but not
        // decoded.
        if (!blocks.back().certificate) blocks.back().error.clear();
      }
      PemBlock b;
      b.fileOffset = at;
      b.label = label;
      b.trusted = label == "TRUSTED CERTIFICATE";
      b.certificate = b.trusted || label == "CERTIFICATE" || label == "X509 CERTIFICATE";
      blocks.push_back(std::move(b));
      inside = true;
      body = next;
      continue;
    }
    // END lines count only inside a block and are tested after BEGIN, so a BEGIN line always
    // starts a new block.
    if (inside && MarkerLine(data, size, at, kEnd, &label, &next)) {
      PemBlock& b = blocks.back();
      inside = false;
      if (!b.certificate) continue;
      if (label != b.label) {
        BlockError(&b, at, "END line of another label than its BEGIN line");
      } else {
        DecodeBase64(data, body, at, &b);
      }
      continue;
    }
    next = NextLine(data, size, at);
  }
  // Data that ends inside a certificate block fails that block at the offset of its BEGIN line.
  if (inside && blocks.back().certificate) {
    BlockError(&blocks.back(), blocks.back().fileOffset, "no END line after this BEGIN line");
  }
  return blocks;
}

}  // namespace certinfo
