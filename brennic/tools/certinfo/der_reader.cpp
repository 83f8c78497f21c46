/*
 * Decodes one DER identifier and definite length at a time within [pos_, end_) of a shared base
 * buffer. Next moves pos_ only on success. Expect builds on Next and, on a wrong tag, restores the
 * position so the same bytes can be read again.
 */
#include "der_reader.h"

namespace certinfo {

namespace {

// Returns false so that callers can write `return Fail(...)`.
bool Fail(DerError* err, size_t offset, std::string message) {
  err->offset = offset;
  err->message = std::move(message);
  return false;
}

}  // namespace

bool DerReader::Next(Tlv* out, DerError* err) {
  size_t p = pos_;
  if (p >= end_) return Fail(err, p, "expected an element, found the end of its enclosing value");
  const uint8_t id = base_[p++];
  Tlv t;
  // `p` started at pos_, so pos_ is still the identifier octet's offset here.
  t.offset = pos_;
  t.tagClass = static_cast<TagClass>(id >> 6);
  t.constructed = (id & 0x20) != 0;
  t.number = id & 0x1f;
  if (t.number == 0x1f) {
    // High tag number form: base-128 digits, the last without its top bit.
    uint32_t n = 0;
    for (;;) {
      if (p >= end_) return Fail(err, pos_, "tag cut off by the end of its enclosing value");
      const uint8_t b = base_[p++];
      if (n == 0 && b == 0x80) return Fail(err, pos_, "tag number with a leading zero digit");
      // The check runs before each shift. A value below 2^21 gains seven bits, so the tag number
      // stays below 2^28.
      if (n >= (1u << 21)) return Fail(err, pos_, "tag number too large");
      n = (n << 7) | (b & 0x7f);
      if ((b & 0x80) == 0) break;
    }
    t.number = n;
  }
  if (p >= end_) return Fail(err, pos_, "length cut off by the end of its enclosing value");
  const size_t lengthOffset = p;
  const uint8_t first = base_[p++];
  size_t length = first;
  if (first == 0x80) return Fail(err, lengthOffset, "indefinite length (not DER)");
  if (first > 0x80) {
    const unsigned count = first & 0x7f;
    if (count > 4) {
      return Fail(err, lengthOffset,
                  "length field of " + std::to_string(count) + " bytes (at most 4 are read)");
    }
    if (end_ - p < count)
      return Fail(err, lengthOffset, "length cut off by the end of its enclosing value");
    length = 0;
    // Long form: 0x82 0x01 0x00 gives length 256.
    for (unsigned i = 0; i < count; ++i) length = (length << 8) | base_[p++];
  }
  // The length is compared with the bytes left rather than added to p, so a huge length cannot
  // wrap around.
  if (length > end_ - p) {
    return Fail(err, lengthOffset,
                "length " + std::to_string(length) + " runs past its enclosing value (" +
                    std::to_string(end_ - p) + " bytes left)");
  }
  t.contentsOffset = p;
  t.length = length;
  t.contents = base_ + p;
  pos_ = p + length;
  *out = t;
  return true;
}

bool DerReader::Expect(TagClass c, bool constructed, uint32_t number, const char* what, Tlv* out,
                       DerError* err) {
  const size_t start = pos_;
  Tlv t;
  if (!Next(&t, err)) {
    // When the range was already empty, the message is replaced with "<what> missing".
    if (AtEnd() && start >= end_) err->message = std::string(what) + " missing";
    return false;
  }
  if (!t.Is(c, constructed, number)) {
    // Next had moved past the element. Going back lets the caller read it as something else.
    pos_ = start;
    return Fail(err, start, std::string("wrong tag for ") + what);
  }
  *out = t;
  return true;
}

}  // namespace certinfo
