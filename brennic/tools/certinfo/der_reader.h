// A reader of DER tag-length-value elements: tags, definite lengths and bounds, nothing else.
//
// Every element is read inside an enclosing range (the whole input, or the contents of an
// element read before), and its length is checked against what that range has left, so no later
// step can read past the input. Offsets are from the start of the input the reader was made over.
#ifndef BRENNIC_CERTINFO_DER_READER_H
#define BRENNIC_CERTINFO_DER_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace certinfo {

// Tag classes as they stand in the top two bits of the identifier octet.
enum class TagClass : uint8_t { kUniversal = 0, kApplication = 1, kContext = 2, kPrivate = 3 };

// Universal tag numbers the certificate model uses.
namespace tag {
constexpr uint32_t kInteger = 2;
constexpr uint32_t kBitString = 3;
constexpr uint32_t kOctetString = 4;
constexpr uint32_t kNull = 5;
constexpr uint32_t kOid = 6;
constexpr uint32_t kUtf8String = 12;
constexpr uint32_t kSequence = 16;
constexpr uint32_t kSet = 17;
constexpr uint32_t kNumericString = 18;
constexpr uint32_t kPrintableString = 19;
constexpr uint32_t kTeletexString = 20;
constexpr uint32_t kIa5String = 22;
constexpr uint32_t kUtcTime = 23;
constexpr uint32_t kGeneralizedTime = 24;
constexpr uint32_t kVisibleString = 26;
constexpr uint32_t kUniversalString = 28;
constexpr uint32_t kBmpString = 30;
}  // namespace tag

// One element. The contents are `length` bytes at `contents`, which lie inside the input.
struct Tlv {
  TagClass tagClass = TagClass::kUniversal;
  bool constructed = false;
  uint32_t number = 0;  // tag number
  size_t offset = 0;    // of the identifier octet
  size_t contentsOffset = 0;
  size_t length = 0;
  const uint8_t* contents = nullptr;

  bool Is(TagClass c, bool cons, uint32_t n) const {
    return tagClass == c && constructed == cons && number == n;
  }
  size_t end() const { return contentsOffset + length; }
};

// The first fault found: where and what.
struct DerError {
  size_t offset = 0;
  std::string message;
};

// Reads consecutive elements from a range of the input. Copies are cheap and independent, so a
// caller can look ahead by reading from a copy.
class DerReader {
 public:
  // The whole input: data[0 .. size).
  DerReader(const uint8_t* data, size_t size) : base_(data), pos_(0), end_(size) {}
  // The contents of an element read from `parent`'s input.
  static DerReader Inside(const DerReader& parent, const Tlv& tlv) {
    DerReader r(parent.base_, parent.end_);
    r.pos_ = tlv.contentsOffset;
    r.end_ = tlv.end();
    return r;
  }

  bool AtEnd() const { return pos_ >= end_; }
  size_t position() const { return pos_; }

  // Reads the next element. False with *err set when the range ends, the identifier or the
  // length is malformed (indefinite length, a length field of more than 4 bytes, a tag number
  // above 2^28), or the contents run past the range; the position then does not move.
  bool Next(Tlv* out, DerError* err);

  // Next() that also requires the given class, form and number; `what` names the element in the
  // message of a wrong tag.
  bool Expect(TagClass c, bool constructed, uint32_t number, const char* what, Tlv* out,
              DerError* err);

 private:
  const uint8_t* base_;
  size_t pos_;
  size_t end_;
};

}  // namespace certinfo

#endif  // BRENNIC_CERTINFO_DER_READER_H
