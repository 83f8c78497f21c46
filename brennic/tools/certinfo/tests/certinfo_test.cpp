// The reader's layers apart: DER elements, the certificate model over the library's values,
// PEM input, output, and one file end to end. Certificates are built here from their parts, so
// each case changes only the part it is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "cert_input.h"
#include "cert_model.h"
#include "cert_output.h"
#include "certinfo_run.h"
#include "der_reader.h"

namespace certinfo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}
Bytes S(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One element with a minimal definite length.
Bytes T(uint8_t id, const Bytes& contents) {
  Bytes out{id};
  const size_t n = contents.size();
  if (n < 0x80) {
    out.push_back(static_cast<uint8_t>(n));
  } else if (n < 0x100) {
    out.insert(out.end(), {0x81, static_cast<uint8_t>(n)});
  } else {
    out.insert(out.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  }
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

const Bytes kCnOid = B({0x55, 0x04, 0x03});
const Bytes kOrgOid = B({0x55, 0x04, 0x0a});
const Bytes kSha256Rsa = B({0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x0b});

Bytes Attribute(const Bytes& oid, const Bytes& value) {
  return T(0x30, Cat({T(0x06, oid), value}));
}
Bytes NameOf(std::initializer_list<Bytes> rdns) {
  Bytes all;
  for (const Bytes& r : rdns) all = Cat({all, T(0x31, r)});
  return T(0x30, all);
}

struct CertParts {
  Bytes version = T(0xa0, T(0x02, B({2})));
  Bytes serial = T(0x02, B({0x01}));
  Bytes innerAlg = T(0x30, T(0x06, kSha256Rsa));
  Bytes issuer = NameOf({Attribute(kCnOid, T(0x13, S("Root")))});
  Bytes validity = T(0x30, Cat({T(0x17, S("240101000000Z")), T(0x18, S("20500101000000Z"))}));
  Bytes subject = NameOf({Attribute(kCnOid, T(0x0c, S("Leaf")))});
  Bytes spki = T(0x30, Cat({T(0x30, T(0x06, B({0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01}))),
                            T(0x03, B({0x00, 0xf0, 0x0f, 0x80}))}));
  Bytes extensions = T(0xa3, T(0x30, Bytes()));
  Bytes outerAlg = T(0x30, Cat({T(0x06, kSha256Rsa), T(0x05, Bytes())}));
  Bytes signature = T(0x03, B({0x00, 0x5a}));
  Bytes trailing;

  Bytes Build() const {
    const Bytes tbs =
        T(0x30, Cat({version, serial, innerAlg, issuer, validity, subject, spki, extensions}));
    return T(0x30, Cat({tbs, outerAlg, signature, trailing}));
  }
};

CertificateDecoder& Decoder() {
  static CertificateDecoder decoder;
  return decoder;
}

bool Decode(const Bytes& der, CertificateInfo* info, DerError* err) {
  DerReader in(der.data(), der.size());
  return Decoder().Decode(in, info, err);
}

// --- DER reader ---

TEST(DerReader, ReadsTagsAndLengthsAndRefusesWhatOverrunsOrIsNotDer) {
  struct Case {
    Bytes input;
    bool ok;
    size_t length;      // when ok
    uint32_t number;    // when ok
    size_t errOffset;   // when not
    const char* words;  // of the message, when not
  } cases[] = {
      {B({0x04, 0x02, 0xaa, 0xbb}), true, 2, 4, 0, ""},
      {Cat({B({0x04, 0x81, 0x80}), Bytes(0x80, 0)}), true, 0x80, 4, 0, ""},
      {B({0x04, 0x84, 0, 0, 0, 1, 7}), true, 1, 4, 0, ""},
      {B({0x9f, 0x81, 0x00, 0x00}), true, 0, 128, 0, ""},  // high tag number form
      {B({0x04, 0x03, 0xaa}), false, 0, 0, 1, "runs past"},
      {B({0x30, 0x80, 0x00, 0x00}), false, 0, 0, 1, "indefinite"},
      {B({0x04, 0x85, 0, 0, 0, 0, 1, 7}), false, 0, 0, 1, "length field of 5 bytes"},
      {B({0x04, 0x88, 0, 0, 0, 0, 0, 0, 0, 1, 7}), false, 0, 0, 1, "length field of 8 bytes"},
      {B({0x04, 0x82, 0x01}), false, 0, 0, 1, "cut off"},
      {B({0x04}), false, 0, 0, 0, "cut off"},
      {B({0x1f, 0x81}), false, 0, 0, 0, "cut off"},
      {B({0x1f, 0x80, 0x01, 0x00}), false, 0, 0, 0, "leading zero"},
      {B({0x1f, 0xff, 0xff, 0xff, 0xff, 0x7f, 0x00}), false, 0, 0, 0, "too large"},
      {Bytes(), false, 0, 0, 0, "end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    DerReader r(c.input.data(), c.input.size());
    Tlv t;
    DerError err;
    ASSERT_EQ(r.Next(&t, &err), c.ok) << err.message;
    if (c.ok) {
      EXPECT_EQ(t.length, c.length);
      EXPECT_EQ(t.number, c.number);
      EXPECT_EQ(t.end(), c.input.size());
      EXPECT_TRUE(r.AtEnd());
    } else {
      EXPECT_EQ(err.offset, c.errOffset);
      EXPECT_NE(err.message.find(c.words), std::string::npos) << err.message;
      EXPECT_EQ(r.position(), 0u);
    }
  }
}

TEST(DerReader, AChildIsBoundedByItsParentNotByTheInput) {
  // The inner element claims 4 bytes: there are 4 in the input but only 2 in its parent.
  const Bytes input = B({0x30, 0x04, 0x04, 0x04, 0xaa, 0xbb, 0xcc, 0xdd});
  DerReader top(input.data(), input.size());
  Tlv outer, inner;
  DerError err;
  ASSERT_TRUE(top.Next(&outer, &err));
  DerReader in = DerReader::Inside(top, outer);
  EXPECT_FALSE(in.Next(&inner, &err));
  EXPECT_EQ(err.offset, 3u);
  // The parent ended; the rest of the input is the next top-level element's.
  EXPECT_EQ(top.position(), 6u);
}

// --- certificate model ---

TEST(CertificateModel, ReadsEveryFieldOfAWholeCertificate) {
  CertParts parts;
  parts.issuer =
      NameOf({Attribute(B({0x55, 0x04, 0x06}), T(0x13, S("DE"))),
              Cat({Attribute(kOrgOid, T(0x0c, S("A"))), Attribute(kCnOid, T(0x16, S("b")))})});
  CertificateInfo info;
  DerError err;
  ASSERT_TRUE(Decode(parts.Build(), &info, &err)) << err.message;
  EXPECT_EQ(info.serial, "1");
  EXPECT_EQ(info.signature, "1.2.840.113549.1.1.11");
  ASSERT_EQ(info.issuer.size(), 3u);  // a multi-valued RDN keeps its order
  EXPECT_EQ(info.issuer[0].oid + "=" + info.issuer[0].text, "2.5.4.6=DE");
  EXPECT_EQ(info.issuer[1].oid + "=" + info.issuer[1].text, "2.5.4.10=A");
  EXPECT_EQ(info.issuer[2].oid + "=" + info.issuer[2].text, "2.5.4.3=b");
  ASSERT_EQ(info.subject.size(), 1u);
  EXPECT_EQ(info.subject[0].text, "Leaf");
  EXPECT_EQ(info.notBefore, "240101000000Z");
  EXPECT_EQ(info.notBeforeEpoch, 1704067200);
  EXPECT_EQ(info.notAfter, "20500101000000Z");
  EXPECT_EQ(info.notAfterEpoch, 2524608000);
  // f0 0f 80: 24 bits as encoded (trailing zero bits count), 9 of them set.
  EXPECT_EQ(info.keyBits, 24u);
  EXPECT_EQ(info.keyOnes, 9u);

  parts.version.clear();  // version 1 certificates have none
  ASSERT_TRUE(Decode(parts.Build(), &info, &err)) << err.message;
}

TEST(CertificateModel, SerialNumbersAreTwosComplementOfAnyLengthUpTo128Bytes) {
  const Bytes top20 = Cat({B({0x80}), Bytes(18, 0x11), B({0x01})});
  struct Case {
    Bytes contents;
    const char* decimal;  // null: refused
  } cases[] = {
      {B({0x00}), "0"},
      {B({0x7f}), "127"},
      {B({0x00, 0x80}), "128"},
      {B({0x80}), "-128"},
      {B({0xff, 0x7f}), "-129"},
      {B({0xed, 0xcc}), "-4660"},
      {top20, "-730370219280729869800226873432954977791597539071"},
      {Cat({B({0x00}), top20}), "731131418050173048403457959283328041864335003905"},
      {Cat({B({0x80}), Bytes(19, 0)}), "-730750818665451459101842416358141509827966271488"},
      {Cat({B({0x01}), Bytes(127, 0)}),  // 128 bytes: 2^1016
       "70222388080559215145675984015196278656952225739933850497433625452239326486523"
       "81372371424895406544375825004448432476303033546475344313149316126852759354457"
       "98350655833690880801860555545317367555154113605281582053784524026102900245630"
       "757473088050106395169337932361665227499793929447186391815763110662594625536"},
      {Bytes(), nullptr},
      {B({0x00, 0x01}), nullptr},  // not minimal
      {B({0xff, 0x80}), nullptr},
      {Cat({B({0x01}), Bytes(128, 0)}), nullptr},  // 129 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents));
    CertParts parts;
    parts.serial = T(0x02, c.contents);
    CertificateInfo info;
    DerError err;
    const Bytes der = parts.Build();
    const bool ok = Decode(der, &info, &err);
    ASSERT_EQ(ok, c.decimal != nullptr) << err.message;
    if (ok) {
      EXPECT_EQ(info.serial, c.decimal);
    } else {  // at the INTEGER's identifier
      const size_t at =
          std::search(der.begin(), der.end(), parts.serial.begin(), parts.serial.end()) -
          der.begin();
      EXPECT_EQ(err.offset, at) << err.message;
    }
  }
}

TEST(CertificateModel, ObjectIdentifiersFromTheirArcs) {
  std::string kArcs128 = "0.1";
  for (int i = 0; i < 126; ++i) kArcs128 += ".1";
  struct Case {
    Bytes contents;
    const char* text;  // null: refused
  } cases[] = {
      {B({0x55, 0x04, 0x03}), "2.5.4.3"},
      {B({0x00}), "0.0"},
      {B({0x27}), "0.39"},
      {B({0x28}), "1.0"},
      {B({0x88, 0x37}), "2.999"},
      {B({0x2a, 0x8f, 0xff, 0xff, 0xff, 0x7f}), "1.2.4294967295"},
      {B({0x2a, 0x90, 0x80, 0x80, 0x80, 0x00}), nullptr},  // 2^32
      {B({0x2a, 0x86}), nullptr},                          // ends inside an arc
      {B({0x2a, 0x80, 0x01}), nullptr},                    // leading zero digit
      {Bytes(), nullptr},
      {Bytes(127, 0x01), kArcs128.c_str()},
      {Bytes(128, 0x01), nullptr},  // 129 arcs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents));
    const Bytes der = T(0x06, c.contents);
    DerReader r(der.data(), der.size());
    Tlv t;
    DerError err;
    ASSERT_TRUE(r.Next(&t, &err));
    std::string text;
    ASSERT_EQ(DecodeOid(t, &text, &err), c.text != nullptr) << err.message;
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST(CertificateModel, NameValuesBecomeUtf8OrAreRefused) {
  struct Case {
    Bytes element;
    const char* text;  // null: refused
  } cases[] = {
      {T(0x0c, S("\xd0\x9f\xd1\x80\xd0\xb8")), "\xd0\x9f\xd1\x80\xd0\xb8"},  // UTF8String
      {T(0x0c, S("\xf0\x9f\x98\x80")), "\xf0\x9f\x98\x80"},
      {T(0x0c, S("a\x80")), nullptr},                 // stray continuation byte
      {T(0x0c, S("\xd0")), nullptr},                  // cut off
      {T(0x0c, S("\xc0\x80")), nullptr},              // overlong
      {T(0x0c, S("\xed\xa0\x80")), nullptr},          // surrogate
      {T(0x0c, S("\xf8\x88\x80\x80\x80")), nullptr},  // five bytes, above U+10FFFF
      {T(0x0c, S("\xfe")), nullptr},
      {T(0x1e, B({0x04, 0x1f, 0x00, 0x41})),
       "\xd0\x9f"
       "A"},                                            // BMPString
      {T(0x1e, B({0x04, 0x1f, 0x00})), nullptr},        // odd length
      {T(0x1e, B({0xd8, 0x3d, 0xde, 0x00})), nullptr},  // surrogates
      {T(0x1c, B({0, 0x01, 0xf6, 0x00, 0, 0, 0, 0x41})),
       "\xf0\x9f\x98\x80"
       "A"},                                    // Universal
      {T(0x1c, B({0, 0, 0x41})), nullptr},      // not a multiple of 4
      {T(0x1c, B({0, 0x11, 0, 0})), nullptr},   // above U+10FFFF
      {T(0x14, S("caf\xe9")), "caf\xc3\xa9"},   // TeletexString, Latin-1
      {T(0x13, S("Berlin")), "Berlin"},         // PrintableString
      {T(0x16, S("a@b.c")), "a@b.c"},           // IA5String
      {T(0x04, B({0x01, 0x02})), "#04020102"},  // anything else: its encoding
      {T(0x0c, Bytes()), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.element));
    CertParts parts;
    parts.subject = NameOf({Attribute(kCnOid, c.element)});
    CertificateInfo info;
    DerError err;
    const bool ok = Decode(parts.Build(), &info, &err);
    ASSERT_EQ(ok, c.text != nullptr) << err.message;
    if (ok) {
      ASSERT_EQ(info.subject.size(), 1u);
      EXPECT_EQ(info.subject[0].text, c.text);
    } else {
      EXPECT_FALSE(err.message.empty());
    }
  }
}

TEST(CertificateModel, TimesGiveTheirTextAndSecondsAndOnlyUtcIsTaken) {
  struct Case {
    uint8_t tag;
    const char* text;
    bool ok;
    long long epoch;
  } cases[] = {
      {0x17, "491231235959Z", true, 2524607999},  // two-digit years 00..49: 2000s
      {0x17, "500101000000Z", true, -631152000},  // 50..99: 1900s, before 1970
      {0x18, "19691231235929Z", true, -31},       // a count that looks like a status
      {0x18, "20500101000000Z", true, 2524608000},
      {0x18, "99991231235959Z", true, 253402300799},
      {0x18, "20240101120000.5Z", true, 1704110400},
      {0x17, "2401011200Z", true, 1704110400},  // without seconds
      {0x17, "240101120000", false, 0},         // local time: would depend on the zone
      {0x17, "240101120000+0100", false, 0},
      {0x18, "20240101120000-0500", false, 0},
      {0x17, "2401Z", false, 0},
      {0x17, "24a101120000Z", false, 0},
      {0x17, "Z", false, 0},
      {0x17, "", false, 0},
      {0x18, "202401011200000000000000000000000Z", false, 0},  // 34 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CertParts parts;
    parts.validity = T(0x30, Cat({T(c.tag, S(c.text)), T(0x17, S("340101000000Z"))}));
    CertificateInfo info;
    DerError err;
    ASSERT_EQ(Decode(parts.Build(), &info, &err), c.ok) << err.message;
    if (c.ok) {
      EXPECT_EQ(info.notBefore, c.text);
      EXPECT_EQ(info.notBeforeEpoch, c.epoch);
    }
  }
}

TEST(CertificateModel, KeyBitsCountAsEncoded) {
  struct Case {
    Bytes contents;
    bool ok;
    uint32_t bits, ones;
  } cases[] = {
      {B({0x00}), true, 0, 0},
      {B({0x00, 0x00, 0x00}), true, 16, 0},
      {B({0x06, 0xff, 0xc0}), true, 10, 10},
      {B({0x00, 0x80}), true, 8, 1},
      {B({0x07, 0x80}), true, 1, 1},
      {Bytes(), false, 0, 0},
      {B({0x08, 0x00}), false, 0, 0},
      {B({0x01}), false, 0, 0},              // unused bits but no byte
      {B({0x06, 0xff, 0xc1}), false, 0, 0},  // a set bit among the unused ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents));
    CertParts parts;
    parts.spki = T(0x30, Cat({T(0x30, T(0x06, B({0x2a, 0x03}))), T(0x03, c.contents)}));
    CertificateInfo info;
    DerError err;
    ASSERT_EQ(Decode(parts.Build(), &info, &err), c.ok) << err.message;
    if (c.ok) {
      EXPECT_EQ(info.keyBits, c.bits);
      EXPECT_EQ(info.keyOnes, c.ones);
    }
  }
}

TEST(CertificateModel, StructureFaultsAreRefusedWhereTheyAre) {
  CertParts good;
  struct Case {
    const char* name;
    Bytes der;
    const char* words;
  } cases[] = {
      {"not a sequence",
       [&] {
         Bytes b = good.Build();
         b[0] = 0x31;
         return b;
       }(),
       "wrong tag for certificate"},
      {"element after the signature",
       [&] {
         CertParts p;
         p.trailing = T(0x05, Bytes());
         return p.Build();
       }(),
       "after signatureValue"},
      {"serial not an INTEGER",
       [&] {
         CertParts p;
         p.serial = T(0x04, B({1}));
         return p.Build();
       }(),
       "wrong tag for serial number"},
      {"no validity",
       [&] {
         CertParts p;
         p.validity.clear();
         return p.Build();
       }(),
       "wrong tag for notBefore"},  // the subject stands where the validity belongs
      {"one time only",
       [&] {
         CertParts p;
         p.validity = T(0x30, T(0x17, S("240101000000Z")));
         return p.Build();
       }(),
       "notAfter missing"},
      {"no key",
       [&] {
         CertParts p;
         p.spki.clear();
         p.extensions.clear();
         return p.Build();
       }(),
       "subjectPublicKeyInfo missing"},
      {"attribute without a value",
       [&] {
         CertParts p;
         p.issuer = NameOf({T(0x30, T(0x06, kCnOid))});
         return p.Build();
       }(),
       "expected an element"},
      {"attribute with two values",
       [&] {
         CertParts p;
         p.issuer = NameOf({T(0x30, Cat({T(0x06, kCnOid), T(0x13, S("a")), T(0x13, S("b"))}))});
         return p.Build();
       }(),
       "after attribute value"},
      {"extension overruns",
       [&] {
         CertParts p;
         p.extensions = B({0xa3, 0x05, 0x30, 0x00});
         return p.Build();
       }(),
       "runs past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CertificateInfo info;
    DerError err;
    EXPECT_FALSE(Decode(c.der, &info, &err));
    EXPECT_NE(err.message.find(c.words), std::string::npos) << err.message;
    EXPECT_LT(err.offset, c.der.size());
  }
  // A refused certificate leaves the decoder fit for the next one.
  CertificateInfo info;
  DerError err;
  EXPECT_TRUE(Decode(good.Build(), &info, &err)) << err.message;
}

// --- PEM input ---

TEST(PemInput, FindsEveryBlockAndReportsWhereItsBase64Breaks) {
  const std::string text =
      "junk before\r\n"
      "-----BEGIN CERTIFICATE-----\r\nAQID\r\nBA==\r\n-----END CERTIFICATE-----\r\n"
      "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"
      "-----BEGIN CERTIFICATE-----\nAQ*D\n-----END CERTIFICATE-----\n"
      "-----BEGIN CERTIFICATE-----\nAQIDBA=\n-----END CERTIFICATE-----\n"
      "-----BEGIN CERTIFICATE-----\nAQ=D\n-----END CERTIFICATE-----\n"
      "-----BEGIN CERTIFICATE-----\nAQIDB\n-----END CERTIFICATE-----\n"
      "-----BEGIN CERTIFICATE-----\nAQID\n";
  const Bytes data = S(text);
  ASSERT_TRUE(LooksLikePem(data.data(), data.size()));
  const std::vector<PemBlock> blocks = ReadPemBlocks(data.data(), data.size());
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_TRUE(blocks[0].ok);
  EXPECT_EQ(blocks[0].der, B({1, 2, 3, 4}));
  EXPECT_TRUE(blocks[2].ok);  // one "=" where two belong is still whole bytes
  EXPECT_EQ(blocks[2].der, B({1, 2, 3, 4}));
  struct Bad {
    size_t block;
    std::string at;  // the text the offset must point to
    const char* words;
  } bad[] = {{1, "*D", "invalid base64"},
             {3, "D\n-----END", "after its \"=\""},
             {4, "B\n-----END", "inside a byte"},
             {5, "-----BEGIN CERTIFICATE-----\nAQID\n", "no END"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.block);
    const PemBlock& p = blocks[b.block];
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(b.words), std::string::npos) << p.error;
    EXPECT_EQ(text.compare(p.errorOffset, b.at.size(), b.at), 0) << p.errorOffset;
  }
  const Bytes der = B({0x30, 0x00});
  EXPECT_FALSE(LooksLikePem(der.data(), der.size()));
}

TEST(PemInput, ManyBeginLinesBeforeOneEndAreEachReported) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "-----BEGIN CERTIFICATE-----\n";
  text += "AQID\n-----END CERTIFICATE-----\n";
  const Bytes data = S(text);
  const std::vector<PemBlock> blocks = ReadPemBlocks(data.data(), data.size());
  ASSERT_EQ(blocks.size(), 30000u);
  EXPECT_FALSE(blocks[0].ok);
  EXPECT_EQ(blocks[0].errorOffset, 28u);  // where the next BEGIN line starts
  EXPECT_TRUE(blocks.back().ok);
  EXPECT_EQ(blocks.back().der, B({1, 2, 3}));
}

// --- output ---

TEST(Output, JsonStringsAreEscapedAndAlwaysUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {std::string("a\0b\n\x7f", 5), "\"a\\u0000b\\u000a\\u007f\""},
      {"\xd0\x9f\xf0\x9f\x98\x80", "\"\xd0\x9f\xf0\x9f\x98\x80\""},
      {"bad\xff\xd0", "\"bad\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xc0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(c.in, &out);
    EXPECT_EQ(out, c.out);
  }
  EXPECT_EQ(Decimal(0), "0");
  EXPECT_EQ(Decimal(-31), "-31");
  EXPECT_EQ(Decimal(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(Output, OneCertificateAsTextAndAsJson) {
  CertificateInfo c;
  c.serial = "-5";
  c.signature = "1.2.3";
  c.issuer = {{"2.5.4.3", "A\nB"}, {"2.5.4.10", "\"O\""}};
  c.notBefore = "500101000000Z";
  c.notBeforeEpoch = -631152000;
  c.notAfter = "20500101000000Z";
  c.notAfterEpoch = 2524608000;
  c.keyBits = 24;
  c.keyOnes = 9;
  std::string text, json;
  AppendText("dir\\f.pem", 2, c, &text);
  AppendJson("dir\\f.pem", c, &json);
  EXPECT_EQ(text,
            "dir\\f.pem #2\n"
            "  serial      -5\n"
            "  signature   1.2.3\n"
            "  issuer      2.5.4.3=A\\x0aB\n"
            "              2.5.4.10=\"O\"\n"
            "  subject     \n"
            "  not before  500101000000Z (-631152000)\n"
            "  not after   20500101000000Z (2524608000)\n"
            "  key         24 bits, 9 set\n\n");
  EXPECT_EQ(json,
            "{\"file\":\"dir\\\\f.pem\",\"serial\":\"-5\",\"signature\":\"1.2.3\","
            "\"issuer\":[[\"2.5.4.3\",\"A\\u000aB\"],[\"2.5.4.10\",\"\\\"O\\\"\"]],\"subject\":[],"
            "\"not_before\":\"500101000000Z\",\"not_after\":\"20500101000000Z\","
            "\"not_before_epoch\":-631152000,\"not_after_epoch\":2524608000,"
            "\"key_bits\":24,\"key_ones\":9}\n");
}

// --- one file ---

std::string Base64(const Bytes& b) {
  static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < b.size(); i += 3) {
    uint32_t v = uint32_t{b[i]} << 16;
    if (i + 1 < b.size()) v |= uint32_t{b[i + 1]} << 8;
    if (i + 2 < b.size()) v |= b[i + 2];
    out += k[v >> 18];
    out += k[(v >> 12) & 63];
    out += i + 1 < b.size() ? k[(v >> 6) & 63] : '=';
    out += i + 2 < b.size() ? k[v & 63] : '=';
    if (out.size() % 65 == 64) out += '\n';
  }
  return out;
}

std::string Pem(const Bytes& der) {
  return "-----BEGIN CERTIFICATE-----\n" + Base64(der) + "\n-----END CERTIFICATE-----\n";
}

TEST(ProcessFile, ReportsEachBadCertificateAndReadsTheOthers) {
  CertParts good;
  CertParts badKey;
  badKey.spki = T(0x30, Cat({T(0x30, T(0x06, B({0x2a, 0x03}))), T(0x03, B({0x09, 0x00}))}));
  const Bytes g = good.Build();
  const std::string pem = Pem(g) + Pem(badKey.Build()) + Pem(Cat({g, B({0x05, 0x00})})) + Pem(g);
  const Bytes data = S(pem);
  Options options;
  options.json = true;
  std::string out, errors;
  const FileResult r =
      ProcessFile("b.pem", data.data(), data.size(), options, Decoder(), &out, &errors);
  EXPECT_EQ(r.decoded, 2u);
  EXPECT_EQ(r.failed, 2u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
  EXPECT_NE(errors.find("b.pem: certificate 2: byte "), std::string::npos) << errors;
  EXPECT_NE(errors.find(" of its DER: BIT STRING with 9 unused bits\n"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("b.pem: certificate 3: byte " + std::to_string(g.size()) +
                        " of its DER: bytes after the end of the certificate\n"),
            std::string::npos)
      << errors;
}

TEST(ProcessFile, ADerFileMayHoldCertificatesBackToBack) {
  CertParts second;
  second.serial = T(0x02, B({0x02}));
  const Bytes data = Cat({CertParts().Build(), second.Build(), B({0x30, 0x05})});
  std::string out, errors;
  const FileResult r =
      ProcessFile("c.der", data.data(), data.size(), Options(), Decoder(), &out, &errors);
  EXPECT_EQ(r.decoded, 2u);
  EXPECT_EQ(r.failed, 1u);
  EXPECT_NE(out.find("c.der #1\n  serial      1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("c.der #2\n  serial      2\n"), std::string::npos) << out;
  EXPECT_EQ(errors, "c.der: certificate 3: byte " + std::to_string(data.size() - 1) +
                        " of the file: length 5 runs past its enclosing value (0 bytes left)\n");
}

}  // namespace
}  // namespace certinfo
