// The typed values of the codec: each universal type from its encodings into the library's
// records and back, the forms each mode refuses, and hostile inputs.
#include <brennic/asn1ccodec.h>
#include <brennic/asn1codecvalues.h>
#include <brennic/asn1stream.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Skips every character that is not a hex digit, so spaces are free, and pairs digits high then
// low. A trailing odd digit is dropped, so "0A 2" gives the single octet 0x0A.
Bytes Hex(const std::string& text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

// Uppercase pairs separated by single spaces, the form every expected string in these tests is
// written in. An empty input gives "".
std::string ToHex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }

// A context with a decoder over an input (kept alive by the fixture) and an encoder.
class CodecValues : public ::testing::Test {
 protected:
  // An assertion failing in SetUp stops the test before its body runs.
  void SetUp() override { ASSERT_EQ(rtInitContext(&ctxt, nullptr), 0); }
  // Only the decoder and encoder actually started are ended. The context goes last because both
  // use it.
  void TearDown() override {
    if (decoding) rtDecEnd(&dec);
    if (encoding) rtEncFree(&enc);
    rtFreeContext(&ctxt);
  }
  // Ends the previous decoder before input is replaced, since decoded strings and open types point
  // into input. Clearing errInfo lets ExpectFailure see only this decode's status. The returned
  // reference is the one member, so each call reuses it.
  ASN1Decoder& Decode(const std::string& hex, int mode = ASN1_DER) {
    if (decoding) rtDecEnd(&dec);
    input = Hex(hex);
    rtErrReset(&ctxt.errInfo);
    EXPECT_EQ(rtDecInit(&dec, &ctxt, input.data(), input.size(), mode), 0);
    decoding = true;
    return dec;
  }
  ASN1Encoder& Encoder() {
    // Frees the previous encoder and clears errInfo, so each encoding's status and output are seen
    // on their own.
    if (encoding) rtEncFree(&enc);
    rtErrReset(&ctxt.errInfo);
    EXPECT_EQ(rtEncInit(&enc, &ctxt), 0);  // encodes after what earlier encoders wrote
    encoding = true;
    return enc;
  }
  std::string Encoded() {
    const uint8_t* p = nullptr;
    size_t n = 0;
    EXPECT_EQ(rtEncGetData(&enc, &p, &n), 0);
    // Without a data pointer there is nothing to show, so the result is "".
    return p ? ToHex(p, n) : "";
  }
  // Decoding failed with status at the offset, and the context holds it.
  void ExpectFailure(int status, const std::string& what, size_t offset = 0) {
    // The status must appear in three places: the decoder, the error offset it reports, and the
    // context's error record. With the default offset of 0, the fault is put at the first octet.
    EXPECT_EQ(rtDecStatus(&dec), status) << what;
    EXPECT_EQ(rtDecErrorOffset(&dec), offset) << what;
    EXPECT_EQ(ctxt.errInfo.status, status) << what;
  }

  ASN1CTXT ctxt;
  ASN1Decoder dec;
  ASN1Encoder enc;
  Bytes input;
  bool decoding = false;
  bool encoding = false;
};

// ---- INTEGER, ENUMERATED, BOOLEAN, NULL ----

TEST_F(CodecValues, IntegersRoundTripThroughTheirMinimalForms) {
  // Each value is paired with its minimal DER form. 128 needs a leading 00 because 0x80 on its own
  // reads as negative, and -129 is FF 7F because 0x7F on its own would be +127.
  const struct {
    int64_t value;
    const char* der;
  } cases[] = {
      {0, "02 01 00"},
      {127, "02 01 7F"},
      {128, "02 02 00 80"},
      {-128, "02 01 80"},
      {-129, "02 02 FF 7F"},
      {256, "02 02 01 00"},
      {INT64_MAX, "02 08 7F FF FF FF FF FF FF FF"},
      {INT64_MIN, "02 08 80 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    // 42 is a sentinel, so a decode that wrote nothing cannot pass for zero.
    int64_t v = 42;
    ASSERT_EQ(rtDecInt64(&Decode(c.der), ASN1_TAG_DEFAULT, &v), 0) << c.der;
    EXPECT_EQ(v, c.value) << c.der;
    ASSERT_EQ(rtEncInt64(&Encoder(), ASN1_TAG_DEFAULT, c.value), 0);
    EXPECT_EQ(Encoded(), c.der);
  }
  uint64_t u = 0;
  // A tag argument of 0 decodes the universal INTEGER just as ASN1_TAG_DEFAULT does above.
  // UINT64_MAX takes nine octets because the leading 00 keeps it positive.
  ASSERT_EQ(rtDecUInt64(&Decode("02 09 00 FF FF FF FF FF FF FF FF"), 0, &u), 0);
  EXPECT_EQ(u, UINT64_MAX);
  ASSERT_EQ(rtEncUInt64(&Encoder(), 0, UINT64_MAX), 0);
  EXPECT_EQ(Encoded(), "02 09 00 FF FF FF FF FF FF FF FF");
  int32_t e = 0;
  // The contents FF 00 read as two's complement give -256.
  ASSERT_EQ(rtDecEnum(&Decode("0A 02 FF 00"), 0, &e), 0);
  EXPECT_EQ(e, -256);
  // An implicit context tag 3 on a primitive value gives the identifier 0x83.
  ASSERT_EQ(rtEncEnum(&Encoder(), ASN1_CTX_TAG(3), 5), 0);
  EXPECT_EQ(Encoded(), "83 01 05");
}

TEST_F(CodecValues, IntegerFaultsAndOverflowAreRefusedWithTheirStatus) {
  enum Kind { I32, I64, U64, ENUM };
  const struct {
    Kind kind;
    const char* input;
    int status;
  } cases[] = {
      {I64, "02 02 00 7F", ASN1STAT_BAD_ENCODING},  // not minimal
      {I64, "02 02 FF 80", ASN1STAT_BAD_ENCODING},
      {I64, "02 00", ASN1STAT_BAD_ENCODING},        // empty
      {ENUM, "0A 02 00 01", ASN1STAT_BAD_ENCODING},
      {I32, "02 04 7F FF FF FF", 0},
      {I32, "02 05 00 80 00 00 00", ASN1STAT_BAD_VALUE},  // 2^31
      {I32, "02 04 80 00 00 00", 0},
      {I32, "02 05 FF 7F FF FF FF", ASN1STAT_BAD_VALUE},  // -2^31 - 1
      {I64, "02 09 00 80 00 00 00 00 00 00 00", ASN1STAT_BAD_VALUE},  // 2^63
      {I64, "02 09 FF 7F FF FF FF FF FF FF FF", ASN1STAT_BAD_VALUE},  // -2^63 - 1
      {U64, "02 01 FF", ASN1STAT_BAD_VALUE},                          // negative
      {U64, "02 0A 01 00 00 00 00 00 00 00 00 00", ASN1STAT_BAD_VALUE},  // 2^72
      {I64, "04 01 00", ASN1STAT_BAD_TAG},
      {I64, "22 03 02 01 00", ASN1STAT_BAD_TAG},  // constructed
  };
  for (const auto& c : cases) {
    for (int mode : {ASN1_DER, ASN1_BER}) {
      ASN1Decoder& d = Decode(c.input, mode);
      // The outputs are left uninitialised because only the status is compared.
      int32_t v32;
      int64_t v64;
      uint64_t u64;
      int status = c.kind == I32   ? rtDecInt32(&d, 0, &v32)
                   : c.kind == I64 ? rtDecInt64(&d, 0, &v64)
                   : c.kind == U64 ? rtDecUInt64(&d, 0, &u64)
                                   : rtDecEnum(&d, 0, &v32);
      EXPECT_EQ(status, c.status) << c.input;
      // Every refused integer is reported at offset 0, the start of its element.
      if (c.status != 0) ExpectFailure(c.status, c.input);
    }
  }
}

TEST_F(CodecValues, BooleanAndNullFollowTheModeRules) {
  // DER accepts only FF and 00 as contents. BER takes any nonzero octet as true and stores 1. A
  // length other than one is refused in both modes.
  const struct {
    const char* input;
    int der, ber;
    uint8_t value;
  } cases[] = {
      {"01 01 FF", 0, 0, 1},
      {"01 01 00", 0, 0, 0},
      {"01 01 01", ASN1STAT_BAD_ENCODING, 0, 1},
      {"01 01 80", ASN1STAT_BAD_ENCODING, 0, 1},
      {"01 02 FF FF", ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING, 0},
      {"01 00", ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING, 0},
  };
  for (const auto& c : cases) {
    for (int mode : {ASN1_DER, ASN1_BER}) {
      // 7 is a sentinel: a refused decode must leave the output untouched.
      uint8_t v = 7;
      int expected = mode == ASN1_DER ? c.der : c.ber;
      EXPECT_EQ(rtDecBool(&Decode(c.input, mode), 0, &v), expected) << c.input << " mode " << mode;
      EXPECT_EQ(v, expected == 0 ? c.value : 7) << c.input;
    }
  }
  // Any nonzero input, 5 here, is written as FF.
  ASSERT_EQ(rtEncBool(&Encoder(), 0, 5), 0);
  EXPECT_EQ(Encoded(), "01 01 FF");
  EXPECT_EQ(rtDecNull(&Decode("05 00"), 0), 0);
  EXPECT_EQ(rtDecNull(&Decode("05 01 00"), 0), ASN1STAT_BAD_ENCODING);
  // Context tag 0 on NULL gives 80 00, which is an empty primitive.
  ASSERT_EQ(rtEncNull(&Encoder(), ASN1_CTX_TAG(0)), 0);
  EXPECT_EQ(Encoded(), "80 00");
}

TEST_F(CodecValues, BigIntegersAgreeWithTheirTwosComplementForm) {
  // Every entry is already minimal, so decoding followed by re-encoding must give back the same
  // octets. Elements are built with a one-octet length, which holds for up to 127 octets (the
  // longest here is 20).
  const char* contents[] = {
      "00", "01", "7F", "00 80", "80", "FF", "FF 7F", "00 FF FF",
      "01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01",
      "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
      "FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01",
  };
  for (const char* hex : contents) {
    Bytes octets = Hex(hex);
    std::string element = ToHex(Bytes{0x02, static_cast<uint8_t>(octets.size())}) + " " + hex;
    ASN1BigNumber n;
    rtBigIntInit(&n);
    ASSERT_EQ(rtDecBigInt(&Decode(element), 0, &n), 0) << hex;
    uint8_t back[64];
    // rtBigIntGetData returns the number of octets it wrote into back, which must equal the
    // original contents.
    int len = rtBigIntGetData(&ctxt, &n, back, sizeof back);
    EXPECT_EQ(ToHex(back, static_cast<size_t>(len)), ToHex(octets)) << hex;
    ASSERT_EQ(rtEncBigInt(&Encoder(), 0, &n), 0);
    // ToHex(Hex(...)) puts element into the same spacing and case that Encoded produces.
    EXPECT_EQ(Encoded(), ToHex(Hex(element)));
  }
  // rtBigIntSetData reads any form, minimal or not, and agrees with the text functions.
  const struct {
    const char* octets;
    const char* decimal;
  } values[] = {{"00 00 01", "1"}, {"FF FF 80", "-128"}, {"", "0"}, {"FF", "-1"},
                {"00 FF", "255"},  {"FF 7F", "-129"}, {"01 00 00 00 00 00 00 00 00", "18446744073709551616"}};
  for (const auto& v : values) {
    Bytes octets = Hex(v.octets);
    ASN1BigNumber n;
    rtBigIntInit(&n);
    ASSERT_EQ(rtBigIntSetData(&ctxt, &n, octets.data(), octets.size()), 0) << v.octets;
    char text[64];
    ASSERT_EQ(rtBigIntToString(&ctxt, &n, 10, text, sizeof text), 0);
    EXPECT_STREQ(text, v.decimal) << v.octets;
    rtBigIntFree(&ctxt, &n);
  }
  ASN1BigNumber n;
  rtBigIntInit(&n);
  // A leading 00 before 01 is not minimal, so the big-number decoder follows the same DER rule as
  // the fixed-width ones.
  EXPECT_EQ(rtDecBigInt(&Decode("02 02 00 01"), 0, &n), ASN1STAT_BAD_ENCODING);
  EXPECT_EQ(rtBigIntSetData(&ctxt, nullptr, nullptr, 0), ASN1STAT_BAD_PARAM);
}

// ---- Identifiers ----

TEST_F(CodecValues, ObjectIdentifierArcsRoundTripAndTheRecordLimitsHold) {
  const struct {
    // The first subidentifier packs the first two arcs as 40·X + Y, and every other one is base
    // 128 with the high bit meaning "more follows". For example 2A = 42 gives 1.2, 86 48 = 6·128 +
    // 72 = 840, and 86 F7 0D = 113549. Likewise 88 37 = 1079 gives 2.999, because it is at least
    // 80.
    const char* der;
    std::vector<uint64_t> arcs;
  } cases[] = {
      {"06 06 2A 86 48 86 F7 0D", {1, 2, 840, 113549}},
      {"06 01 00", {0, 0}},
      {"06 01 27", {0, 39}},
      {"06 01 4F", {1, 39}},
      {"06 02 88 37", {2, 999}},
      {"06 03 55 1D 0F", {2, 5, 29, 15}},
      {"06 06 2B 8F FF FF FF 7F", {1, 3, 4294967295u}},
  };
  for (const auto& c : cases) {
    ASN1OBJID oid;
    ASSERT_EQ(rtDecObjId(&Decode(c.der), 0, &oid), 0) << c.der;
    ASSERT_EQ(oid.count, c.arcs.size()) << c.der;
    for (size_t i = 0; i < c.arcs.size(); ++i) EXPECT_EQ(oid.arcs[i], c.arcs[i]) << c.der;
    ASSERT_EQ(rtEncObjId(&Encoder(), 0, &oid), 0);
    EXPECT_EQ(Encoded(), c.der);
  }
  // Arcs beyond 32 bits: the 64-bit record takes them, the 32-bit one refuses.
  const char* big = "06 07 2B 90 80 80 80 00 05";  // 1.3.4294967296.5
  ASN1OBJID oid;
  ASN1OID64 oid64;
  EXPECT_EQ(rtDecObjId(&Decode(big), 0, &oid), ASN1STAT_BAD_VALUE);
  ASSERT_EQ(rtDecObjId64(&Decode(big), 0, &oid64), 0);
  ASSERT_EQ(oid64.count, 4u);
  EXPECT_EQ(oid64.arcs[2], 4294967296LL);
  ASSERT_EQ(rtEncObjId64(&Encoder(), 0, &oid64), 0);
  EXPECT_EQ(Encoded(), ToHex(Hex(big)));
  // The first subidentifier 2^63 + 79 gives 2.(2^63 - 1), the largest arc a 64-bit record holds;
  // one more is too large, and so is a subidentifier beyond 64 bits.
  ASSERT_EQ(rtDecObjId64(&Decode("06 0A 81 80 80 80 80 80 80 80 80 4F"), 0, &oid64), 0);
  // 81 followed by eight 80 octets and then 4F is 2^63 + 79. Taking away 80 for the first arc 2
  // leaves 2^63 − 1.
  EXPECT_EQ(oid64.arcs[1], INT64_MAX);
  ASSERT_EQ(rtEncObjId64(&Encoder(), 0, &oid64), 0);
  EXPECT_EQ(Encoded(), "06 0A 81 80 80 80 80 80 80 80 80 4F");
  // Ending in 50 gives 2^63 + 80, so the second arc would be 2^63, which is past INT64_MAX.
  EXPECT_EQ(rtDecObjId64(&Decode("06 0A 81 80 80 80 80 80 80 80 80 50"), 0, &oid64),
            ASN1STAT_BAD_VALUE);
  // 82 followed by eight 80 octets and 00 is 2^64, which is beyond 64 bits in the first
  // subidentifier.
  EXPECT_EQ(rtDecObjId64(&Decode("06 0B 82 80 80 80 80 80 80 80 80 80 00"), 0, &oid64),
            ASN1STAT_BAD_VALUE);
  // The same 2^64, this time as a later subidentifier after 2A.
  EXPECT_EQ(rtDecObjId64(&Decode("06 0C 2A 82 80 80 80 80 80 80 80 80 80 00"), 0, &oid64),
            ASN1STAT_BAD_VALUE);
  // Malformed subidentifiers are refused in both modes.
  for (int mode : {ASN1_DER, ASN1_BER}) {
    // The cases are a leading 80 octet (a non-minimal subidentifier), a final octet that still has
    // its continuation bit set, and empty contents, which no OID or RELATIVE-OID may have.
    EXPECT_EQ(rtDecObjId(&Decode("06 03 2A 80 01", mode), 0, &oid), ASN1STAT_BAD_ENCODING);
    EXPECT_EQ(rtDecObjId(&Decode("06 02 2A 86", mode), 0, &oid), ASN1STAT_BAD_ENCODING);
    EXPECT_EQ(rtDecObjId(&Decode("06 00", mode), 0, &oid), ASN1STAT_BAD_ENCODING);
    EXPECT_EQ(rtDecRelOid(&Decode("0D 00", mode), 0, &oid), ASN1STAT_BAD_ENCODING);
  }
  // More arcs than the record holds.
  std::string many = "06 81 80 2A";
  // The 81 80 length gives 128 octets: 2A, which is two arcs, plus 127 single-octet arcs makes 129
  // arcs.
  for (int i = 0; i < 127; ++i) many += " 01";
  EXPECT_EQ(rtDecObjId(&Decode(many), 0, &oid), ASN1STAT_BAD_VALUE);
  // RELATIVE-OID: every subidentifier one arc.
  ASSERT_EQ(rtDecRelOid(&Decode("0D 04 2A 86 48 01"), 0, &oid), 0);
  ASSERT_EQ(oid.count, 3u);
  EXPECT_EQ(oid.arcs[0], 42u);
  EXPECT_EQ(oid.arcs[1], 840u);
  ASSERT_EQ(rtEncRelOid(&Encoder(), 0, &oid), 0);
  EXPECT_EQ(Encoded(), "0D 04 2A 86 48 01");
  // Values no identifier encoding can carry.
  const std::vector<std::vector<uint32_t>> refused = {{1}, {3, 1}, {1, 40}, {0, 40, 1}};
  for (const auto& arcs : refused) {
    ASN1OBJID v;
    v.count = static_cast<uint32_t>(arcs.size());
    for (size_t i = 0; i < arcs.size(); ++i) v.arcs[i] = arcs[i];
    EXPECT_EQ(rtEncObjId(&Encoder(), 0, &v), ASN1STAT_BAD_VALUE);
    // A refused encoding is also recorded in the context's error record, just as a refused decode
    // is.
    EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_BAD_VALUE);
  }
  oid64.count = 2;
  oid64.arcs[0] = 1;
  // A negative arc in the signed 64-bit record has no encoding.
  oid64.arcs[1] = -1;
  EXPECT_EQ(rtEncObjId64(&Encoder(), 0, &oid64), ASN1STAT_BAD_VALUE);
}

// ---- Bit and octet strings ----

TEST_F(CodecValues, BitStringsFollowTheModeRules) {
  const struct {
    // The first contents octet counts the unused bits in the last octet, so 04 AB C0 is 2·8 − 4 =
    // 12 bits. DER needs those unused bits to be zero. An unused count with no data octets, or a
    // count above 7, is refused in both modes.
    const char* input;
    int der, ber;
    uint32_t bits;
    const char* data;
  } cases[] = {
      {"03 02 07 80", 0, 0, 1, "80"},
      {"03 01 00", 0, 0, 0, ""},
      {"03 03 04 AB C0", 0, 0, 12, "AB C0"},
      {"03 02 07 81", ASN1STAT_BAD_ENCODING, 0, 1, "81"},  // padding bit set
      {"03 01 01", ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING, 0, ""},  // unused bits, no octet
      {"03 02 08 00", ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING, 0, ""},
      {"03 00", ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING, 0, ""},
      // constructed (BER): segments joined, only the last with unused bits
      {"23 80 03 02 00 0A 03 02 04 F0 00 00", ASN1STAT_BAD_ENCODING, 0, 12, "0A F0"},
      {"23 08 03 02 04 F0 03 02 00 0A", ASN1STAT_BAD_ENCODING, ASN1STAT_BAD_ENCODING, 0, ""},
  };
  for (const auto& c : cases) {
    for (int mode : {ASN1_DER, ASN1_BER}) {
      // 99 is a sentinel: a refused decode leaves bitLength untouched.
      ASN1DynBitStr bs = {99, nullptr};
      int expected = mode == ASN1_DER ? c.der : c.ber;
      ASSERT_EQ(rtDecBitStr(&Decode(c.input, mode), 0, &bs), expected) << c.input << " " << mode;
      if (expected != 0) {
        EXPECT_EQ(bs.bitLength, 99u);
        continue;
      }
      EXPECT_EQ(bs.bitLength, c.bits) << c.input;
      // (bits + 7) / 8 rounds up to whole octets, so 12 bits are 2 octets.
      EXPECT_EQ(ToHex(bs.data, (bs.bitLength + 7) / 8), c.data) << c.input;
    }
  }
  // A primitive string points into the input.
  ASN1DynBitStr bs;
  ASSERT_EQ(rtDecBitStr(&Decode("03 03 04 AB C0"), 0, &bs), 0);
  // Offset 3 skips the tag, the length and the unused-bits octet.
  EXPECT_EQ(bs.data, input.data() + 3);
  // Encoding clears the padding bits the record holds.
  const uint8_t bits[] = {0xAB, 0xFF};
  ASN1DynBitStr value = {12, bits};
  ASSERT_EQ(rtEncBitStr(&Encoder(), 0, &value), 0);
  // With 12 bits, the low 4 bits of the last octet are padding, so FF is written as F0.
  EXPECT_EQ(Encoded(), "03 03 04 AB F0");
  value.bitLength = 0;
  ASSERT_EQ(rtEncBitStr(&Encoder(), ASN1_CTX_TAG(1), &value), 0);
  // An empty bit string is only its unused-bits octet 00, here under the implicit primitive tag
  // 81.
  EXPECT_EQ(Encoded(), "81 01 00");
}

TEST_F(CodecValues, OctetStringsPointIntoTheInputOrAreJoined) {
  ASN1DynOctStr os;
  ASSERT_EQ(rtDecOctStr(&Decode("04 03 01 02 03"), 0, &os), 0);
  EXPECT_EQ(os.length, 3u);
  // Offset 2 skips the tag and the length.
  EXPECT_EQ(os.data, input.data() + 2);
  // An indefinite outer string holds 01 02 and a nested constructed string holding 03. DER refuses
  // constructed strings, while BER joins the pieces at both levels.
  const char* constructed = "24 80 04 02 01 02 24 03 04 01 03 00 00";
  EXPECT_EQ(rtDecOctStr(&Decode(constructed), 0, &os), ASN1STAT_BAD_ENCODING);
  ASSERT_EQ(rtDecOctStr(&Decode(constructed, ASN1_BER), 0, &os), 0);
  EXPECT_EQ(ToHex(os.data, os.length), "01 02 03");
  // Implicitly tagged, primitive and constructed.
  ASSERT_EQ(rtDecOctStr(&Decode("80 01 AA"), ASN1_CTX_TAG(0), &os), 0);
  EXPECT_EQ(ToHex(os.data, os.length), "AA");
  // A0 is context 0 with the constructed bit, so under BER the implicitly tagged string may be
  // segmented.
  ASSERT_EQ(rtDecOctStr(&Decode("A0 06 04 01 AA 04 01 BB", ASN1_BER), ASN1_CTX_TAG(0), &os), 0);
  EXPECT_EQ(ToHex(os.data, os.length), "AA BB");
  ASN1DynOctStr value = {2, reinterpret_cast<const uint8_t*>("hi")};
  ASSERT_EQ(rtEncOctStr(&Encoder(), 0, &value), 0);
  EXPECT_EQ(Encoded(), "04 02 68 69");
}

// ---- Character strings ----

TEST_F(CodecValues, TextsAreCheckedAgainstTheirAlphabets) {
  const struct {
    // Each element gets a one-octet length. The PrintableString accepted here covers letters,
    // digits, space and all eleven marks it allows.
    int type;
    const char* contents;
    int status;
  } cases[] = {
      {ASN1_TAG_UTF8_STRING, "61 C3 A9 E2 82 AC F0 9F 98 80", 0},  // a é € 😀
      {ASN1_TAG_UTF8_STRING, "C0 80", ASN1STAT_BAD_UTF8},           // overlong
      {ASN1_TAG_UTF8_STRING, "E0 80 AF", ASN1STAT_BAD_UTF8},        // overlong
      {ASN1_TAG_UTF8_STRING, "ED A0 80", ASN1STAT_BAD_UTF8},        // surrogate
      {ASN1_TAG_UTF8_STRING, "F4 90 80 80", ASN1STAT_BAD_UTF8},     // above 10FFFF
      {ASN1_TAG_UTF8_STRING, "F8 88 80 80 80", ASN1STAT_BAD_UTF8},  // five octets
      {ASN1_TAG_UTF8_STRING, "61 C3", ASN1STAT_BAD_UTF8},           // cut off
      {ASN1_TAG_UTF8_STRING, "80", ASN1STAT_BAD_UTF8},
      {ASN1_TAG_UTF8_STRING, "61 00 62", ASN1STAT_BAD_VALUE},  // NUL
      {ASN1_TAG_PRINTABLE_STRING, "41 7A 30 20 27 28 29 2B 2C 2D 2E 2F 3A 3D 3F", 0},
      {ASN1_TAG_PRINTABLE_STRING, "41 40", ASN1STAT_BAD_VALUE},  // @
      {ASN1_TAG_PRINTABLE_STRING, "2A", ASN1STAT_BAD_VALUE},     // *
      {ASN1_TAG_IA5_STRING, "40 7F 01", 0},
      {ASN1_TAG_IA5_STRING, "41 80", ASN1STAT_BAD_VALUE},
      {ASN1_TAG_NUMERIC_STRING, "31 32 20 33", 0},
      {ASN1_TAG_NUMERIC_STRING, "31 2E", ASN1STAT_BAD_VALUE},
      {ASN1_TAG_VISIBLE_STRING, "20 7E", 0},
      {ASN1_TAG_VISIBLE_STRING, "41 7F", ASN1STAT_BAD_VALUE},
      {ASN1_TAG_VISIBLE_STRING, "09", ASN1STAT_BAD_VALUE},
      {ASN1_TAG_T61_STRING, "A4 FF 41", 0},
      {ASN1_TAG_T61_STRING, "41 00", ASN1STAT_BAD_VALUE},
  };
  for (const auto& c : cases) {
    Bytes text = Hex(c.contents);
    std::string element = ToHex(Bytes{static_cast<uint8_t>(c.type), static_cast<uint8_t>(text.size())}) +
                          " " + c.contents;
    // A sentinel that lets the test prove a refused decode leaves the output pointer alone.
    const char* out = "unchanged";
    ASSERT_EQ(rtDecCharStr(&Decode(element), 0, c.type, &out), c.status) << element;
    std::string s(text.begin(), text.end());
    if (c.status != 0) {
      EXPECT_STREQ(out, "unchanged");
      ExpectFailure(c.status, element);
      // The encoder gets s.c_str(), which ends at the first NUL. A text with an embedded NUL ("61
      // 00 62" or "41 00") therefore reaches the encoder as the valid "a" or "A" and encodes,
      // while every other refused text must fail the same way it did on decode.
      EXPECT_EQ(rtEncCharStr(&Encoder(), 0, c.type, s.c_str()), s.find('\0') == std::string::npos
                                                                     ? c.status
                                                                     : 0)
          << element;
      continue;
    }
    EXPECT_EQ(std::string(out), s) << element;
    ASSERT_EQ(rtEncCharStr(&Encoder(), 0, c.type, out), 0);
    EXPECT_EQ(Encoded(), ToHex(Hex(element)));
  }
  const char* out;
  // BMPString is not one of the types rtDecCharStr takes, even though the element's tag 13 never
  // gets checked against it.
  EXPECT_EQ(rtDecCharStr(&Decode("13 01 41"), 0, ASN1_TAG_BMP_STRING, &out), ASN1STAT_BAD_PARAM);
  // A constructed string is joined (BER) into one text.
  ASSERT_EQ(rtDecCharStr(&Decode("2C 80 04 01 61 04 02 C3 A9 00 00", ASN1_BER), 0,
                         ASN1_TAG_UTF8_STRING, &out),
            0);
  EXPECT_STREQ(out, "a\xC3\xA9");
}

TEST_F(CodecValues, AnyTextTypeReadsAsUTF8) {
  const struct {
    const char* input;
    int status;
    const char* utf8;
    int type;
  } cases[] = {
      {"0C 02 C3 A9", 0, "\xC3\xA9", ASN1_TAG_UTF8_STRING},
      {"13 02 41 42", 0, "AB", ASN1_TAG_PRINTABLE_STRING},
      {"16 01 40", 0, "@", ASN1_TAG_IA5_STRING},
      {"14 02 E9 41", 0, "\xC3\xA9" "A", ASN1_TAG_T61_STRING},  // Latin-1
      {"1E 04 00 E9 20 AC", 0, "\xC3\xA9\xE2\x82\xAC", ASN1_TAG_BMP_STRING},
      {"1E 04 D8 3D DE 00", 0, "\xF0\x9F\x98\x80", ASN1_TAG_BMP_STRING},  // a surrogate pair
      {"1C 04 00 01 F6 00", 0, "\xF0\x9F\x98\x80", ASN1_TAG_UNIVERSAL_STRING},
      {"1E 02 D8 3D", ASN1STAT_BAD_VALUE, "", 0},  // a lone surrogate
      {"1E 04 DE 00 D8 3D", ASN1STAT_BAD_VALUE, "", 0},
      {"1E 02 00 00", ASN1STAT_BAD_VALUE, "", 0},
      {"1E 03 00 41 42", ASN1STAT_BAD_ENCODING, "", 0},
      {"1C 04 00 00 D8 00", ASN1STAT_BAD_VALUE, "", 0},
      {"13 01 40", ASN1STAT_BAD_VALUE, "", 0},
      {"0C 01 FF", ASN1STAT_BAD_UTF8, "", 0},
      {"04 01 41", ASN1STAT_BAD_TAG, "", 0},
      {"8C 01 41", ASN1STAT_BAD_TAG, "", 0},
  };
  for (const auto& c : cases) {
    const char* text = "unchanged";
    int type = -1;
    // The type output reports which universal text tag was read, and it stays -1 when the decode
    // fails.
    ASSERT_EQ(rtDecTextUTF8(&Decode(c.input), &text, &type), c.status) << c.input;
    if (c.status != 0) {
      ExpectFailure(c.status, c.input);
      EXPECT_STREQ(text, "unchanged");
      continue;
    }
    EXPECT_STREQ(text, c.utf8) << c.input;
    EXPECT_EQ(type, c.type) << c.input;
  }
}

TEST_F(CodecValues, WideStringsRoundTripInBigEndianUnits) {
  Asn116BitCharString bmp;
  // Each BMP unit is two big-endian octets, so 00 41 20 AC gives two characters. Three octets
  // cannot form whole units, so that length is refused. Empty contents give zero characters.
  ASSERT_EQ(rtDecBMPStr(&Decode("1E 04 00 41 20 AC"), 0, &bmp), 0);
  ASSERT_EQ(bmp.charCount, 2u);
  EXPECT_EQ(bmp.data[0], 0x41);
  EXPECT_EQ(bmp.data[1], 0x20AC);
  ASSERT_EQ(rtEncBMPStr(&Encoder(), 0, &bmp), 0);
  EXPECT_EQ(Encoded(), "1E 04 00 41 20 AC");
  EXPECT_EQ(rtDecBMPStr(&Decode("1E 03 00 41 20"), 0, &bmp), ASN1STAT_BAD_ENCODING);
  ASSERT_EQ(rtDecBMPStr(&Decode("1E 00"), 0, &bmp), 0);
  EXPECT_EQ(bmp.charCount, 0u);

  Asn132BitCharString ucs;
  // UniversalString units are four big-endian octets. 00 01 F6 00 is U+1F600. A length of 2 is
  // refused, and so is 00 11 00 00, which is above U+10FFFF.
  ASSERT_EQ(rtDecUnivStr(&Decode("1C 08 00 00 00 41 00 01 F6 00"), 0, &ucs), 0);
  ASSERT_EQ(ucs.charCount, 2u);
  EXPECT_EQ(ucs.data[1], 0x1F600u);
  ASSERT_EQ(rtEncUnivStr(&Encoder(), 0, &ucs), 0);
  EXPECT_EQ(Encoded(), "1C 08 00 00 00 41 00 01 F6 00");
  EXPECT_EQ(rtDecUnivStr(&Decode("1C 02 00 41"), 0, &ucs), ASN1STAT_BAD_ENCODING);
  EXPECT_EQ(rtDecUnivStr(&Decode("1C 04 00 11 00 00"), 0, &ucs), ASN1STAT_BAD_VALUE);
  uint32_t beyond = 0x110000;
  Asn132BitCharString bad = {1, &beyond};
  // The encoder refuses the same out-of-range code point that the decoder refuses.
  EXPECT_EQ(rtEncUnivStr(&Encoder(), 0, &bad), ASN1STAT_BAD_VALUE);
}

// ---- Times ----

std::string Element(uint8_t tag, const std::string& text) {
  // Uses a one-octet length, so the text must stay under 128 octets.
  Bytes b = {tag, static_cast<uint8_t>(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  return ToHex(b);
}

// The walk checks a time in DER in place, without the text parsers: the DER form and a valid
// date. A fraction longer than the record holds is still a valid encoding.
TEST_F(CodecValues, WalkChecksTimesInDerInPlace) {
  const struct {
    // In UTCTime 00 is 2000, a leap year. 2100 and 1900 are not leap years, being centuries not
    // divisible by 400, and 2400 is. Apart from the calendar, DER here needs seconds, a Z zone, no
    // trailing zero in a fraction, and digits where digits belong. Hour 24 and April 31 are
    // refused.
    bool utc;
    const char* text;
    bool valid;
  } cases[] = {
      {true, "000229120000Z", true},   {true, "010229120000Z", false},
      {false, "21000229120000Z", false}, {false, "24000229120000Z", true},
      {false, "19000229120000Z", false}, {true, "990431000000Z", false},
      {true, "991231235959Z", true},   {true, "991231240000Z", false},
      {true, "9912310:0000Z", false},  {true, "9912/1235959Z", false},
      {true, "4912312359Z", false},    {true, "991231235959+0100", false},
      {false, "20000229120000.5Z", true}, {false, "20000229120000.50Z", false},
      {false, "20000229120000.123456789012345678901Z", true},
      {false, "2000022912000/Z", false}, {false, "20000229120000", false},
  };
  for (const auto& c : cases) {
    const std::string element =
        Element(c.utc ? ASN1_TAG_UTC_TIME : ASN1_TAG_GENERALIZED_TIME, c.text);
    // Null callbacks make the walk only validate the element, and every fault here is reported as
    // BAD_ENCODING.
    EXPECT_EQ(rtDecWalk(&Decode(element), nullptr, nullptr),
              c.valid ? 0 : ASN1STAT_BAD_ENCODING) << c.text;
  }
}

TEST_F(CodecValues, TimeTextsFollowTheirSyntaxAndDerForms) {
  const struct {
    bool utc;
    const char* text;
    int der, ber;
    int64_t epoch;  // of the record, when it decodes
  } cases[] = {
      {true, "991231235959Z", 0, 0, 946684799},
      {true, "500101000000Z", 0, 0, -631152000},
      {true, "4912312359Z", ASN1STAT_BAD_ENCODING, 0, 2524607940},  // no seconds
      {true, "991231235959+0100", ASN1STAT_BAD_ENCODING, 0, 946681199},
      {true, "991231235959-0000", ASN1STAT_BAD_ENCODING, 0, 946684799},  // zero offset: UTC
      {true, "991231235959", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},  // no zone
      {true, "991231235959+01", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {true, "9912312359.5Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {true, "990230000000Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},  // 30 February
      {true, " 91231235959Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {true, "991231235959Zx", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "20000229120000Z", 0, 0, 951825600},
      {false, "20000229120000.5Z", 0, 0, 951825600},
      {false, "20000229120000.50Z", ASN1STAT_BAD_ENCODING, 0, 951825600},
      {false, "20000229120000,5Z", ASN1STAT_BAD_ENCODING, 0, 951825600},
      {false, "20000229120000.Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "200002291200Z", ASN1STAT_BAD_ENCODING, 0, 951825600},
      {false, "2000022912Z", ASN1STAT_BAD_ENCODING, 0, 951825600},
      {false, "20000229120000+0530", ASN1STAT_BAD_ENCODING, 0, 951805800},
      {false, "20000229120000-08", ASN1STAT_BAD_ENCODING, 0, 951854400},
      {false, "20000229120000", ASN1STAT_BAD_ENCODING, 0, INT64_MIN},  // local: no epoch
      {false, "200002291200.5Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},  // minute fraction
      {false, "19000229120000Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "20000229120000.123456789012345678901Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "2000022912000Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "20000229120000+1", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "+0000229120000Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {true, "000229120000Z", 0, 0, 951825600},  // leap years and not, by the century rules
      {true, "010229120000Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "21000229120000Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
      {false, "24000229120000Z", 0, 0, 13574606400},
      {true, "99123123595:Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},  // next to the digits
      {false, "2000022912000/Z", ASN1STAT_BAD_VALUE, ASN1STAT_BAD_VALUE, 0},
  };
  for (const auto& c : cases) {
    std::string element = Element(c.utc ? ASN1_TAG_UTC_TIME : ASN1_TAG_GENERALIZED_TIME, c.text);
    for (int mode : {ASN1_DER, ASN1_BER}) {
      ASN1TimeFields f;
      const char* text = nullptr;
      ASN1Decoder& d = Decode(element, mode);
      int status = c.utc ? rtDecUTCTime(&d, 0, &f, &text) : rtDecGeneralizedTime(&d, 0, &f, &text);
      int expected = mode == ASN1_DER ? c.der : c.ber;
      ASSERT_EQ(status, expected) << c.text << " mode " << mode;
      if (expected != 0) {
        ExpectFailure(expected, c.text);
        continue;
      }
      // The text returned is the input text exactly, not a normalised form.
      EXPECT_STREQ(text, c.text);
      int64_t seconds = 0;
      EXPECT_EQ(rtTimeFieldsToEpoch(&f, &seconds), c.epoch == INT64_MIN ? ASN1STAT_BAD_VALUE : 0)
          << c.text;
      if (c.epoch != INT64_MIN) {
        EXPECT_EQ(seconds, c.epoch) << c.text;
      }
    }
  }
}

TEST_F(CodecValues, TimesAreWrittenInDerFormInUtc) {
  ASN1TimeFields f;
  std::memset(&f, 0, sizeof f);
  f.year = 2000;
  f.month = 1;
  f.day = 1;
  f.hour = 0;
  f.minute = 30;
  // The offset is taken away on writing, so the date moves back into 1999 and the UTCTime gets
  // year 99.
  f.diffHour = 1;  // 2000-01-01T00:30+0100 is 1999-12-31T23:30Z
  ASSERT_EQ(rtEncUTCTime(&Encoder(), 0, &f), 0);
  EXPECT_EQ(Encoded(), Element(ASN1_TAG_UTC_TIME, "991231233000Z"));
  std::strcpy(f.fraction, "2500");
  ASSERT_EQ(rtEncGeneralizedTime(&Encoder(), 0, &f), 0);
  // The fraction "2500" is written without its trailing zeros, as ".25".
  EXPECT_EQ(Encoded(), Element(ASN1_TAG_GENERALIZED_TIME, "19991231233000.25Z"));
  EXPECT_EQ(rtEncUTCTime(&Encoder(), 0, &f), ASN1STAT_BAD_VALUE);  // UTCTime has no fraction
  std::strcpy(f.fraction, "000");
  // A fraction of all zeros is dropped entirely.
  ASSERT_EQ(rtEncGeneralizedTime(&Encoder(), 0, &f), 0);
  EXPECT_EQ(Encoded(), Element(ASN1_TAG_GENERALIZED_TIME, "19991231233000Z"));
  f.diffHour = 0;  // local time
  // The fields were zeroed by memset, so utcFlag is unset, and a zero offset with no UTC flag is a
  // local time, which DER cannot write.
  EXPECT_EQ(rtEncGeneralizedTime(&Encoder(), 0, &f), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(ctxt.errInfo.status, ASN1STAT_BAD_VALUE);
  f.utcFlag = 1;
  f.year = 2050;
  // UTCTime's two-digit years cover only 1950..2049, so 2050 needs GeneralizedTime. With utcFlag
  // set, the offsets are ignored, and the fraction "000" still writes nothing.
  EXPECT_EQ(rtEncUTCTime(&Encoder(), 0, &f), ASN1STAT_BAD_VALUE);
  ASSERT_EQ(rtEncGeneralizedTime(&Encoder(), ASN1_CTX_TAG(2), &f), 0);
  EXPECT_EQ(Encoded(), Element(0x82, "20500101003000Z"));
}

TEST(CodecValuesEpoch, CountsTheProlepticGregorianCalendarWithOffsets) {
  const struct {
    // The calendar runs back to year 0, which gives -62167219200. The offsets are signed and share
    // one sign: -0845 puts 23:15 on 1999-12-31 at 946682100 + 31500 = 946713600. Second 60, hour
    // 24 and an offset hour of 13 are refused.
    int year, month, day, hour, minute, second, diffHour, diffMinute, utc;
    int status;
    int64_t seconds;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0},
      {1969, 12, 31, 23, 59, 59, 0, 0, 1, 0, -1},
      {2000, 2, 29, 12, 0, 0, 0, 0, 1, 0, 951825600},
      {2024, 2, 29, 0, 0, 0, 0, 0, 1, 0, 1709164800},
      {1600, 2, 29, 0, 0, 0, 0, 0, 1, 0, -11670998400},
      {1900, 3, 1, 0, 0, 0, 0, 0, 1, 0, -2203891200},
      {2038, 1, 19, 3, 14, 8, 0, 0, 1, 0, 2147483648},
      {0, 1, 1, 0, 0, 0, 0, 0, 1, 0, -62167219200},
      {9999, 12, 31, 23, 59, 59, 0, 0, 1, 0, 253402300799},
      {2000, 1, 1, 0, 0, 0, 1, 30, 0, 0, 946679400},       // +0130
      {1999, 12, 31, 23, 15, 0, -8, -45, 0, 0, 946713600},  // -0845
      {2000, 1, 1, 0, 0, 0, 5, 0, 1, 0, 946684800},         // UTC: offsets ignored
      {2000, 1, 1, 0, 0, 0, 0, 0, 0, ASN1STAT_BAD_VALUE, 0},  // local time
      {1900, 2, 29, 0, 0, 0, 0, 0, 1, ASN1STAT_BAD_VALUE, 0},
      {2001, 4, 31, 0, 0, 0, 0, 0, 1, ASN1STAT_BAD_VALUE, 0},
      {2001, 1, 1, 24, 0, 0, 0, 0, 1, ASN1STAT_BAD_VALUE, 0},
      {2001, 1, 1, 0, 0, 60, 0, 0, 1, ASN1STAT_BAD_VALUE, 0},
      {2001, 1, 1, 0, 0, 0, 13, 0, 0, ASN1STAT_BAD_VALUE, 0},
      {2001, 1, 1, 0, 0, 0, -1, 30, 0, ASN1STAT_BAD_VALUE, 0},  // mixed signs
  };
  for (const auto& c : cases) {
    ASN1TimeFields f;
    std::memset(&f, 0, sizeof f);
    f.year = static_cast<int16_t>(c.year);
    f.month = static_cast<int16_t>(c.month);
    f.day = static_cast<int16_t>(c.day);
    f.hour = static_cast<int16_t>(c.hour);
    f.minute = static_cast<int16_t>(c.minute);
    f.second = static_cast<int16_t>(c.second);
    f.diffHour = static_cast<int16_t>(c.diffHour);
    f.diffMinute = static_cast<int16_t>(c.diffMinute);
    f.utcFlag = static_cast<uint8_t>(c.utc);
    // 12345 is a sentinel: a refused conversion must not write seconds.
    int64_t seconds = 12345;
    EXPECT_EQ(rtTimeFieldsToEpoch(&f, &seconds), c.status) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(seconds, c.status == 0 ? c.seconds : 12345) << c.year << "-" << c.month;
  }
  EXPECT_EQ(rtTimeFieldsToEpoch(nullptr, nullptr), ASN1STAT_BAD_PARAM);
}

// ---- Constructed types, lists, open types ----

struct Entry {
  int32_t serial;
  ASN1TimeFields when;
};

// A rtDecSeqOf element callback. pElem is storage of the element size passed to rtDecSeqOf, and
// the third argument is not used. Each step runs only while every earlier one has succeeded, so
// the first failure is returned.
int DecodeEntry(ASN1Decoder* pdec, void* pElem, void*) {
  Entry* e = static_cast<Entry*>(pElem);
  ASN1Decoder seq;
  int status = rtDecEnterExplicit(pdec, ASN1_TAG_DEFAULT, &seq);
  if (status == 0) status = rtDecInt32(&seq, 0, &e->serial);
  if (status == 0) status = rtDecUTCTime(&seq, 0, &e->when, nullptr);
  if (status == 0) status = rtDecLeave(pdec, &seq);
  return status;
}

int EncodeEntry(ASN1Encoder* penc, const void* pElem, void*) {
  const Entry* e = static_cast<const Entry*>(pElem);
  // The SEQUENCE is opened by rtEncStart and closed by rtEncEnd, and the writes in between become
  // its contents.
  int status = rtEncStart(penc, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE));
  if (status == 0) status = rtEncInt32(penc, 0, e->serial);
  if (status == 0) status = rtEncUTCTime(penc, 0, &e->when);
  if (status == 0) status = rtEncEnd(penc);
  return status;
}

int DecodeInt(ASN1Decoder* pdec, void* pElem, void*) {
  return rtDecInt32(pdec, 0, static_cast<int32_t*>(pElem));
}

int EncodeInt(ASN1Encoder* penc, const void* pElem, void*) {
  return rtEncInt32(penc, 0, *static_cast<const int32_t*>(pElem));
}

TEST_F(CodecValues, SequenceOfDecodesIntoAListAndReencodesByteForByte) {
  // Two revoked entries: { serial, UTCTime } each.
  std::string list = "30 28 30 12 02 01 05 " + Element(ASN1_TAG_UTC_TIME, "991231235959Z") +
                     " 30 12 02 01 07 " + Element(ASN1_TAG_UTC_TIME, "000101000000Z");
  for (int mode : {ASN1_DER, ASN1_BER}) {
    _Asn1RTDList entries;
    rtDListInit(&entries);
    ASSERT_EQ(rtDecSeqOf(&Decode(list, mode), 0, 0, sizeof(Entry), DecodeEntry, nullptr, &entries), 0);
    ASSERT_EQ(entries.count, 2u);
    EXPECT_EQ(static_cast<Entry*>(entries.head->data)->serial, 5);
    EXPECT_EQ(static_cast<Entry*>(entries.tail->data)->serial, 7);
    EXPECT_EQ(static_cast<Entry*>(entries.tail->data)->when.year, 2000);
    ASSERT_EQ(rtEncSeqOf(&Encoder(), 0, 0, &entries, EncodeEntry, nullptr), 0);
    EXPECT_EQ(Encoded(), ToHex(Hex(list)));
    // The list is freed through the context and re-initialised on the next pass.
    rtDListFreeAll(&ctxt, &entries);
  }
  // The same in indefinite form (BER) gives the DER form back.
  std::string indefinite = "30 80 30 80 02 01 05 " + Element(ASN1_TAG_UTC_TIME, "991231235959Z") +
                           " 00 00 30 12 02 01 07 " + Element(ASN1_TAG_UTC_TIME, "000101000000Z") +
                           " 00 00";
  _Asn1RTDList entries;
  rtDListInit(&entries);
  ASSERT_EQ(rtDecSeqOf(&Decode(indefinite, ASN1_BER), 0, 0, sizeof(Entry), DecodeEntry, nullptr, &entries), 0);
  ASSERT_EQ(rtEncSeqOf(&Encoder(), 0, 0, &entries, EncodeEntry, nullptr), 0);
  EXPECT_EQ(Encoded(), ToHex(Hex(list)));
  // A failing element stops the list there; those before it stay.
  rtDListInit(&entries);
  // The second integer, 00 01, is not minimal. It starts at offset 5, after 30 0A and 02 01 01,
  // and that is where the fault is reported, with the one good element kept.
  std::string broken = "30 0A 02 01 01 02 02 00 01 02 01 03";
  EXPECT_EQ(rtDecSeqOf(&Decode(broken), 0, 0, sizeof(int32_t), DecodeInt, nullptr, &entries),
            ASN1STAT_BAD_ENCODING);
  EXPECT_EQ(entries.count, 1u);
  ExpectFailure(ASN1STAT_BAD_ENCODING, broken, 5);
}

TEST_F(CodecValues, SetOfIsSortedOnEncodingAndItsOrderCheckedInDer) {
  // In DER, SET OF elements are ordered by their encodings as octet strings. 02 01 05 comes before
  // 02 01 FF, which comes before 02 02 01 2C, so -1 sorts after 5 and 300 comes last. The
  // duplicate 5 is kept.
  int32_t values[] = {300, 5, -1, 5};
  _Asn1RTDList list;
  rtDListInit(&list);
  for (int32_t& v : values) ASSERT_NE(rtDListAppend(&ctxt, &list, &v), nullptr);
  ASSERT_EQ(rtEncSeqOf(&Encoder(), ASN1_TAG_DEFAULT, 1, &list, EncodeInt, nullptr), 0);
  const std::string sorted = "31 0D 02 01 05 02 01 05 02 01 FF 02 02 01 2C";
  EXPECT_EQ(Encoded(), sorted);
  _Asn1RTDList out;
  rtDListInit(&out);
  ASSERT_EQ(rtDecSeqOf(&Decode(sorted), 0, 1, sizeof(int32_t), DecodeInt, nullptr, &out), 0);
  EXPECT_EQ(out.count, 4u);
  // 300 comes first, at offset 2. The next element, at offset 6, sorts below it, so DER refuses
  // the set there.
  const std::string unsorted = "31 0D 02 02 01 2C 02 01 05 02 01 05 02 01 FF";
  rtDListInit(&out);
  EXPECT_EQ(rtDecSeqOf(&Decode(unsorted), 0, 1, sizeof(int32_t), DecodeInt, nullptr, &out),
            ASN1STAT_BAD_ENCODING);
  ExpectFailure(ASN1STAT_BAD_ENCODING, unsorted, 6);
  rtDListInit(&out);
  // BER checks no order and keeps the input order.
  ASSERT_EQ(rtDecSeqOf(&Decode(unsorted, ASN1_BER), 0, 1, sizeof(int32_t), DecodeInt, nullptr, &out), 0);
  EXPECT_EQ(*static_cast<int32_t*>(out.head->data), 300);
  // The same values as a SEQUENCE OF keep their order.
  rtDListInit(&out);
  // SEQUENCE OF imposes no order, so the same unsorted contents decode in DER.
  ASSERT_EQ(rtDecSeqOf(&Decode("30 0D 02 02 01 2C 02 01 05 02 01 05 02 01 FF"), 0, 0,
                       sizeof(int32_t), DecodeInt, nullptr, &out),
            0);
}

int DecodeNothing(ASN1Decoder*, void*, void*) { return 0; }

// SEQUENCE { [1] EXPLICIT INTEGER, an open type, [2] IMPLICIT BOOLEAN }, OPTIONAL [0] absent.
struct Sample {
  int32_t number = 0;
  ASN1OpenType open = {0, nullptr};
  uint8_t flag = 0;
};
// The octets are: A1 03 02 01 2A, which is [1] holding INTEGER 42; 30 04 06 02 2A 03, a SEQUENCE
// holding OID 1.2.3 that is read as the open type; and 82 01 FF, which is [2] TRUE.
const char* const kSample = "30 0E A1 03 02 01 2A 30 04 06 02 2A 03 82 01 FF";

int DecodeSample(ASN1Decoder* top, Sample* out) {
  ASN1Decoder seq, tagged;
  int status = rtDecEnterExplicit(top, 0, &seq);
  // rtDecPeekTag gives 1 when the next tag matches and 0 when it does not, so this enforces that
  // the OPTIONAL [0] is absent and [1] is present.
  if (status == 0 && rtDecPeekTag(&seq, ASN1_CTX_TAG(0)) != 0) status = ASN1STAT_BAD_TAG;
  if (status == 0 && rtDecPeekTag(&seq, ASN1_CTX_TAG(1)) != 1) status = ASN1STAT_BAD_TAG;
  if (status == 0) status = rtDecEnterExplicit(&seq, ASN1_CTX_TAG(1), &tagged);
  if (status == 0) status = rtDecInt32(&tagged, 0, &out->number);
  if (status == 0) status = rtDecLeave(&seq, &tagged);
  // The open type is the whole next element, tag and length included, taken as raw octets.
  if (status == 0) status = rtDecOpenType(&seq, &out->open);
  if (status == 0) status = rtDecBool(&seq, ASN1_CTX_TAG(2), &out->flag);
  // Nothing tagged [3] may follow the last component.
  if (status == 0 && rtDecPeekTag(&seq, ASN1_CTX_TAG(3)) != 0) status = ASN1STAT_BAD_TAG;
  if (status == 0) status = rtDecLeave(top, &seq);
  return status;
}

TEST_F(CodecValues, TaggedAndOpenTypesKeepTheirEncodings) {
  const std::string der = kSample;
  Sample got;
  ASSERT_EQ(DecodeSample(&Decode(der), &got), 0);
  EXPECT_EQ(got.number, 42);
  EXPECT_EQ(got.flag, 1);
  // Offset 7 skips 30 0E (2 octets) and the [1] element (5 octets).
  EXPECT_EQ(got.open.data, input.data() + 7);  // into the input
  EXPECT_EQ(ToHex(got.open.data, got.open.length), "30 04 06 02 2A 03");
  int32_t v = got.number;
  uint8_t flag = got.flag;
  ASN1OpenType open = got.open;

  ASN1Encoder& e = Encoder();
  ASSERT_EQ(rtEncStart(&e, ASN1_UNIV_TAG(ASN1_TAG_SEQUENCE)), 0);
  // An explicit tag is built by opening context tag 1 as its own constructed element and writing
  // the INTEGER inside it, which gives A1 03 02 01 2A.
  ASSERT_EQ(rtEncStart(&e, ASN1_CTX_TAG(1)), 0);
  ASSERT_EQ(rtEncInt32(&e, 0, v), 0);
  ASSERT_EQ(rtEncEnd(&e), 0);
  ASSERT_EQ(rtEncOpenType(&e, &open), 0);
  ASSERT_EQ(rtEncBool(&e, ASN1_CTX_TAG(2), flag), 0);
  ASSERT_EQ(rtEncEnd(&e), 0);
  EXPECT_EQ(Encoded(), der);

  // A mismatched tag ends the decoder; a callback that reads nothing is refused.
  EXPECT_EQ(rtDecInt32(&Decode("01 01 FF"), 0, &v), ASN1STAT_BAD_TAG);
  // The BOOLEAN matches the tag 01, yet it still fails, because the earlier mismatch left the
  // decoder failed.
  EXPECT_EQ(rtDecBool(&dec, 0, &flag), ASN1STAT_BAD_TAG);
  _Asn1RTDList list;
  rtDListInit(&list);
  EXPECT_EQ(rtDecSeqOf(&Decode("30 03 02 01 00"), 0, 0, 4, DecodeNothing, nullptr, &list),
            ASN1STAT_BAD_PARAM);
}

TEST_F(CodecValues, HostileInputsAreRefusedCleanly) {
  ASN1DynOctStr os;
  ASN1DynBitStr bs;
  int32_t v;
  // Lengths far beyond the input.
  EXPECT_LT(rtDecOctStr(&Decode("04 84 FF FF FF FF 00"), 0, &os), 0);
  EXPECT_LT(rtDecOctStr(&Decode("04 88 7F FF FF FF FF FF FF FF 00", ASN1_BER), 0, &os), 0);
  EXPECT_LT(rtDecInt32(&Decode("02 85 01 00 00 00 00 00"), 0, &v), 0);
  // A constructed string nested far deeper than the limit.
  std::string deep;
  // 5000 nested indefinite constructed headers with no end, which must hit the depth limit before
  // the input runs out.
  for (int i = 0; i < 5000; ++i) deep += "23 80 ";
  EXPECT_EQ(rtDecBitStr(&Decode(deep, ASN1_BER), 0, &bs), ASN1STAT_TOO_DEEP);
  std::string deepOctets;
  for (int i = 0; i < 5000; ++i) deepOctets += "24 80 ";
  EXPECT_EQ(rtDecOctStr(&Decode(deepOctets, ASN1_BER), 0, &os), ASN1STAT_TOO_DEEP);
  // A list element that claims more than its list holds.
  _Asn1RTDList list;
  rtDListInit(&list);
  // The element claims 5 octets while the list has only 1 left, so no element is added.
  EXPECT_LT(rtDecSeqOf(&Decode("30 03 02 05 01"), 0, 0, 4, DecodeInt, nullptr, &list), 0);
  EXPECT_EQ(list.count, 0u);
  // A decoder that never started (unknown mode): every function refuses it without touching it.
  ASN1Decoder never;
  const uint8_t octets[] = {0x02, 0x01, 0x00};
  // Mode 7 is neither DER nor BER, so initialisation fails and never is left in a state that every
  // decoding function must refuse.
  ASSERT_EQ(rtDecInit(&never, &ctxt, octets, sizeof octets, 7), ASN1STAT_BAD_PARAM);
  uint8_t b;
  int64_t i64;
  uint64_t u64;
  ASN1BigNumber bn;
  rtBigIntInit(&bn);
  ASN1OBJID oid;
  ASN1OID64 oid64;
  const char* text;
  Asn116BitCharString bmp;
  Asn132BitCharString ucs;
  ASN1TimeFields tf;
  ASN1OpenType ot;
  ASN1Decoder child;
  _Asn1RTDList none;
  rtDListInit(&none);
  const int results[] = {
      rtDecBool(&never, 0, &b), rtDecInt32(&never, 0, &v), rtDecInt64(&never, 0, &i64),
      rtDecUInt64(&never, 0, &u64), rtDecBigInt(&never, 0, &bn), rtDecEnum(&never, 0, &v),
      rtDecNull(&never, 0), rtDecObjId(&never, 0, &oid), rtDecObjId64(&never, 0, &oid64),
      rtDecRelOid(&never, 0, &oid), rtDecBitStr(&never, 0, &bs), rtDecOctStr(&never, 0, &os),
      rtDecCharStr(&never, 0, ASN1_TAG_UTF8_STRING, &text), rtDecBMPStr(&never, 0, &bmp),
      rtDecUnivStr(&never, 0, &ucs), rtDecTextUTF8(&never, &text, nullptr),
      rtDecUTCTime(&never, 0, &tf, &text),
      rtDecGeneralizedTime(&never, 0, &tf, &text), rtDecEnterExplicit(&never, 0, &child),
      rtDecPeekTag(&never, ASN1_UNIV_TAG(2)), rtDecOpenType(&never, &ot),
      rtDecSeqOf(&never, 0, 0, 4, DecodeInt, nullptr, &none)};
  for (int r : results) EXPECT_EQ(r, ASN1STAT_BAD_PARAM);

  // Every prefix of a valid encoding fails without reading past it (a copy of the exact size).
  const Bytes whole = Hex(kSample);
  // Prefixes of 1 to 15 octets of the 16-octet sample. Each cuts a length or a value short, so
  // DecodeSample must fail at some step.
  for (size_t n = 1; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
    ASN1Decoder d;
    Sample s;
    ASSERT_EQ(rtDecInit(&d, &ctxt, cut.data(), cut.size(), ASN1_DER), 0);
    EXPECT_LT(DecodeSample(&d, &s), 0) << n;
    rtDecEnd(&d);
  }
}

TEST_F(CodecValues, StreamDecodingCopiesValuesOutOfTheWindow) {
  struct Source {
    Bytes data;
    size_t pos;
    static int32_t Read(ASN1Stream* s, uint8_t* buf, uint32_t size) {
      Source* src = static_cast<Source*>(s->devHandle);
      // At most 7 octets per read, so every value, including the 3000-octet string, spans many
      // refills.
      size_t n = std::min<size_t>({size, src->data.size() - src->pos, 7});
      std::memcpy(buf, src->data.data() + src->pos, n);
      src->pos += n;
      return static_cast<int32_t>(n);
    }
  };
  std::string text(3000, 'x');
  // The contents are 3004 (the OCTET STRING with its 4-octet header) + 4 (BIT STRING) + 5
  // (IA5String) + 5 (OID) + 3 (BOOLEAN) = 3021 = 0x0BCD octets.
  std::string element = "30 82 0B CD 04 82 0B B8 " + ToHex(Bytes(text.begin(), text.end())) + " 03 02 04 F0 " +
                        Element(ASN1_TAG_IA5_STRING, "abc") + " 06 03 2A 03 04 01 01 FF";
  Source source{Hex(element), 0};
  ASSERT_EQ(rtStreamInit(&ctxt), 0);
  ctxt.stream->read = Source::Read;
  ctxt.stream->devHandle = &source;
  ctxt.stream->flags = ASN1STREAM_READ;
  ASN1Decoder top, seq;
  ASSERT_EQ(rtDecInitStream(&top, &ctxt, ASN1_DER), 0);
  ASN1DynOctStr os;
  ASN1DynBitStr bs;
  const char* ia5 = nullptr;
  ASN1OBJID oid;
  uint8_t flag;
  ASSERT_EQ(rtDecEnterExplicit(&top, 0, &seq), 0);
  ASSERT_EQ(rtDecOctStr(&seq, 0, &os), 0);
  ASSERT_EQ(rtDecBitStr(&seq, 0, &bs), 0);
  ASSERT_EQ(rtDecCharStr(&seq, 0, ASN1_TAG_IA5_STRING, &ia5), 0);
  ASSERT_EQ(rtDecObjId(&seq, 0, &oid), 0);
  ASSERT_EQ(rtDecBool(&seq, 0, &flag), 0);
  ASSERT_EQ(rtDecLeave(&top, &seq), 0);
  // Every check comes after the decoder ends and after the window has been refilled many times, so
  // the values must have been copied out of it.
  rtDecEnd(&top);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(os.data), os.length), text);
  EXPECT_EQ(bs.bitLength, 4u);
  EXPECT_EQ(bs.data[0], 0xF0);
  EXPECT_STREQ(ia5, "abc");
  EXPECT_EQ(oid.count, 4u);
}

// ---- The classes ----

// An input stream over a block of memory, delivering a few octets a read.
class ChunkStream : public OSCMemoryInputStream {
 public:
  // Takes over the stream of the context the base class holds, so reads come from this copy of
  // data, five octets at a time.
  explicit ChunkStream(const Bytes& data) : data_(data) {
    ASN1Stream* s = getCtxtPtr()->stream;
    s->read = Read;
    s->devHandle = this;
    s->flags = ASN1STREAM_READ;
  }

 private:
  static int32_t Read(ASN1Stream* s, uint8_t* buf, uint32_t size) {
    ChunkStream* self = static_cast<ChunkStream*>(s->devHandle);
    size_t n = std::min<size_t>({size, self->data_.size() - self->pos_, 5});
    std::memcpy(buf, self->data_.data() + self->pos_, n);
    self->pos_ += n;
    return static_cast<int32_t>(n);
  }
  Bytes data_;
  size_t pos_ = 0;
};

TEST(CodecValuesClasses, TheDecodeBufferReadsAStream) {
  // 0x0B = 11 is the INTEGER (3 octets) plus the UTF8String (8 octets).
  ChunkStream stream(Hex("30 0B 02 01 05 " + Element(ASN1_TAG_UTF8_STRING, "abcdef")));
  ASN1BERDecodeBuffer in(stream);
  ASSERT_EQ(in.initStatus(), 0);
  // A buffer read from a stream has no message pointer over its input.
  EXPECT_EQ(in.getMsgPtr(), nullptr);
  ASN1Decoder seq;
  int32_t v = 0;
  const char* text = nullptr;
  ASSERT_EQ(in.enter(in.top(), seq), 0);
  ASSERT_EQ(in.decodeInt(seq, v), 0);
  ASSERT_EQ(in.decodeCharStr(seq, ASN1_TAG_UTF8_STRING, text), 0);
  ASSERT_EQ(in.leave(in.top(), seq), 0);
  EXPECT_EQ(v, 5);
  EXPECT_STREQ(text, "abcdef");
  // The decode buffer works in the stream's own context rather than a new one.
  EXPECT_EQ(in.getCtxtPtr(), stream.getCtxtPtr());
}

// start opens the outer SEQUENCE and end closes it. encodeSeqOf with 1 writes a SET OF, sorted 1,
// 2, 3. The length 0x16 = 22 is 3 + 4 + 4 + 11.
TEST(CodecValuesClasses, BuffersDecodeAndEncodeTypedValues) {
  ASN1BEREncodeBuffer out;
  ASSERT_EQ(out.initStatus(), 0);
  ASN1OBJID oid = {3, {1, 2, 3}};
  int32_t values[] = {3, 1, 2};
  _Asn1RTDList list;
  rtDListInit(&list);
  for (int32_t& v : values) ASSERT_NE(rtDListAppend(out.getCtxtPtr(), &list, &v), nullptr);
  ASSERT_EQ(out.start(), 0);
  ASSERT_EQ(out.encodeInt64(-2), 0);
  ASSERT_EQ(out.encodeObjId(oid), 0);
  ASSERT_EQ(out.encodeCharStr(ASN1_TAG_PRINTABLE_STRING, "Hi"), 0);
  ASSERT_EQ(out.encodeSeqOf(list, EncodeInt, nullptr, 1), 0);
  EXPECT_EQ(out.getMsgPtr(), nullptr);  // an element is open
  ASSERT_EQ(out.end(), 0);
  Bytes encoded(out.getMsgPtr(), out.getMsgPtr() + out.getMsgLen());
  EXPECT_EQ(ToHex(encoded), "30 16 02 01 FE 06 02 2A 03 13 02 48 69 31 09 02 01 01 02 01 02 02 01 03");

  ASN1BERDecodeBuffer in(encoded.data(), encoded.size());
  ASSERT_EQ(in.initStatus(), 0);
  EXPECT_EQ(in.getMsgLen(), encoded.size());
  ASN1Decoder seq;
  int64_t v = 0;
  ASN1OBJID back;
  const char* text = nullptr;
  ASN1Context* context = new ASN1Context();
  ASN1CSeqOfList items(*context);
  ASSERT_EQ(in.enter(in.top(), seq), 0);
  ASSERT_EQ(in.decodeInt64(seq, v), 0);
  ASSERT_EQ(in.decodeObjId(seq, back), 0);
  ASSERT_EQ(in.decodeCharStr(seq, ASN1_TAG_PRINTABLE_STRING, text), 0);
  // The trailing 1 reads a SET OF, with its DER order checked, into items, which uses the context
  // just made.
  ASSERT_EQ(in.decodeSeqOf(seq, items, sizeof(int32_t), DecodeInt, nullptr, 1), 0);
  ASSERT_EQ(in.leave(in.top(), seq), 0);
  EXPECT_EQ(v, -2);
  EXPECT_TRUE(back == oid);
  EXPECT_STREQ(text, "Hi");
  ASSERT_EQ(items.size(), 3);
  // Index 2 is the third element, 3 after the sort on encoding.
  EXPECT_EQ(*static_cast<int32_t*>(items.get(2)), 3);
  ASN1BEREncodeBuffer again;
  // Without start, the SET OF is written at the top level on its own.
  ASSERT_EQ(again.encodeSeqOf(items, EncodeInt, nullptr, 1), 0);
  EXPECT_EQ(ToHex(again.getMsgPtr(), again.getMsgLen()), "31 09 02 01 01 02 01 02 02 01 03");
  EXPECT_EQ(in.status(), 0);
  int32_t extra;
  // After the single top-level element nothing is left, and the status stays on the buffer
  // afterwards.
  EXPECT_EQ(in.decodeInt(in.top(), extra), ASN1STAT_END_OF_INPUT);
  EXPECT_EQ(in.status(), ASN1STAT_END_OF_INPUT);

  // A value the type cannot carry fails the encoder, which then writes nothing more.
  ASN1BEREncodeBuffer refused;
  EXPECT_EQ(refused.encodeCharStr(ASN1_TAG_PRINTABLE_STRING, "a@b"), ASN1STAT_BAD_VALUE);
  // Once the encoder has failed, every later call returns the same status and writes nothing.
  EXPECT_EQ(refused.encodeNull(), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(refused.status(), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(refused.getMsgLen(), 0u);
}

}  // namespace
