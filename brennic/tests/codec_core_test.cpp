// The codec's element cursor, walk, encoder and re-encoder: the X.690 forms each mode accepts,
// bounds, nesting, streams, and DER output.
#include <brennic/asn1codec.h>
#include <brennic/asn1stream.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codec/codec_internal.h"
#include "support/core_fixture.h"
#include "support/failing_malloc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pairs hex digits into octets and skips every other character, so spaced text such as "04 81 01
// AA" gives {0x04, 0x81, 0x01, 0xAA}. A lone digit left over at the end is dropped.
Bytes Hex(const std::string& text) {
  Bytes out;
  // The high nibble of the pair being read, or -1 while no digit of the pair has been seen yet.
  int half = -1;
  for (char ch : text) {
    int v;
    if (ch >= '0' && ch <= '9') v = ch - '0';
    else if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
    else continue;
    // The first digit of a pair waits in half, and the second completes the octet: 'A' then 'A'
    // gives 10 * 16 + 10 = 0xAA.
    if (half < 0) {
      half = v;
    } else {
      out.push_back(static_cast<uint8_t>(half * 16 + v));
      half = -1;
    }
  }
  return out;
}

// Uppercase hex with one space between octets, the same form the expected strings in the tests
// use. Zero octets give an empty string.
std::string ToHex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; i++) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// Builds a tag octet from prefix, then one length octet and the text. The single length octet is a
// short-form length only for texts under 128 octets. Text("17", "2612130900Z") gives 17 0B
// followed by the 11 characters, 13 octets in all.
Bytes Text(const char* prefix, const char* text) {
  Bytes b = Hex(prefix);
  b.push_back(static_cast<uint8_t>(strlen(text)));
  b.insert(b.end(), text, text + strlen(text));
  return b;
}

// Each helper runs one decode from start to end and resets the context's error info, so the cases
// run in a loop do not carry an error from one into the next.
class CodecTest : public ContextTest {
 protected:
  // Walks the whole input; the status, and the error offset in *offset.
  int Walk(const Bytes& in, int mode, size_t* offset = nullptr) {
    ASN1Decoder d;
    // If init fails, its status is returned at once and *offset is left as the caller set it.
    int stat = rtDecInit(&d, &ctxt, in.data(), in.size(), mode);
    if (stat != 0) return stat;
    stat = rtDecWalk(&d, nullptr, nullptr);
    // The error offset is read before rtDecEnd, while the decoder still holds it.
    if (offset) *offset = rtDecErrorOffset(&d);
    rtDecEnd(&d);
    rtErrReset(&ctxt.errInfo);
    return stat;
  }
  // Re-encodes the input read in mode as DER into the context's message buffer; the hex text,
  // or "status N".
  std::string Reencode(const Bytes& in, int mode) {
    ASN1Decoder d;
    // Zero-initialized because rtEncFree below runs even when a failed rtDecInit meant rtEncInit
    // was never called.
    ASN1Encoder e = {};
    std::string result;
    // The output is written from the start of the context's buffer, so what one call leaves there
    // does not prefix the next.
    ctxt.byteIndex = 0;
    // Each step runs only if every step before it succeeded, so the first failing status is the
    // one reported.
    int stat = rtDecInit(&d, &ctxt, in.data(), in.size(), mode);
    if (stat == 0) stat = rtEncInit(&e, &ctxt);
    if (stat == 0) stat = rtDecReencode(&d, &e);
    const uint8_t* p;
    size_t n;
    if (stat == 0) stat = rtEncGetData(&e, &p, &n);
    // p and n are read only when every step succeeded; otherwise the result is, for example,
    // "status " followed by the code.
    result = stat == 0 ? ToHex(p, n) : "status " + std::to_string(stat);
    rtEncFree(&e);
    rtDecEnd(&d);
    rtErrReset(&ctxt.errInfo);
    return result;
  }
};

// One encoding that X.690 allows in BER but not in DER, paired with the DER text it should
// re-encode to.
struct BerOnlyCase {
  const char* what;
  Bytes input;
  std::string der;  // the DER form the BER reading re-encodes to
};

// Each case must be refused by a DER walk, accepted by a BER walk and re-encoded as the given DER;
// that DER must then pass a DER walk and re-encode unchanged.
TEST_F(CodecTest, FormsBerAllowsAreRefusedInDerReadInBerAndReencodedAsDer) {
  // Worked cases: 04 81 01 AA has length 1 in the long form and becomes 04 01 AA. The indefinite
  // SEQUENCE holds three octets of contents, so it becomes 30 03. The bit-string segments 00 AA
  // and 04 B0 join as unused bits 4 over AA B0, giving 03 03 04 AA B0. Padding BF becomes B0 with
  // its four low bits cleared. 09:00:55+0300 becomes 06:00:55Z.
  const BerOnlyCase cases[] = {
      {"long-form length where the short one fits", Hex("04 81 01 AA"), "04 01 AA"},
      {"length with leading zero octets", Hex("04 82 00 01 AA"), "04 01 AA"},
      {"indefinite length", Hex("30 80 02 01 05 00 00"), "30 03 02 01 05"},
      {"nested indefinite lengths", Hex("30 80 30 80 05 00 00 00 00 00"), "30 04 30 02 05 00"},
      {"constructed OCTET STRING", Hex("24 80 04 01 AA 04 01 BB 00 00"), "04 02 AA BB"},
      {"constructed OCTET STRING, definite, nested",
       Hex("24 09 04 01 AA 24 04 04 02 BB CC"), "04 03 AA BB CC"},
      {"constructed BIT STRING", Hex("23 80 03 02 00 AA 03 02 04 B0 00 00"), "03 03 04 AA B0"},
      {"BOOLEAN 01", Hex("01 01 01"), "01 01 FF"},
      {"BIT STRING with padding bits set", Hex("03 02 04 BF"), "03 02 04 B0"},
      {"UTCTime without seconds", Text("17", "2612130900Z"),
       ToHex(Text("17", "261213090000Z").data(), 15)},
      {"UTCTime with an offset", Text("17", "261213090055+0300"),
       ToHex(Text("17", "261213060055Z").data(), 15)},
      {"GeneralizedTime with an offset across midnight", Text("18", "20270101013000-0100"),
       ToHex(Text("18", "20270101023000Z").data(), 17)},
      {"GeneralizedTime fraction with a trailing zero", Text("18", "20261213090055.50Z"),
       ToHex(Text("18", "20261213090055.5Z").data(), 19)},
      {"unsorted SET OF", Hex("31 06 02 01 05 02 01 03"), "31 06 02 01 03 02 01 05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same input must fail in DER and pass in BER, which shows the difference between the two
    // modes comes from this one form.
    EXPECT_EQ(Walk(c.input, ASN1_DER), ASN1STAT_BAD_ENCODING);
    EXPECT_EQ(Walk(c.input, ASN1_BER), 0);
    EXPECT_EQ(Reencode(c.input, ASN1_BER), c.der);
    // The expected DER has to be valid DER and a fixed point of re-encoding, so a re-encoding that
    // passes only one of these checks is caught.
    const Bytes der = Hex(c.der);
    EXPECT_EQ(Walk(der, ASN1_DER), 0);
    EXPECT_EQ(Reencode(der, ASN1_DER), c.der);
  }
}

// An input that both modes refuse, with the status and the error offset the walk must report.
struct ForbiddenCase {
  const char* what;
  Bytes input;
  int status;
  size_t offset;
};

TEST_F(CodecTest, FormsX690ForbidsAreRefusedInBothModes) {
  // Offsets point into the element: 02 02 00 05 fails at 2, where the contents start. 30 04 02 02
  // FF 80 fails at 4, the contents of the inner INTEGER. 04 FF 00 fails at 1, its length octet. 1F
  // 05 00 fails at 1, the tag number octet.
  const ForbiddenCase cases[] = {
      {"non-minimal INTEGER (leading 00)", Hex("02 02 00 05"), ASN1STAT_BAD_ENCODING, 2},
      {"non-minimal INTEGER (leading FF)", Hex("30 04 02 02 FF 80"), ASN1STAT_BAD_ENCODING, 4},
      {"empty INTEGER", Hex("02 00"), ASN1STAT_BAD_LENGTH, 2},
      {"tag number below 31 in the high form", Hex("1F 05 00"), ASN1STAT_BAD_TAG, 1},
      {"high tag number with a leading 80", Hex("9F 80 21 00"), ASN1STAT_BAD_TAG, 1},
      {"reserved length octet FF", Hex("04 FF 00"), ASN1STAT_BAD_LENGTH, 1},
      {"indefinite length on a primitive", Hex("04 80 00 00"), ASN1STAT_BAD_LENGTH, 1},
      {"end-of-contents at the top", Hex("00 00"), ASN1STAT_BAD_ENCODING, 0},
      {"end-of-contents in a definite SEQUENCE", Hex("30 02 00 00"), ASN1STAT_BAD_ENCODING, 2},
      {"BOOLEAN of two octets", Hex("01 02 00 00"), ASN1STAT_BAD_LENGTH, 2},
      {"NULL with contents", Hex("05 01 00"), ASN1STAT_BAD_LENGTH, 2},
      {"constructed INTEGER", Hex("22 03 02 01 05"), ASN1STAT_BAD_TAG, 0},
      {"primitive SEQUENCE", Hex("10 00"), ASN1STAT_BAD_TAG, 2},
      {"BIT STRING with 8 unused bits", Hex("03 02 08 00"), ASN1STAT_BAD_ENCODING, 2},
      {"empty BIT STRING with unused bits", Hex("03 01 03"), ASN1STAT_BAD_ENCODING, 2},
      {"OID arc with a leading 80", Hex("06 03 2A 80 01"), ASN1STAT_BAD_ENCODING, 3},
      {"OID ending inside an arc", Hex("06 02 2A 86"), ASN1STAT_BAD_ENCODING, 3},
      {"contents past the input", Hex("04 05 AA"), ASN1STAT_END_OF_INPUT, 0},
      {"element past its SEQUENCE", Hex("30 03 04 02 AA BB"), ASN1STAT_BAD_LENGTH, 2},
      {"header past its SEQUENCE", Hex("30 01 04 01 AA"), ASN1STAT_BAD_LENGTH, 2},
      {"length of nine octets", Hex("04 89 00 00 00 00 00 00 00 00 01"), ASN1STAT_BAD_LENGTH, 1},
      {"length beyond any input", Hex("04 88 80 00 00 00 00 00 00 00"), ASN1STAT_BAD_LENGTH, 1},
      {"tag number beyond 2^30", Hex("1F 84 80 80 80 00 00"), ASN1STAT_BAD_TAG, 5},
      {"input ending inside a header", Hex("30"), ASN1STAT_END_OF_INPUT, 0},
  };
  for (const auto& c : cases) {
    // Each form is checked in both modes, and it must give the same status and offset in each.
    for (int mode : {ASN1_DER, ASN1_BER}) {
      SCOPED_TRACE(std::string(c.what) + (mode == ASN1_DER ? " (DER)" : " (BER)"));
      // 99 matches no expected offset, so an offset left unwritten cannot pass the check by
      // chance.
      size_t offset = 99;
      EXPECT_EQ(Walk(c.input, mode, &offset), c.status);
      EXPECT_EQ(offset, c.offset);
    }
  }
  // An indefinite length that never ends, inside a definite one: refused, not read beyond.
  EXPECT_EQ(Walk(Hex("30 04 30 80 05 00 05 00"), ASN1_BER), ASN1STAT_BAD_LENGTH);
}

// The segments of a constructed string in BER: OCTET STRINGs (BIT STRINGs for a bit string, whose
// unused bits only the last may have). The walk refuses what joining the string refuses, so that
// what it reads whole also re-encodes.
TEST_F(CodecTest, SegmentsOfConstructedStringsAreCheckedInBer) {
  // An expected status of 0 comes with an expected offset of 0.
  const struct {
    const char* what;
    Bytes input;
    int status;
    size_t offset;
  } cases[] = {
      {"octet string in two segments", Hex("24 06 04 01 AA 04 01 BB"), 0, 0},
      {"nested indefinite segments", Hex("24 80 24 80 04 01 AA 00 00 00 00"), 0, 0},
      {"character string of octet strings", Hex("2C 06 04 01 41 04 01 42"), 0, 0},
      {"unused bits in the last segment", Hex("23 08 03 02 00 AA 03 02 04 B0"), 0, 0},
      {"an INTEGER segment", Hex("24 03 02 01 05"), ASN1STAT_BAD_TAG, 2},
      {"a segment of the string's own tag", Hex("2C 06 04 01 41 0C 01 42"), ASN1STAT_BAD_TAG, 5},
      {"a context-tagged segment", Hex("24 05 A0 03 04 01 AA"), ASN1STAT_BAD_TAG, 2},
      {"unused bits before the last segment", Hex("23 08 03 02 04 B0 03 02 00 AA"),
       ASN1STAT_BAD_ENCODING, 6},
      {"unused bits in a nested segment", Hex("23 09 23 04 03 02 04 B0 03 01 00"),
       ASN1STAT_BAD_ENCODING, 8},
  };
  // Offsets in the failing cases: 23 08 03 02 04 B0 03 02 00 AA fails at 6, the segment that
  // follows the one carrying unused bits. In the nested case the failure comes at 8, the segment
  // that follows the nested string.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset to 0 so that the successful cases, which expect 0, also check the value Walk writes.
    size_t offset = 0;
    EXPECT_EQ(Walk(c.input, ASN1_BER, &offset), c.status);
    EXPECT_EQ(offset, c.offset);
    // Joining the string agrees.
    ASN1Decoder d;
    ASN1Element el;
    const uint8_t* data = nullptr;
    size_t length = 0;
    // The first element is taken with rtDecNext and joined directly with rtDecString, outside the
    // walk.
    ASSERT_EQ(rtDecInit(&d, &ctxt, c.input.data(), c.input.size(), ASN1_BER), 0);
    ASSERT_EQ(rtDecNext(&d, &el), 0);
    // The join succeeds exactly when the walk succeeds.
    EXPECT_EQ(rtDecString(&d, &el, &data, &length) == 0, c.status == 0);
    rtDecEnd(&d);
    rtErrReset(&ctxt.errInfo);
    // rfind with position 0 tests for the "status" prefix, so re-encoding fails exactly when the
    // walk fails.
    EXPECT_EQ(Reencode(c.input, ASN1_BER).rfind("status", 0) == 0, c.status != 0);
  }
}

// The walk of the headers reads every header as the walk does and leaves the contents alone.
TEST_F(CodecTest, HeadersWalkChecksHeadersOnly) {
  // walk is the status of the full walk in that mode, and headers is the status of the walk that
  // checks headers only.
  const struct {
    const char* what;
    Bytes input;
    int mode, walk, headers;
  } cases[] = {
      {"non-minimal INTEGER", Hex("02 02 00 05"), ASN1_DER, ASN1STAT_BAD_ENCODING, 0},
      {"OID arc with a leading 80", Hex("06 03 2A 80 01"), ASN1_BER, ASN1STAT_BAD_ENCODING, 0},
      {"BOOLEAN 01", Hex("01 01 01"), ASN1_DER, ASN1STAT_BAD_ENCODING, 0},
      {"unsorted SET", Hex("31 06 02 01 02 02 01 01"), ASN1_DER, ASN1STAT_BAD_ENCODING, 0},
      {"UTCTime without seconds", Hex("17 0B 32 36 31 32 31 33 30 39 30 30 5A"), ASN1_DER,
       ASN1STAT_BAD_ENCODING, 0},
      {"unused bits before the last segment", Hex("23 08 03 02 04 B0 03 02 00 AA"), ASN1_BER,
       ASN1STAT_BAD_ENCODING, 0},
      {"long-form length where the short fits", Hex("04 81 01 AA"), ASN1_DER,
       ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING},
      {"constructed string in DER", Hex("24 03 04 01 AA"), ASN1_DER, ASN1STAT_BAD_ENCODING,
       ASN1STAT_BAD_ENCODING},
      {"an INTEGER segment", Hex("24 03 02 01 05"), ASN1_BER, ASN1STAT_BAD_TAG, ASN1STAT_BAD_TAG},
      {"element past its SEQUENCE", Hex("30 03 04 02 AA BB"), ASN1_DER, ASN1STAT_BAD_LENGTH,
       ASN1STAT_BAD_LENGTH},
      {"constructed INTEGER", Hex("22 03 02 01 05"), ASN1_BER, ASN1STAT_BAD_TAG, ASN1STAT_BAD_TAG},
      {"primitive SEQUENCE", Hex("10 00"), ASN1_BER, ASN1STAT_BAD_TAG, ASN1STAT_BAD_TAG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Walk(c.input, c.mode), c.walk);
    ASN1Decoder d;
    ASSERT_EQ(rtDecInit(&d, &ctxt, c.input.data(), c.input.size(), c.mode), 0);
    // Contents rules (INTEGER minimality, the BOOLEAN value, SET order, time format, unused bits
    // in a segment) pass here. Faults in a length, a tag, a segment's tag or a constructed form
    // still fail, with the same status the full walk gives.
    EXPECT_EQ(rtDecWalkHeaders(&d, nullptr, nullptr), c.headers);
    rtDecEnd(&d);
    rtErrReset(&ctxt.errInfo);
  }
}

// 31 is the first number that needs the high tag form. With 7 bits per octet, 127 and 128 are
// where the number grows from one octet to two, and 16383 and 16384 where it grows from two to
// three. The last number is the largest the codec accepts.
TEST_F(CodecTest, HighTagNumbersRoundTrip) {
  for (uint32_t number : {31u, 127u, 128u, 16383u, 16384u, ASN1_TAG_NUMBER_MAX}) {
    SCOPED_TRACE(number);
    ASN1Encoder e;
    ASSERT_EQ(rtEncInit(&e, &ctxt), 0);
    const uint8_t v = 7;
    ASSERT_EQ(rtEncPrimitive(&e, ASN1_PRIV_TAG(number), &v, 1), 0);
    const uint8_t* p;
    size_t n;
    ASSERT_EQ(rtEncGetData(&e, &p, &n), 0);
    const Bytes enc(p, p + n);
    ASN1Decoder d;
    ASN1Element el;
    ASSERT_EQ(rtDecInit(&d, &ctxt, enc.data(), enc.size(), ASN1_DER), 0);
    ASSERT_EQ(rtDecNext(&d, &el), 0);
    EXPECT_EQ(el.tagClass, ASN1_CLASS_PRIVATE);
    EXPECT_EQ(el.tagNumber, number);
    // Header plus contents covers the whole encoding, so no octet is left over.
    EXPECT_EQ(el.headerLength + el.length, enc.size());
    // A DER input must re-encode to exactly the same octets.
    EXPECT_EQ(Reencode(enc, ASN1_DER), ToHex(enc.data(), enc.size()));
    rtDecEnd(&d);
    rtEncFree(&e);
    // Set back to 0 before the next round's encoder, as Reencode does.
    ctxt.byteIndex = 0;
  }
}

// Lengths: 200 = 0xC8 needs 81 C8. 70000 = 0x011170 needs three octets after 83. The outer
// contents are 70229 = 0x011255, written as 83 01 12 55.
TEST_F(CodecTest, EncoderWritesLengthsInTheirShortestFormAndSortsSetOf) {
  ASN1Encoder e;
  ASSERT_EQ(rtEncInit(&e, &ctxt), 0);
  const Bytes big(70000, 0x5A), mid(200, 0x11);
  ASSERT_EQ(rtEncStart(&e, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE)), 0);
  ASSERT_EQ(rtEncStart(&e, ASN1_CTX_TAG(0)), 0);
  ASSERT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_OCTET_STRING), mid.data(), mid.size()), 0);
  ASSERT_EQ(rtEncEnd(&e), 0);
  ASSERT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_OCTET_STRING), big.data(), big.size()), 0);
  ASSERT_EQ(rtEncStart(&e, ASN1_UNIV_TAG(ASN1_TAG_SET)), 0);
  // The duplicate 3 stays as its own element; sorting the SET OF keeps both copies.
  for (uint8_t v : {9, 3, 0x7f, 3}) {
    ASSERT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_INTEGER), &v, 1), 0);
  }
  // 128 needs the leading 00, since a lone 80 would be a negative INTEGER. This element is handed
  // in already encoded through rtEncRaw.
  const Bytes longer = Hex("02 02 00 80");
  ASSERT_EQ(rtEncRaw(&e, longer.data(), longer.size()), 0);
  // Elements sort by their encoded octets. The 02 02 00 80 element comes last because its second
  // octet, 02, is above the 01 of the others, and it is placed by that octet and not by its value.
  ASSERT_EQ(rtEncEndSetOf(&e), 0);
  ASSERT_EQ(rtEncEnd(&e), 0);
  const uint8_t* p;
  size_t n;
  ASSERT_EQ(rtEncGetData(&e, &p, &n), 0);
  const Bytes out(p, p + n);
  // SEQUENCE: 5 + [0] (3 + 3 + 200) + OCTET STRING (5 + 70000) + SET (2 + 16)
  const size_t contents = 206 + 70005 + 18;
  ASSERT_EQ(n, 5 + contents);
  EXPECT_EQ(ToHex(out.data(), 5), "30 83 01 12 55");
  EXPECT_EQ(ToHex(out.data() + 5, 6), "A0 81 CB 04 81 C8");
  EXPECT_EQ(ToHex(out.data() + n - 18, 18),
            "31 10 02 01 03 02 01 03 02 01 09 02 01 7F 02 02 00 80");
  EXPECT_EQ(Walk(out, ASN1_DER), 0);
  // An end with no level open is refused, not ignored.
  EXPECT_EQ(rtEncEnd(&e), ASN1STAT_BAD_PARAM);  // nothing open
  rtEncFree(&e);
}

TEST_F(CodecTest, CursorReadsASequenceAndChecksWhatIsLeft) {
  // The SEQUENCE holds an INTEGER at 2 and an indefinite [0] at 5, which holds a NULL at 7 and its
  // end-of-contents at 9. The BOOLEAN at 11 follows the SEQUENCE.
  const Bytes in = Hex("30 09 02 01 05 A0 80 05 00 00 00 01 01 FF");
  ASN1Decoder top, seq, tagged;
  ASN1Element el;
  ASSERT_EQ(rtDecInit(&top, &ctxt, in.data(), in.size(), ASN1_BER), 0);
  ASSERT_EQ(rtDecExpect(&top, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE), 1, &el), 0);
  ASSERT_EQ(rtDecEnter(&top, &el, &seq), 0);
  // The INTEGER at offset 2 is not the BOOLEAN that was asked for.
  EXPECT_EQ(rtDecExpect(&seq, ASN1_UNIV_TAG(ASN1_TAG_BOOLEAN), 0, &el), ASN1STAT_BAD_TAG);
  // The error offset is read through top, though the failure happened in the level entered from
  // it.
  EXPECT_EQ(rtDecErrorOffset(&top), 2u);
  rtDecEnd(&top);
  rtErrReset(&ctxt.errInfo);

  // The decoder is started again from the beginning for a full read.
  ASSERT_EQ(rtDecInit(&top, &ctxt, in.data(), in.size(), ASN1_BER), 0);
  ASSERT_EQ(rtDecExpect(&top, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE), 1, &el), 0);
  ASSERT_EQ(rtDecEnter(&top, &el, &seq), 0);
  ASSERT_EQ(rtDecExpect(&seq, ASN1_UNIV_TAG(ASN1_TAG_INTEGER), 0, &el), 0);
  const uint8_t* c;
  size_t n;
  ASSERT_EQ(rtDecContents(&seq, &el, &c, &n), 0);
  EXPECT_EQ(ToHex(c, n), "05");
  ASSERT_EQ(rtDecExpect(&seq, ASN1_CTX_TAG(0), 1, &el), 0);
  EXPECT_TRUE(el.indefinite);
  ASSERT_EQ(rtDecEnter(&seq, &el, &tagged), 0);
  ASSERT_FALSE(rtDecAtEnd(&tagged));
  ASSERT_EQ(rtDecNext(&tagged, &el), 0);  // NULL, skipped by leaving
  EXPECT_TRUE(rtDecAtEnd(&tagged));
  // Leaving the indefinite [0] moves seq past the end-of-contents octets at 9 and 10, which leaves
  // seq at its end.
  ASSERT_EQ(rtDecLeave(&seq, &tagged), 0);
  EXPECT_TRUE(rtDecAtEnd(&seq));
  ASSERT_EQ(rtDecLeave(&top, &seq), 0);
  // The BOOLEAN after the SEQUENCE is next at the top, then nothing: asking for more fails.
  ASSERT_EQ(rtDecExpect(&top, ASN1_UNIV_TAG(ASN1_TAG_BOOLEAN), 0, &el), 0);
  EXPECT_EQ(el.offset, 11u);
  EXPECT_TRUE(rtDecAtEnd(&top));
  // At the end, reading on fails, and the error offset is the input's length, 14.
  EXPECT_EQ(rtDecNext(&top, &el), ASN1STAT_END_OF_INPUT);
  EXPECT_EQ(rtDecErrorOffset(&top), in.size());
  rtDecEnd(&top);
  rtErrReset(&ctxt.errInfo);

  // Leaving a level with an element not read is a failure at that element.
  ASSERT_EQ(rtDecInit(&top, &ctxt, in.data(), in.size(), ASN1_BER), 0);
  ASSERT_EQ(rtDecNext(&top, &el), 0);
  ASSERT_EQ(rtDecEnter(&top, &el, &seq), 0);
  ASSERT_EQ(rtDecNext(&seq, &el), 0);
  EXPECT_EQ(rtDecLeave(&top, &seq), ASN1STAT_BAD_LENGTH);
  EXPECT_EQ(rtDecErrorOffset(&top), 5u);
  // The failure is also recorded in the context's error info, not only returned.
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_BAD_LENGTH);
  rtDecEnd(&top);
}

TEST_F(CodecTest, NestingBeyondTheLimitIsRefused) {
  Bytes deep;
  // 100000 levels of 30 80, 200000 octets in all, far past the default limit.
  for (int i = 0; i < 100000; i++) deep.insert(deep.end(), {0x30, 0x80});
  size_t offset;
  EXPECT_EQ(Walk(deep, ASN1_BER, &offset), ASN1STAT_TOO_DEEP);
  // The level at depth i starts at 2i, and depths 0 up to limit - 1 are allowed. The refused level
  // is therefore the one at depth limit, starting at 2 * limit.
  EXPECT_EQ(offset, 2u * ASN1_DEC_DEFAULT_DEPTH);
  EXPECT_EQ(Reencode(deep, ASN1_BER), "status " + std::to_string(ASN1STAT_TOO_DEEP));

  // Skipping an indefinite element walks it without recursion, within the same limit.
  ASN1Decoder d;
  ASN1Element el;
  ASSERT_EQ(rtDecInit(&d, &ctxt, deep.data(), deep.size(), ASN1_BER), 0);
  ASSERT_EQ(rtDecNext(&d, &el), 0);
  // Skipping the outermost element meets the same depth limit and gives the same status.
  EXPECT_EQ(rtDecSkip(&d, &el), ASN1STAT_TOO_DEEP);
  rtDecEnd(&d);

  // A limit the caller sets: three nested SEQUENCEs need 3 levels.
  const Bytes three = Hex("30 04 30 02 30 00");
  ASSERT_EQ(rtDecInit(&d, &ctxt, three.data(), three.size(), ASN1_DER), 0);
  // Depths 0, 1 and 2 are used, so a limit of 3 passes and a limit of 2 is refused.
  ASSERT_EQ(rtDecSetMaxDepth(&d, 3), 0);
  EXPECT_EQ(rtDecWalk(&d, nullptr, nullptr), 0);
  rtDecEnd(&d);
  ASSERT_EQ(rtDecInit(&d, &ctxt, three.data(), three.size(), ASN1_DER), 0);
  ASSERT_EQ(rtDecSetMaxDepth(&d, 2), 0);
  EXPECT_EQ(rtDecWalk(&d, nullptr, nullptr), ASN1STAT_TOO_DEEP);
  rtDecEnd(&d);
  // A limit of zero is refused.
  EXPECT_EQ(rtDecSetMaxDepth(&d, 0), ASN1STAT_BAD_PARAM);
}

// One call of the walk's visitor, with an indefinite length stored as -1.
struct Visit {
  size_t offset;
  uint32_t depth, header;
  long length;  // -1: indefinite
  int cls, constructed;
  uint32_t tag;
};

// Appends a Visit to the vector passed in arg. The contents pointer is not used, and returning 0
// lets the walk continue.
int Record(void* arg, const ASN1Element* el, uint32_t depth, const uint8_t*) {
  static_cast<std::vector<Visit>*>(arg)->push_back(
      {el->offset, depth, el->headerLength, el->indefinite ? -1L : static_cast<long>(el->length),
       el->tagClass, el->constructed, el->tagNumber});
  return 0;
}

TEST_F(CodecTest, WalkVisitsEveryElementAndEndOfContents) {
  // The SEQUENCE at 0 holds [1] at 2 (with an INTEGER at 4) and a constructed OCTET STRING at 7
  // (with a segment at 9 and its end-of-contents at 12). The SEQUENCE's own end-of-contents is at
  // 14, and a NULL follows at 16.
  const Bytes in = Hex("30 80 A1 03 02 01 07 24 80 04 01 AA 00 00 00 00 05 00");
  std::vector<Visit> seen;
  ASN1Decoder d;
  ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), ASN1_BER), 0);
  ASSERT_EQ(rtDecWalk(&d, Record, &seen), 0);
  rtDecEnd(&d);
  // End-of-contents shows up as a visit with class 0, tag 0 and length 0, at the depth of the
  // elements it closes. Class 2 is context-specific.
  const std::vector<std::vector<long>> want = {
      // offset, depth, header, length, class, constructed, tag
      {0, 0, 2, -1, 0, 1, 16}, {2, 1, 2, 3, 2, 1, 1},  {4, 2, 2, 1, 0, 0, 2},
      {7, 1, 2, -1, 0, 1, 4},  {9, 2, 2, 1, 0, 0, 4},  {12, 2, 2, 0, 0, 0, 0},
      {14, 1, 2, 0, 0, 0, 0},  {16, 0, 2, 0, 0, 0, 5},
  };
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    const Visit& v = seen[i];
    EXPECT_EQ((std::vector<long>{static_cast<long>(v.offset), static_cast<long>(v.depth),
                                 static_cast<long>(v.header), v.length, v.cls, v.constructed,
                                 static_cast<long>(v.tag)}),
              want[i]);
  }
}

// A stream over memory that hands out at most `chunk` octets per read.
struct MemoryStream {
  const Bytes* data;
  size_t pos, chunk;
  // Returns the smallest of what is left, the size asked for and chunk, so 0 only once the data is
  // used up.
  static int32_t Read(ASN1Stream* s, uint8_t* buf, uint32_t size) {
    // devHandle holds the MemoryStream, and pos advances by each read.
    auto* m = static_cast<MemoryStream*>(s->devHandle);
    size_t n = m->data->size() - m->pos;
    if (n > size) n = size;
    if (n > m->chunk) n = m->chunk;
    memcpy(buf, m->data->data() + m->pos, n);
    m->pos += n;
    return static_cast<int32_t>(n);
  }
};

TEST_F(CodecTest, StreamDecodingReadsLargeInputInAWindow) {
  // SEQUENCE OF 20000 { INTEGER i, OCTET STRING of 100 } then a large OCTET STRING.
  ASN1CTXT enc;
  ASSERT_EQ(rtInitContext(&enc, nullptr), 0);
  ASN1Encoder e;
  ASSERT_EQ(rtEncInit(&e, &enc), 0);
  const Bytes filler(100, 0xEE), large(300000, 0x42);
  ASSERT_EQ(rtEncStart(&e, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE)), 0);
  for (int i = 0; i < 20000; i++) {
    // The first octet is 0x40 plus six bits of i, so it is never 00 and never has the top bit set,
    // and a two-octet INTEGER stays minimal and positive. For i = 300 the octets are 41 2C.
    const uint8_t v[2] = {static_cast<uint8_t>(0x40 | (i >> 8 & 0x3f)), static_cast<uint8_t>(i)};
    ASSERT_EQ(rtEncStart(&e, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE)), 0);
    ASSERT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_INTEGER), v, 2), 0);
    ASSERT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_OCTET_STRING), filler.data(), 100), 0);
    ASSERT_EQ(rtEncEnd(&e), 0);
  }
  ASSERT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_OCTET_STRING), large.data(), large.size()),
            0);
  ASSERT_EQ(rtEncEnd(&e), 0);
  const uint8_t* p;
  size_t n;
  ASSERT_EQ(rtEncGetData(&e, &p, &n), 0);
  // The encoding is copied before the encoder and its context are freed, and only the copy is used
  // afterwards.
  const Bytes input(p, p + n);
  rtEncFree(&e);
  rtFreeContext(&enc);

  // Reads of at most 1000 octets make every element beyond the first few arrive over several
  // reads.
  MemoryStream ms{&input, 0, 1000};
  ASSERT_EQ(rtStreamInit(&ctxt), 0);
  ctxt.stream->read = MemoryStream::Read;
  ctxt.stream->devHandle = &ms;
  ctxt.stream->flags = ASN1STREAM_READ;
  ASN1Decoder top, seq, entry;
  ASN1Element el;
  ASSERT_EQ(rtDecInitStream(&top, &ctxt, ASN1_DER), 0);
  ASSERT_EQ(rtDecExpect(&top, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE), 1, &el), 0);
  ASSERT_EQ(rtDecEnter(&top, &el, &seq), 0);
  for (int i = 0; i < 20000; i++) {
    ASSERT_EQ(rtDecExpect(&seq, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE), 1, &el), 0);
    ASSERT_EQ(rtDecEnter(&seq, &el, &entry), 0);
    ASSERT_EQ(rtDecExpect(&entry, ASN1_UNIV_TAG(ASN1_TAG_INTEGER), 0, &el), 0);
    const uint8_t* c;
    ASSERT_EQ(rtDecContents(&entry, &el, &c, &n), 0);
    ASSERT_EQ(c[0], 0x40 | (i >> 8 & 0x3f));
    ASSERT_EQ(c[1], i & 0xff);
    ASSERT_EQ(rtDecNext(&entry, &el), 0);   // the OCTET STRING: read, not taken
    ASSERT_EQ(rtDecLeave(&seq, &entry), 0);  // and skipped
  }
  ASSERT_EQ(rtDecExpect(&seq, ASN1_UNIV_TAG(ASN1_TAG_OCTET_STRING), 0, &el), 0);
  const uint8_t* c;
  ASSERT_EQ(rtDecContents(&seq, &el, &c, &n), 0);
  EXPECT_EQ(Bytes(c, c + n), large);
  ASSERT_EQ(rtDecLeave(&top, &seq), 0);
  EXPECT_TRUE(rtDecAtEnd(&top));
  EXPECT_EQ(rtDecStatus(&top), 0);
  // The window grew to the largest contents taken, not to the input.
  EXPECT_LT(top.src->windowCap, 2 * large.size() + ASN1_DEC_STREAM_WINDOW);
  rtDecEnd(&top);

  // A truncated stream ends with a failure at the element that runs past its end.
  const Bytes cut(input.begin(), input.begin() + 5000);
  MemoryStream short_stream{&cut, 0, 1000};
  // The same stream object is pointed at the shorter data.
  ctxt.stream->devHandle = &short_stream;
  ASSERT_EQ(rtDecInitStream(&top, &ctxt, ASN1_DER), 0);
  EXPECT_NE(rtDecWalk(&top, nullptr, nullptr), 0);
  EXPECT_GT(rtDecErrorOffset(&top), 4000u);
  rtDecEnd(&top);
}

TEST_F(CodecTest, EveryPrefixOfAnInputFailsCleanly) {
  // A BER input mixing indefinite and definite levels, a constructed string, a SET and a UTCTime,
  // which walks without error in full.
  const Bytes in = Hex(
      "30 80 30 0C 06 03 2A 03 04 01 01 FF 03 02 04 B0 A3 80 24 80 04 01 AA 00 00 00 00 "
      "31 06 02 01 01 02 01 02 17 0D 32 36 31 32 31 33 30 39 30 30 35 35 5A 00 00");
  ASSERT_EQ(Walk(in, ASN1_BER), 0);
  for (size_t cut = 0; cut < in.size(); cut++) {
    SCOPED_TRACE(cut);
    const Bytes prefix(in.begin(), in.begin() + cut);
    if (cut == 0) {
      // An empty prefix holds no element, and walking it succeeds.
      EXPECT_EQ(Walk(prefix, ASN1_BER), 0);  // nothing to read
      continue;
    }
    EXPECT_NE(Walk(prefix, ASN1_BER), 0);
    // Re-encoding a prefix never yields output that starts as the SEQUENCE does; a failure yields
    // "status N" in its place.
    EXPECT_NE(Reencode(prefix, ASN1_BER).substr(0, 6), "30 ");
  }
}

TEST_F(CodecTest, RawElementKeepsTheWholeEncoding) {
  // The SEQUENCE holds an indefinite [0] at 2, ending with its end-of-contents at 7 and 8, and a
  // NULL at 9.
  const Bytes in = Hex("30 09 A0 80 02 01 05 00 00 05 00");
  ASN1Decoder top, seq;
  ASN1Element el;
  ASSERT_EQ(rtDecInit(&top, &ctxt, in.data(), in.size(), ASN1_BER), 0);
  ASSERT_EQ(rtDecNext(&top, &el), 0);
  ASSERT_EQ(rtDecEnter(&top, &el, &seq), 0);
  ASSERT_EQ(rtDecNext(&seq, &el), 0);
  const uint8_t* p;
  size_t n;
  ASSERT_EQ(rtDecRawElement(&seq, &el, &p, &n), 0);
  // The raw form of an indefinite element runs through its end-of-contents octets.
  EXPECT_EQ(ToHex(p, n), "A0 80 02 01 05 00 00");
  EXPECT_EQ(p, in.data() + 2);  // not copied
  ASSERT_EQ(rtDecNext(&seq, &el), 0);
  ASSERT_EQ(rtDecRawElement(&seq, &el, &p, &n), 0);
  EXPECT_EQ(ToHex(p, n), "05 00");
  ASSERT_EQ(rtDecLeave(&top, &seq), 0);
  rtDecEnd(&top);

  // In DER, a SET taken whole has its own elements' order checked, as when it is nested.
  const Bytes set = Hex("31 14 30 08 06 03 55 04 0A 0C 01 62 30 08 06 03 55 04 03 0C 01 61");
  ASSERT_EQ(rtDecInit(&top, &ctxt, set.data(), set.size(), ASN1_DER), 0);
  ASSERT_EQ(rtDecNext(&top, &el), 0);
  EXPECT_EQ(rtDecRawElement(&top, &el, &p, &n), ASN1STAT_BAD_ENCODING);
  EXPECT_EQ(rtDecErrorOffset(&top), 12u);
  rtDecEnd(&top);
}

TEST_F(CodecTest, EncoderRefusesAStreamAndAFullCallerBuffer) {
  uint8_t small[4];
  // The encoder writes into this caller buffer of 4 octets.
  ASSERT_EQ(rtInitContextBuffer(&ctxt, small, sizeof small), 0);
  ASN1Encoder e;
  ASSERT_EQ(rtEncInit(&e, &ctxt), 0);
  const uint8_t v[3] = {1, 2, 3};
  // A 3-octet OCTET STRING needs 5 octets with its header, more than the buffer holds.
  EXPECT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_OCTET_STRING), v, 3), ASN1STAT_BUF_OVERFLOW);
  // After the first overflow, even the two-octet NULL is refused.
  EXPECT_EQ(rtEncPrimitive(&e, ASN1_UNIV_TAG(ASN1_TAG_NULL), nullptr, 0), ASN1STAT_BUF_OVERFLOW);
  rtEncFree(&e);
  rtErrReset(&ctxt.errInfo);
  // Once a stream is set on the context, the encoder cannot be started on it.
  ASSERT_EQ(rtStreamInit(&ctxt), 0);
  EXPECT_EQ(rtEncInit(&e, &ctxt), ASN1STAT_NOT_SUPPORTED);
  rtEncFree(&e);
}

}  // namespace

namespace {

// The walk over memory has a loop of its own; the cursor-based walk (which the re-encoder and
// stream decoders use) must give the same elements, status and offset on any input.
struct Seen {
  // Each visit as seven numbers: offset, depth, class, constructed, tag, indefinite, length.
  std::vector<std::vector<long>> visits;
  static int Add(void* arg, const ASN1Element* el, uint32_t depth, const uint8_t*) {
    static_cast<Seen*>(arg)->visits.push_back(
        {static_cast<long>(el->offset), static_cast<long>(depth), el->tagClass, el->constructed,
         static_cast<long>(el->tagNumber), el->indefinite, static_cast<long>(el->length)});
    return 0;
  }
  // Adapts the element hook of BrnWalkHooks to Add, dropping the decoder argument.
  static int Element(void* arg, ASN1Decoder*, const ASN1Element* el, uint32_t depth,
                     const uint8_t* contents) {
    return Add(arg, el, depth, contents);
  }
  // Adapts the end-of-contents hook, which gets no contents, to Add.
  static int Eoc(void* arg, const ASN1Element* el, uint32_t depth) {
    return Add(arg, el, depth, nullptr);
  }
};

// Lengths of one and two octets after 81 and 82, in a SET, in a definite or an indefinite level.
Bytes Long(bool indefinite) {
  // Contents of 256 octets or more get 82 and two length octets, 128 to 255 get 81 and one,
  // smaller ones the short form. For example, 300 gives 82 01 2C and 130 gives 81 82.
  auto tlv = [](uint8_t tag, const Bytes& contents) {
    Bytes out{tag};
    if (contents.size() >= 256) out.push_back(0x82), out.push_back(uint8_t(contents.size() >> 8));
    else if (contents.size() >= 128) out.push_back(0x81);
    out.push_back(uint8_t(contents.size()));
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
  };
  // The octets are i * 7 taken modulo 256, so the 300 contents octets are not all the same.
  Bytes octets(300), set, in;
  for (size_t i = 0; i < octets.size(); i++) octets[i] = uint8_t(i * 7);
  // INTEGER, OCTET STRING and PrintableString come in tag order 02, 04, 13, so the SET is already
  // in DER order.
  for (const Bytes& e : {tlv(0x02, {0x05}), tlv(0x04, Bytes(130, 0x80)), tlv(0x13, Bytes(140, 'a'))}) {
    set.insert(set.end(), e.begin(), e.end());
  }
  // The SEQUENCE is 4 + 300 + 4 = 308 octets and the SET is 279 + 4 = 283. The definite form wraps
  // the 591 octets as 30 82 02 4F.
  for (const Bytes& part : {tlv(0x30, tlv(0x04, octets)), tlv(0x31, set)}) {
    in.insert(in.end(), part.begin(), part.end());
  }
  if (!indefinite) return tlv(0x30, in);
  // The indefinite form wraps the same 591 octets in 30 80 and 00 00.
  in.insert(in.begin(), {0x30, 0x80});
  in.insert(in.end(), {0, 0});
  return in;
}

// Lengths in the forms of 81 and 82 that DER refuses as not the shortest.
Bytes NotMinimal() {
  // The outer 81 87 is the shortest form for 135. Only the inner 81 7F, which fits the short form,
  // and the inner 82 00 01, which has a leading zero, break DER.
  Bytes in = Hex("30 81 87 04 81 7F");
  in.insert(in.end(), 127, 1);
  for (uint8_t b : Hex("04 82 00 01 01")) in.push_back(b);
  return in;
}

TEST_F(CodecTest, FastWalkAgreesWithTheCursorWalkOnMutatedInputs) {
  // Tens of thousands of decoders: the allocation sweep, which would run the test once for each of
  // their allocations, is left to the tests above; this one compares the two walks only.
  StopFailingMalloc();
  const Bytes seeds[] = {
      Hex("30 80 30 0C 06 03 2A 03 04 01 01 FF 03 02 04 B0 A3 80 24 80 04 01 AA 00 00 00 00 "
          "31 06 02 01 01 02 01 02 17 0D 32 36 31 32 31 33 30 39 30 30 35 35 5A 00 00"),
      Hex("30 1B 02 02 03 F9 0C 07 47 72 C3 BC C3 9F 65 A0 03 01 01 FF 31 07 02 01 07 02 02 01 2C"),
      Hex("31 0C 30 04 02 02 00 80 18 04 32 30 32 36 BF 81 00 02 05 00"),
      Long(false),
      Long(true),
      NotMinimal(),
      // Constructed strings: bit string segments, a character string of octet strings, nesting.
      Hex("30 80 23 80 03 02 00 AA 03 02 04 B0 00 00 2C 08 04 02 41 42 04 02 43 44 "
          "24 06 24 04 04 02 AA BB 00 00"),
      // Identifiers of 10 and 17 octets, and one too close to the end to be read a word at a time.
      Hex("30 2E 06 0A 2B 06 01 04 01 82 37 3C 02 01 06 11 2A 86 48 86 F7 0D 01 81 0B 81 01 02 03 "
          "04 05 06 07 05 00 01 01 00 03 03 06 6E 40 06 03 55 04 03"),
  };
  // A fixed seed makes every mutated input the same on each run, so a failure can be reproduced.
  uint32_t rng = 12345;
  // A linear congruential step. The low 8 bits are dropped from each value returned.
  auto next = [&rng] { return rng = rng * 1103515245u + 12345u, rng >> 8; };
  // Each octet in turn set to a value the header and contents rules turn on, then random edits.
  const uint8_t kTurning[] = {0x00, 0x7f, 0x80, 0x81, 0xff};
  for (const Bytes& seed : seeds) {
    // One targeted round for each pair of octet and value, followed by 3000 rounds of random
    // edits.
    const size_t targeted = seed.size() * sizeof kTurning;
    for (size_t round = 0; round < targeted + 3000; round++) {
      Bytes in = seed;
      // round / 5 picks the octet and round % 5 the value. Round 7 sets octet 1 to 0x80.
      if (round < targeted) in[round / sizeof kTurning] = kTurning[round % sizeof kTurning];
      // Targeted rounds make no random edit; the other rounds make one to three.
      const int edits = round < targeted ? 0 : 1 + static_cast<int>(next() % 3);
      // The empty check stops the loop once erasing has emptied the input, since next() %
      // in.size() needs a size above zero.
      for (int k = 0; k < edits && !in.empty(); k++) {
        const size_t at = next() % in.size();
        switch (next() % 4) {
          case 0: in[at] = static_cast<uint8_t>(next()); break;
          case 1: in[at] ^= static_cast<uint8_t>(1u << (next() % 8)); break;
          case 2: in.erase(in.begin() + static_cast<long>(at)); break;
          default: in.insert(in.begin() + static_cast<long>(at), static_cast<uint8_t>(next())); break;
        }
      }
      // The cursor walk, brnWalk, is driven through hooks; both walks then run on the same input
      // in each mode.
      for (int mode : {ASN1_DER, ASN1_BER}) {
        Seen fast, slow;
        ASN1Decoder d;
        ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), mode), 0);
        const int fastStatus = rtDecWalk(&d, Seen::Add, &fast);
        const size_t fastOffset = rtDecErrorOffset(&d);
        rtDecEnd(&d);
        ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), mode), 0);
        BrnWalkHooks hooks = {};
        hooks.element = Seen::Element;
        hooks.eoc = Seen::Eoc;
        hooks.arg = &slow;
        // Order within a SET is checked in DER only, as the walk over memory does in that mode.
        hooks.checkSetOrder = mode == ASN1_DER;
        const int slowStatus = brnWalk(&d, &hooks);
        const size_t slowOffset = rtDecErrorOffset(&d);
        rtDecEnd(&d);
        rtErrReset(&ctxt.errInfo);
        // Without a visit the walk is compiled apart; it must fail alike.
        ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), mode), 0);
        const int bareStatus = rtDecWalk(&d, nullptr, nullptr);
        const size_t bareOffset = rtDecErrorOffset(&d);
        rtDecEnd(&d);
        rtErrReset(&ctxt.errInfo);
        // The walk of the headers, both ways.
        Seen fastHeaders, slowHeaders;
        ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), mode), 0);
        const int fastHeadersStatus = rtDecWalkHeaders(&d, Seen::Add, &fastHeaders);
        const size_t fastHeadersOffset = rtDecErrorOffset(&d);
        rtDecEnd(&d);
        rtErrReset(&ctxt.errInfo);
        ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), mode), 0);
        hooks.arg = &slowHeaders;
        // The headers walk leaves contents alone, so the check of SET order is turned off and
        // headers only is turned on.
        hooks.checkSetOrder = 0;
        hooks.headersOnly = 1;
        const int slowHeadersStatus = brnWalk(&d, &hooks);
        const size_t slowHeadersOffset = rtDecErrorOffset(&d);
        rtDecEnd(&d);
        rtErrReset(&ctxt.errInfo);
        // Each check prints the input as hex and the mode, so a failing case can be run again on
        // its own.
        ASSERT_EQ(fastHeadersStatus, slowHeadersStatus) << ToHex(in.data(), in.size()) << " " << mode;
        ASSERT_EQ(fastHeadersOffset, slowHeadersOffset) << ToHex(in.data(), in.size()) << " " << mode;
        ASSERT_EQ(fastHeaders.visits, slowHeaders.visits) << ToHex(in.data(), in.size()) << " " << mode;
        ASSERT_EQ(rtDecInit(&d, &ctxt, in.data(), in.size(), mode), 0);
        // The headers walk without a visitor must give the same status and offset as well.
        ASSERT_EQ(rtDecWalkHeaders(&d, nullptr, nullptr), slowHeadersStatus);
        ASSERT_EQ(rtDecErrorOffset(&d), slowHeadersOffset);
        rtDecEnd(&d);
        rtErrReset(&ctxt.errInfo);
        ASSERT_EQ(fastStatus, slowStatus) << ToHex(in.data(), in.size()) << " mode " << mode;
        ASSERT_EQ(fastOffset, slowOffset) << ToHex(in.data(), in.size()) << " mode " << mode;
        // The walk without a visitor, run separately, must give the same status and offset as the
        // walk with one.
        ASSERT_EQ(bareStatus, slowStatus) << ToHex(in.data(), in.size()) << " mode " << mode;
        ASSERT_EQ(bareOffset, slowOffset) << ToHex(in.data(), in.size()) << " mode " << mode;
        ASSERT_EQ(fast.visits, slow.visits) << ToHex(in.data(), in.size()) << " mode " << mode;
      }
    }
  }
}

}  // namespace
