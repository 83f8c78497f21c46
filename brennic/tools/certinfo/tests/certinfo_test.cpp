// The reader's layers apart: the certificate model over the library's codec and values, PEM
// input, output, and one file end to end. Certificates are built here from their parts, so
// each case changes only the part it is about.
#include <brennic/asn1status.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "cert_input.h"
#include "cert_model.h"
#include "cert_output.h"
#include "certinfo_run.h"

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

bool Decode(const Bytes& der, CertificateInfo* info, DecodeError* err) {
  size_t end = 0;
  if (!Decoder().Decode(der.data(), der.size(), 0, &end, info, err)) return false;
  EXPECT_EQ(end, der.size());
  return true;
}

// The message of a codec failure: the element being read and the library's text for the status.
std::string Codec(const char* what, int status) {
  return std::string(what) + ": " + rtErrStatusText(status);
}

// --- certificate model ---

TEST(CertificateModel, ReadsEveryFieldOfAWholeCertificate) {
  CertParts parts;
  parts.issuer =
      NameOf({Attribute(B({0x55, 0x04, 0x06}), T(0x13, S("DE"))),
              Cat({Attribute(kCnOid, T(0x16, S("b"))), Attribute(kOrgOid, T(0x0c, S("A")))})});
  CertificateInfo info;
  DecodeError err;
  ASSERT_TRUE(Decode(parts.Build(), &info, &err)) << err.message;
  EXPECT_EQ(info.serial, "1");
  EXPECT_EQ(info.signature, "1.2.840.113549.1.1.11");
  ASSERT_EQ(info.issuer.size(), 3u);  // a multi-valued RDN keeps its order
  EXPECT_EQ(info.issuer[0].oid + "=" + info.issuer[0].text, "2.5.4.6=DE");
  EXPECT_EQ(info.issuer[1].oid + "=" + info.issuer[1].text, "2.5.4.3=b");
  EXPECT_EQ(info.issuer[2].oid + "=" + info.issuer[2].text, "2.5.4.10=A");
  EXPECT_FALSE(info.issuer[0].sameRdn);
  EXPECT_FALSE(info.issuer[1].sameRdn);
  EXPECT_TRUE(info.issuer[2].sameRdn);
  EXPECT_EQ(info.version, 3);
  EXPECT_EQ(info.key.algorithm, "1.2.840.10045.2.1");
  EXPECT_TRUE(info.extensions.empty());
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
  EXPECT_EQ(info.version, 1);
}

TEST(CertificateModel, VersionIsOneToThree) {
  // v1 is the default, which DER leaves out: an explicit 0 is not DER.
  struct Case {
    Bytes contents;  // of the INTEGER
    int version;     // 0: refused
  } cases[] = {
      {B({1}), 2}, {B({2}), 3}, {B({0}), 0}, {B({3}), 0}, {B({0, 2}), 0}, {B({0xff}), 0},
      {Bytes(), 0}, {B({1, 0, 0, 0, 0}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents));
    CertParts parts;
    parts.version = T(0xa0, T(0x02, c.contents));
    CertificateInfo info;
    DecodeError err;
    ASSERT_EQ(Decode(parts.Build(), &info, &err), c.version != 0) << err.message;
    if (c.version) {
      EXPECT_EQ(info.version, c.version);
    } else {
      EXPECT_NE(err.message.find("version"), std::string::npos) << err.message;
    }
  }
}

const Bytes kRsa = B({0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x01});
const Bytes kRsaPss = B({0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x0a});
const Bytes kEcKey = B({0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01});
const Bytes kP256 = B({0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07});
const Bytes kP384 = B({0x2b, 0x81, 0x04, 0x00, 0x22});
const Bytes kDsa = B({0x2a, 0x86, 0x48, 0xce, 0x38, 0x04, 0x01});

Bytes Spki(const Bytes& algorithm, const Bytes& key) {
  return T(0x30, Cat({T(0x30, algorithm), T(0x03, Cat({B({0}), key}))}));
}

TEST(CertificateModel, KeySizeAsOpenSslGivesIt) {
  const Bytes modulus2048 = Cat({B({0x00, 0x80}), Bytes(255, 0x11)});
  const Bytes rsaKey = T(0x30, Cat({T(0x02, modulus2048), T(0x02, B({1, 0, 1}))}));
  const Bytes someBits = B({0x04, 0x01, 0x02});
  struct Case {
    const char* name;
    Bytes spki;
    const char* algorithm;
    const char* curve;
    uint32_t size;
  } cases[] = {
      {"RSA 2048", Spki(Cat({T(0x06, kRsa), T(0x05, {})}), rsaKey), "1.2.840.113549.1.1.1", "",
       2048},
      {"RSA modulus with leading zero bits",
       Spki(T(0x06, kRsa), T(0x30, Cat({T(0x02, B({0x01, 0xff})), T(0x02, B({3}))}))),
       "1.2.840.113549.1.1.1", "", 9},
      {"RSA-PSS", Spki(T(0x06, kRsaPss), rsaKey), "1.2.840.113549.1.1.10", "", 2048},
      {"RSA key that is not an RSAPublicKey", Spki(T(0x06, kRsa), someBits),
       "1.2.840.113549.1.1.1", "", 0},
      {"EC P-256", Spki(Cat({T(0x06, kEcKey), T(0x06, kP256)}), someBits),
       "1.2.840.10045.2.1", "1.2.840.10045.3.1.7", 256},
      {"EC P-384", Spki(Cat({T(0x06, kEcKey), T(0x06, kP384)}), someBits),
       "1.2.840.10045.2.1", "1.3.132.0.34", 384},
      {"EC unknown curve", Spki(Cat({T(0x06, kEcKey), T(0x06, B({0x2a, 0x03}))}), someBits),
       "1.2.840.10045.2.1", "1.2.3", 0},
      {"EC explicit parameters: the order's bits",
       Spki(Cat({T(0x06, kEcKey),
                 T(0x30, Cat({T(0x02, B({1})), T(0x30, {}), T(0x30, {}), T(0x04, B({4})),
                              T(0x02, B({0x00, 0xff, 0x01})), T(0x02, B({1}))}))}),
            someBits),
       "1.2.840.10045.2.1", "", 16},
      {"EC without parameters", Spki(T(0x06, kEcKey), someBits), "1.2.840.10045.2.1", "", 0},
      {"Ed25519", Spki(T(0x06, B({0x2b, 0x65, 0x70})), Bytes(32, 1)), "1.3.101.112", "", 256},
      {"X25519", Spki(T(0x06, B({0x2b, 0x65, 0x6e})), Bytes(32, 1)), "1.3.101.110", "", 253},
      {"Ed448", Spki(T(0x06, B({0x2b, 0x65, 0x71})), Bytes(57, 1)), "1.3.101.113", "", 456},
      {"X448", Spki(T(0x06, B({0x2b, 0x65, 0x6f})), Bytes(56, 1)), "1.3.101.111", "", 448},
      {"DSA: the bits of p",
       Spki(Cat({T(0x06, kDsa), T(0x30, Cat({T(0x02, Cat({B({0x00, 0x80}), Bytes(127, 7)})),
                                             T(0x02, B({5})), T(0x02, B({2}))}))}),
            T(0x02, B({9}))),
       "1.2.840.10040.4.1", "", 1024},
      {"DSA without parameters", Spki(T(0x06, kDsa), T(0x02, B({9}))), "1.2.840.10040.4.1", "",
       0},
      {"another algorithm", Spki(T(0x06, B({0x2a, 0x03, 0x04})), someBits), "1.2.3.4", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CertParts parts;
    parts.spki = c.spki;
    CertificateInfo info;
    DecodeError err;
    ASSERT_TRUE(Decode(parts.Build(), &info, &err)) << err.message;
    EXPECT_EQ(info.key.algorithm, c.algorithm);
    EXPECT_EQ(info.key.curve, c.curve);
    EXPECT_EQ(info.key.size, c.size);
  }
}

Bytes Ext(const Bytes& oid, bool critical, const Bytes& value) {
  return T(0x30, Cat({T(0x06, oid), critical ? T(0x01, B({0xff})) : Bytes(), T(0x04, value)}));
}

TEST(CertificateModel, ExtensionsInOrderWithTheCommonOnesDecoded) {
  const Bytes kSan = B({0x55, 0x1d, 0x11});
  const Bytes kBc = B({0x55, 0x1d, 0x13});
  const Bytes kKu = B({0x55, 0x1d, 0x0f});
  const Bytes ipv6 = B({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01});
  const Bytes san = T(0x30, Cat({T(0x82, S("a.example")), T(0x87, B({192, 0, 2, 1})),
                                 T(0x87, ipv6), T(0x81, S("m@x")), T(0x86, S("u:v")),
                                 T(0x88, B({0x2a, 0x03})),
                                 T(0xa4, NameOf({Attribute(kCnOid, T(0x0c, S("d")))})),
                                 T(0xa0, Cat({T(0x06, B({0x2a, 0x03})), T(0xa0, T(0x0c, S("o")))}))}));
  CertParts parts;
  parts.extensions = T(0xa3, T(0x30, Cat({Ext(kBc, true, T(0x30, Cat({T(0x01, B({0xff})),
                                                                        T(0x02, B({3}))}))),
                                          Ext(kKu, true, T(0x03, B({0x05, 0xa0}))),
                                          Ext(kSan, false, san),
                                          Ext(kSan, false, T(0x04, {})),  // not GeneralNames
                                          Ext(kBc, false, T(0x30, {})),
                                          Ext(B({0x2a, 0x03}), false, B({1, 2, 3}))})));
  CertificateInfo info;
  DecodeError err;
  ASSERT_TRUE(Decode(parts.Build(), &info, &err)) << err.message;
  ASSERT_EQ(info.extensions.size(), 6u);
  const std::vector<Extension>& x = info.extensions;
  EXPECT_EQ(x[0].oid, "2.5.29.19");
  EXPECT_TRUE(x[0].critical && x[0].decoded && x[0].ca);
  EXPECT_EQ(x[0].pathLen, 3);
  EXPECT_EQ(x[1].oid, "2.5.29.15");
  EXPECT_TRUE(x[1].critical && x[1].decoded);
  EXPECT_EQ(x[1].keyUsage, 5u);  // digitalSignature, keyEncipherment
  EXPECT_EQ(x[1].keyUsageBits, 3u);
  EXPECT_FALSE(x[2].critical);
  ASSERT_TRUE(x[2].decoded);
  ASSERT_EQ(x[2].altNames.size(), 8u);
  const char* texts[] = {"a.example", "192.0.2.1", "2001:DB8:0:0:0:0:0:1", "m@x", "u:v", "1.2.3",
                         "", ""};
  const GeneralName::Kind kinds[] = {GeneralName::kDns,       GeneralName::kIp,
                                     GeneralName::kIp,        GeneralName::kEmail,
                                     GeneralName::kUri,       GeneralName::kRegisteredId,
                                     GeneralName::kDirectory, GeneralName::kOther};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(x[2].altNames[i].kind, kinds[i]) << i;
    EXPECT_EQ(x[2].altNames[i].text, texts[i]) << i;
  }
  ASSERT_EQ(x[2].altNames[6].directory.size(), 1u);
  EXPECT_EQ(x[2].altNames[6].directory[0].text, "d");
  EXPECT_FALSE(x[3].decoded);  // shown as not decodable; the certificate is still read
  EXPECT_TRUE(x[3].altNames.empty());
  EXPECT_TRUE(x[4].decoded);  // an empty BasicConstraints: CA:FALSE
  EXPECT_FALSE(x[4].ca);
  EXPECT_EQ(x[4].pathLen, -1);
  EXPECT_EQ(x[5].oid, "1.2.3");
  EXPECT_FALSE(x[5].decoded);

  // The extensions' own structure is the certificate's: faults there refuse it.
  struct Bad {
    Bytes extensions;
    std::string words;
  } bad[] = {
      {T(0xa3, T(0x30, T(0x30, Cat({T(0x06, kBc), T(0x01, B({0, 0})), T(0x04, {})})))),
       Codec("critical", ASN1STAT_BAD_ENCODING)},
      {T(0xa3, T(0x30, T(0x30, Cat({T(0x06, kBc), T(0x01, B({0x01})), T(0x04, {})})))),
       Codec("critical", ASN1STAT_BAD_ENCODING)},  // true is FF in DER
      {T(0xa3, T(0x30, T(0x30, Cat({T(0x06, kBc), T(0x01, B({0x00})), T(0x04, {})})))),
       "critical: FALSE encoded, which DER leaves out as the default"},
      {T(0xa3, T(0x30, T(0x30, T(0x06, kBc)))), Codec("extension's value", ASN1STAT_END_OF_INPUT)},
      {T(0xa3, T(0x30, T(0x30, Cat({T(0x06, kBc), T(0x02, B({1}))})))),
       Codec("extension's value", ASN1STAT_BAD_TAG)},
      {T(0xa3, T(0x30, T(0x30, Cat({T(0x06, kBc), T(0x24, T(0x04, {}))})))),
       Codec("extension's value", ASN1STAT_BAD_ENCODING)},  // a constructed OCTET STRING
      {T(0xa3, T(0x30, T(0x30, Cat({T(0x06, kBc), T(0x04, {}), T(0x05, {})})))),
       "extension: more after its last component"},
      {T(0xa3, T(0x31, {})), Codec("extensions", ASN1STAT_BAD_TAG)},
      {T(0xa3, Cat({T(0x30, {}), T(0x30, {})})), "extensions: more after its last component"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.words);
    CertParts p;
    p.extensions = b.extensions;
    EXPECT_FALSE(Decode(p.Build(), &info, &err));
    EXPECT_NE(err.message.find(b.words), std::string::npos) << err.message;
  }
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
    DecodeError err;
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
  // Malformed encodings are found when the codec checks the name whole; values the record
  // cannot hold when the attribute's type is read.
  const std::string kNotDer = Codec("issuer", ASN1STAT_BAD_ENCODING);
  const std::string kTooLarge = Codec("attribute type", ASN1STAT_BAD_VALUE);
  std::string kArcs128 = "0.1";
  for (int i = 0; i < 126; ++i) kArcs128 += ".1";
  struct Case {
    Bytes contents;
    const char* text;     // null: refused
    std::string message;  // when refused
  } cases[] = {
      {B({0x55, 0x04, 0x03}), "2.5.4.3", ""},
      {B({0x00}), "0.0", ""},
      {B({0x27}), "0.39", ""},
      {B({0x28}), "1.0", ""},
      {B({0x88, 0x37}), "2.999", ""},
      {B({0x2a, 0x8f, 0xff, 0xff, 0xff, 0x7f}), "1.2.4294967295", ""},
      {Bytes(127, 0x01), kArcs128.c_str(), ""},
      {B({0x2a, 0x90, 0x80, 0x80, 0x80, 0x00}), nullptr, kTooLarge},  // 2^32
      {Bytes(128, 0x01), nullptr, kTooLarge},                          // 129 arcs
      {B({0x2a, 0x86}), nullptr, kNotDer},                             // ends inside an arc
      {B({0x2a, 0x80, 0x01}), nullptr, kNotDer},                       // leading zero digit
      {Bytes(), nullptr, kNotDer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents));
    CertParts parts;
    parts.issuer = NameOf({Attribute(c.contents, T(0x13, S("x")))});
    const Bytes der = parts.Build();
    CertificateInfo info;
    DecodeError err;
    ASSERT_EQ(Decode(der, &info, &err), c.text != nullptr) << err.message;
    if (c.text) {
      ASSERT_EQ(info.issuer.size(), 1u);
      EXPECT_EQ(info.issuer[0].oid, c.text);
    } else {  // at the OBJECT IDENTIFIER or inside it
      EXPECT_EQ(err.message, c.message);
      const size_t oidAt = static_cast<size_t>(
          std::search(der.begin(), der.end(), parts.issuer.begin(), parts.issuer.end()) -
          der.begin() + (c.contents.size() > 120 ? 9 : 6));
      EXPECT_GE(err.offset, oidAt);
      EXPECT_LE(err.offset, oidAt + 2 + c.contents.size());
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
    DecodeError err;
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

TEST(CertificateModel, TimesGiveTheirTextAndSecondsAndOnlyTheirDerFormsAreTaken) {
  struct Case {
    uint8_t tag;
    const char* text;
    int status;  // of the codec's failure; 0: read
    long long epoch;
  } cases[] = {
      {0x17, "491231235959Z", 0, 2524607999},  // two-digit years 00..49: 2000s
      {0x17, "500101000000Z", 0, -631152000},  // 50..99: 1900s, before 1970
      {0x18, "19691231235929Z", 0, -31},       // a count that looks like a status
      {0x18, "20500101000000Z", 0, 2524608000},
      {0x18, "99991231235959Z", 0, 253402300799},
      {0x18, "20240101120000.5Z", 0, 1704110400},
      {0x18, "20240101120000.12345678901234567891Z", 0, 1704110400},
      // Forms other encodings allow, DER does not.
      {0x17, "2401011200Z", ASN1STAT_BAD_ENCODING, 0},  // without seconds
      {0x17, "240101120000+0100", ASN1STAT_BAD_ENCODING, 0},
      {0x18, "20240101120000-0500", ASN1STAT_BAD_ENCODING, 0},
      {0x18, "20240101120000", ASN1STAT_BAD_ENCODING, 0},  // local time: would depend on the zone
      {0x18, "202401011200Z", ASN1STAT_BAD_ENCODING, 0},
      {0x18, "20240101120000.50Z", ASN1STAT_BAD_ENCODING, 0},  // trailing zero in the fraction
      {0x18, "20240101120000,5Z", ASN1STAT_BAD_ENCODING, 0},
      // Texts that are no time of their type in any encoding.
      {0x17, "240101120000", ASN1STAT_BAD_VALUE, 0},  // UTCTime needs a zone
      {0x18, "20240101120000.Z", ASN1STAT_BAD_VALUE, 0},
      {0x17, "2401Z", ASN1STAT_BAD_VALUE, 0},
      {0x17, "24a101120000Z", ASN1STAT_BAD_VALUE, 0},
      {0x17, "Z", ASN1STAT_BAD_VALUE, 0},
      {0x17, "", ASN1STAT_BAD_VALUE, 0},
      {0x18, "202401011200000000000000000000000Z", ASN1STAT_BAD_VALUE, 0},
      {0x17, "240230000000Z", ASN1STAT_BAD_VALUE, 0},  // 30 February
      {0x18, "20240101120000.123456789012345678901Z", ASN1STAT_BAD_VALUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CertParts parts;
    parts.validity = T(0x30, Cat({T(c.tag, S(c.text)), T(0x17, S("340101000000Z"))}));
    const Bytes der = parts.Build();
    CertificateInfo info;
    DecodeError err;
    ASSERT_EQ(Decode(der, &info, &err), c.status == 0) << err.message;
    if (c.status == 0) {
      EXPECT_EQ(info.notBefore, c.text);
      EXPECT_EQ(info.notBeforeEpoch, c.epoch);
    } else {  // at the time element
      EXPECT_EQ(err.message, Codec("notBefore", c.status));
      EXPECT_EQ(err.offset, static_cast<size_t>(std::search(der.begin(), der.end(),
                                                            parts.validity.begin(),
                                                            parts.validity.end()) -
                                                der.begin() + 2));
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
    DecodeError err;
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
    std::string message;
  } cases[] = {
      {"not a sequence",
       [&] {
         Bytes b = good.Build();
         b[0] = 0x31;
         return b;
       }(),
       Codec("certificate", ASN1STAT_BAD_TAG)},
      {"element after the signature",
       [&] {
         CertParts p;
         p.trailing = T(0x05, Bytes());
         return p.Build();
       }(),
       "certificate: more after its last component"},
      {"serial not an INTEGER",
       [&] {
         CertParts p;
         p.serial = T(0x04, B({1}));
         return p.Build();
       }(),
       Codec("serial number", ASN1STAT_BAD_TAG)},
      {"no validity",
       [&] {
         CertParts p;
         p.validity.clear();
         return p.Build();
       }(),
       Codec("notBefore", ASN1STAT_BAD_TAG)},  // the subject stands where the validity is
      {"one time only",
       [&] {
         CertParts p;
         p.validity = T(0x30, T(0x17, S("240101000000Z")));
         return p.Build();
       }(),
       Codec("notAfter", ASN1STAT_END_OF_INPUT)},
      {"no key",
       [&] {
         CertParts p;
         p.spki.clear();
         p.extensions.clear();
         return p.Build();
       }(),
       Codec("subjectPublicKeyInfo", ASN1STAT_END_OF_INPUT)},
      {"attribute without a value",
       [&] {
         CertParts p;
         p.issuer = NameOf({T(0x30, T(0x06, kCnOid))});
         return p.Build();
       }(),
       Codec("attribute value", ASN1STAT_END_OF_INPUT)},
      {"attribute with two values",
       [&] {
         CertParts p;
         p.issuer = NameOf({T(0x30, Cat({T(0x06, kCnOid), T(0x13, S("a")), T(0x13, S("b"))}))});
         return p.Build();
       }(),
       "attribute: more after its last component"},
      {"extension overruns",
       [&] {
         CertParts p;
         p.extensions = B({0xa3, 0x05, 0x30, 0x00});
         return p.Build();
       }(),
       Codec("tbsCertificate", ASN1STAT_BAD_LENGTH)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CertificateInfo info;
    DecodeError err;
    EXPECT_FALSE(Decode(c.der, &info, &err));
    EXPECT_EQ(err.message, c.message);
    EXPECT_LT(err.offset, c.der.size());
  }
  // A refused certificate leaves the decoder fit for the next one.
  CertificateInfo info;
  DecodeError err;
  EXPECT_TRUE(Decode(good.Build(), &info, &err)) << err.message;
}

TEST(CertificateModel, LengthsTagsAndTheOrderOfSetsAreDer) {
  const Bytes cn = Attribute(kCnOid, T(0x0c, S("a")));
  const Bytes org = Attribute(kOrgOid, T(0x0c, S("b")));
  const Bytes rdn = T(0x31, cn);  // 31 0a 30 08 ...
  struct Case {
    const char* name;
    Bytes subject;
    std::string message;  // empty: read
    size_t at;            // of the fault, from the subject's first byte
  } cases[] = {
      {"long form where it is needed",
       NameOf({Attribute(kCnOid, T(0x0c, S(std::string(130, 'a'))))}), "", 0},
      {"long form of a short length", Cat({B({0x30, 0x81, 0x0c}), rdn}),
       Codec("subject", ASN1STAT_BAD_ENCODING), 1},
      {"length of four bytes", Cat({B({0x30, 0x84, 0, 0, 0, 0x0c}), rdn}),
       Codec("subject", ASN1STAT_BAD_ENCODING), 1},
      {"length with a leading zero byte", Cat({B({0x30, 0x82, 0, 0x0c}), rdn}),
       Codec("subject", ASN1STAT_BAD_ENCODING), 1},
      {"indefinite length", Cat({B({0x30, 0x80}), rdn, B({0, 0})}),
       Codec("subject", ASN1STAT_BAD_ENCODING), 1},
      {"tag number below 31 in the long form", Cat({B({0x3f, 0x10, 0x0c}), rdn}),
       Codec("subject", ASN1STAT_BAD_TAG), 1},
      {"an element longer than the one around it",
       Cat({B({0x30, 0x04, 0x31, 0x0a}), Bytes(rdn.begin() + 2, rdn.begin() + 4)}),
       Codec("subject", ASN1STAT_BAD_LENGTH), 2},
      {"attributes of an RDN in DER order", NameOf({Cat({cn, org})}), "", 0},
      {"attributes of an RDN out of DER order", NameOf({Cat({org, cn})}),
       Codec("subject", ASN1STAT_BAD_ENCODING), 4 + org.size()},
      {"a constructed string", NameOf({Attribute(kCnOid, T(0x2c, T(0x0c, S("a"))))}),
       Codec("subject", ASN1STAT_BAD_ENCODING), 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CertParts parts;
    parts.subject = c.subject;
    const Bytes der = parts.Build();
    CertificateInfo info;
    DecodeError err;
    ASSERT_EQ(Decode(der, &info, &err), c.message.empty()) << err.message;
    if (!c.message.empty()) {
      EXPECT_EQ(err.message, c.message);
      const size_t subjectAt =
          std::search(der.begin(), der.end(), parts.subject.begin(), parts.subject.end()) -
          der.begin();
      EXPECT_EQ(err.offset, subjectAt + c.at);
    }
  }
  // A certificate cut short, and one whose outer length counts past the input.
  const Bytes whole = CertParts().Build();
  struct Cut {
    Bytes der;
    std::string message;
    size_t at;
  } cuts[] = {
      {Bytes(whole.begin(), whole.begin() + whole.size() / 2),
       Codec("certificate", ASN1STAT_END_OF_INPUT), 0},
      {Bytes(whole.begin(), whole.begin() + 1),
       Codec("certificate", ASN1STAT_END_OF_INPUT), 0},
      {Bytes(), Codec("certificate", ASN1STAT_END_OF_INPUT), 0},
  };
  for (const Cut& c : cuts) {
    CertificateInfo info;
    DecodeError err;
    size_t end = 0;
    EXPECT_FALSE(Decoder().Decode(c.der.data(), c.der.size(), 0, &end, &info, &err));
    EXPECT_EQ(err.message, c.message);
    EXPECT_EQ(err.offset, c.at);
  }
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
      "-----BEGIN CERTIFICATE-----\nAQID\n-----END X509 CERTIFICATE-----\n"
      "-----BEGIN CERTIFICATE-----\nAQID\n";
  const Bytes data = S(text);
  ASSERT_TRUE(HasPemBlock(data.data(), data.size()));
  const std::vector<PemBlock> blocks = ReadPemBlocks(data.data(), data.size());
  ASSERT_EQ(blocks.size(), 8u);
  EXPECT_TRUE(blocks[0].ok);
  EXPECT_EQ(blocks[0].der, B({1, 2, 3, 4}));
  EXPECT_FALSE(blocks[1].certificate);  // listed, not decoded
  EXPECT_EQ(blocks[1].label, "PRIVATE KEY");
  EXPECT_FALSE(blocks[1].ok);
  EXPECT_TRUE(blocks[1].error.empty());
  EXPECT_TRUE(blocks[3].ok);  // one "=" where two belong is still whole bytes
  EXPECT_EQ(blocks[3].der, B({1, 2, 3, 4}));
  struct Bad {
    size_t block;
    std::string at;  // the text the offset must point to
    const char* words;
  } bad[] = {{2, "*D", "invalid base64"},
             {4, "D\n-----END", "after its \"=\""},
             {5, "B\n-----END", "inside a byte"},
             {6, "-----END X509", "another label"},
             {7, "-----BEGIN CERTIFICATE-----\nAQID\n", "no END"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.block);
    const PemBlock& p = blocks[b.block];
    EXPECT_TRUE(p.certificate);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(b.words), std::string::npos) << p.error;
    EXPECT_EQ(text.compare(p.errorOffset, b.at.size(), b.at), 0) << p.errorOffset;
  }
  const Bytes der = B({0x30, 0x00});
  EXPECT_FALSE(HasPemBlock(der.data(), der.size()));
}

TEST(PemInput, MarkersCountOnlyAtTheStartOfALineAndWithTheirLabel) {
  struct Case {
    std::string text;
    std::vector<std::string> labels;  // of the blocks found
  } cases[] = {
      {"x-----BEGIN CERTIFICATE-----\nAQID\n-----END CERTIFICATE-----\n", {}},
      {" -----BEGIN CERTIFICATE-----\nAQID\n-----END CERTIFICATE-----\n", {}},
      {"-----BEGIN CERTIFICATE----\nAQID\n-----END CERTIFICATE-----\n", {}},
      {"-----BEGIN CERTIFICATE-----  \r\nAQID\n-----END CERTIFICATE-----", {"CERTIFICATE"}},
      {"a\n-----BEGIN TRUSTED CERTIFICATE-----\nAQID\n-----END TRUSTED CERTIFICATE-----\n"
       "-----BEGIN X509 CERTIFICATE-----\nAQID\n-----END X509 CERTIFICATE-----\n"
       "-----BEGIN X509 CRL-----\nAQID\n-----END X509 CRL-----\n",
       {"TRUSTED CERTIFICATE", "X509 CERTIFICATE", "X509 CRL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Bytes data = S(c.text);
    EXPECT_EQ(HasPemBlock(data.data(), data.size()), !c.labels.empty());
    std::vector<std::string> labels;
    for (const PemBlock& b : ReadPemBlocks(data.data(), data.size())) {
      labels.push_back(b.label);
      if (b.certificate) {
        EXPECT_TRUE(b.ok) << b.error;
        EXPECT_EQ(b.der, B({1, 2, 3}));
      }
    }
    EXPECT_EQ(labels, c.labels);
  }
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
  c.signature = "1.2.840.113549.1.1.11";
  c.issuer = {{"2.5.4.3", "A\nB"}, {"2.5.4.10", "\"O\""}, {"1.2.3.4", "x", true}};
  c.notBefore = "500101000000Z";
  c.notBeforeEpoch = -631152000;
  c.notAfter = "20500101000000Z";
  c.notAfterEpoch = 2524608000;
  c.keyBits = 24;
  c.keyOnes = 9;
  c.version = 3;
  c.key.algorithm = "1.2.840.10045.2.1";
  c.key.curve = "1.2.840.10045.3.1.7";
  c.key.size = 256;
  Extension bc;
  bc.oid = "2.5.29.19";
  bc.critical = true;
  bc.decoded = true;
  bc.ca = true;
  bc.pathLen = 0;
  Extension ku;
  ku.oid = "2.5.29.15";
  ku.decoded = true;
  ku.keyUsage = 0x61;  // digitalSignature, keyCertSign, cRLSign
  ku.keyUsageBits = 7;
  Extension san;
  san.oid = "2.5.29.17";
  san.decoded = true;
  GeneralName dir;
  dir.kind = GeneralName::kDirectory;
  dir.directory = {{"2.5.4.6", "DE"}, {"2.5.4.10", "A"}, {"2.5.4.3", "b", true}};
  san.altNames = {{GeneralName::kDns, "a.example", {}}, {GeneralName::kIp, "192.0.2.1", {}},
                  {GeneralName::kEmail, "x\xe2\x80\xaey", {}}, dir};
  Extension bad;
  bad.oid = "2.5.29.15";
  Extension other;
  other.oid = "1.2.3";
  other.critical = true;
  c.extensions = {bc, ku, san, bad, other};
  std::string text, json;
  AppendText("dir\\f.pem", 2, c, &text);
  AppendJson("dir\\f.pem", c, &json);
  EXPECT_EQ(text,
            "dir\\\\f.pem #2\n"
            "  version     3\n"
            "  serial      -5\n"
            "  signature   sha256WithRSAEncryption (1.2.840.113549.1.1.11)\n"
            "  issuer      CN (2.5.4.3)=A\\x0aB\n"
            "              O (2.5.4.10)=\"O\" + 1.2.3.4=x\n"
            "  subject     \n"
            "  not before  1950-01-01T00:00:00Z (500101000000Z)\n"
            "  not after   2050-01-01T00:00:00Z (20500101000000Z)\n"
            "  key         id-ecPublicKey (1.2.840.10045.2.1), 256 bit, curve prime256v1 "
            "(1.2.840.10045.3.1.7)\n"
            "  extensions  basicConstraints (2.5.29.19), critical: CA:TRUE, pathlen:0\n"
            "              keyUsage (2.5.29.15): Digital Signature, Certificate Sign, CRL Sign\n"
            "              subjectAltName (2.5.29.17): DNS:a.example, IP Address:192.0.2.1, "
            "email:x\\u202ey, DirName:C (2.5.4.6)=DE, O (2.5.4.10)=A + CN (2.5.4.3)=b\n"
            "              keyUsage (2.5.29.15): (value not decodable)\n"
            "              1.2.3, critical\n\n");
  EXPECT_EQ(json,
            "{\"file\":\"dir\\\\f.pem\",\"serial\":\"-5\",\"signature\":\"1.2.840.113549.1.1.11\","
            "\"issuer\":[[\"2.5.4.3\",\"A\\u000aB\"],[\"2.5.4.10\",\"\\\"O\\\"\"],"
            "[\"1.2.3.4\",\"x\"]],\"subject\":[],"
            "\"not_before\":\"500101000000Z\",\"not_after\":\"20500101000000Z\","
            "\"not_before_epoch\":-631152000,\"not_after_epoch\":2524608000,"
            "\"key_bits\":24,\"key_ones\":9,\"version\":3,\"key_algorithm\":\"1.2.840.10045.2.1\","
            "\"key_size\":256,\"extensions\":[[\"2.5.29.19\",true],[\"2.5.29.15\",false],"
            "[\"2.5.29.17\",false],[\"2.5.29.15\",false],[\"1.2.3\",true]]}\n");

  c.key = KeyInfo();
  c.key.algorithm = "1.2.3.4";
  c.extensions.clear();
  json.clear();
  text.clear();
  AppendJson("f", c, &json);
  AppendText("f", 1, c, &text);
  EXPECT_NE(json.find(",\"key_algorithm\":\"1.2.3.4\",\"key_size\":null,\"extensions\":[]}"),
            std::string::npos)
      << json;
  EXPECT_NE(text.find("  key         1.2.3.4, size unknown\n\n"), std::string::npos) << text;
}

TEST(Output, NothingFromACertificateOrFileNameCanDriveTheTerminal) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain caf\xc3\xa9 \xe4\xb8\xad", "plain caf\xc3\xa9 \xe4\xb8\xad"},
      {"a\\b", "a\\\\b"},
      {std::string("\0\x1b[31m\n\r\t\x7f", 10), "\\x00\\x1b[31m\\x0a\\x0d\\x09\\x7f"},
      {"\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f\xc2\xa0", "\\u0080\\u0085\\u009b\\u009f\xc2\xa0"},
      {"\xe2\x80\xaa\xe2\x80\xae\xe2\x80\xa9\xe2\x81\xa6\xe2\x81\xa9\xe2\x81\xaa",
       "\\u202a\\u202e\xe2\x80\xa9\\u2066\\u2069\xe2\x81\xaa"},
      {"bad\xff\xc0\x80\xed\xa0\x80", "bad\\xff\\xc0\\x80\\xed\\xa0\\x80"},
      {"cut\xe2\x80", "cut\\xe2\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escaped(c.in), c.out);
  }
}

TEST(Output, IsoTimesOfEpochSeconds) {
  struct Case {
    long long epoch;
    const char* iso;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {-631152000, "1950-01-01T00:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {4107542400, "2100-03-01T00:00:00Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
      {-62167219200, "0000-01-01T00:00:00Z"},
      {1704110400, "2024-01-01T12:00:00Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsoTime(c.epoch), c.iso) << c.epoch;
  }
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
  EXPECT_NE(errors.find(" of its DER: " + Codec("subjectPublicKey", ASN1STAT_BAD_ENCODING) + "\n"),
            std::string::npos)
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
  EXPECT_NE(out.find("c.der #1\n  version     3\n  serial      1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("c.der #2\n  version     3\n  serial      2\n"), std::string::npos) << out;
  EXPECT_EQ(errors, "c.der: certificate 3: byte " + std::to_string(data.size() - 2) +
                        " of the file: " + Codec("certificate", ASN1STAT_END_OF_INPUT) + "\n");
}

TEST(ProcessFile, AFileThatDecodesAsDerIsDerWhateverTextItHolds) {
  // The certificate's only extension holds the PEM text of another certificate, on lines of
  // its own.
  CertParts inner;
  inner.serial = T(0x02, B({0x77}));
  CertParts outer;
  outer.extensions =
      T(0xa3, T(0x30, Ext(B({0x2a, 0x03}), false, S("\n" + Pem(inner.Build())))));
  const Bytes der = outer.Build();
  std::string out, errors;
  FileResult r = ProcessFile("x.der", der.data(), der.size(), Options(), Decoder(), &out, &errors);
  EXPECT_EQ(r.decoded, 1u);
  EXPECT_EQ(r.failed, 0u);
  EXPECT_EQ(errors, "");
  EXPECT_NE(out.find("  serial      1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("119"), std::string::npos) << out;

  // Broken DER with a PEM block inside is still not PEM when the block is not at a line start.
  const std::string withText = "x" + Pem(inner.Build());
  Bytes noLine = Cat({B({0x30, 0x03}), S(withText)});
  out.clear();
  errors.clear();
  r = ProcessFile("y.der", noLine.data(), noLine.size(), Options(), Decoder(), &out, &errors);
  EXPECT_EQ(r.decoded, 0u);
  EXPECT_EQ(r.failed, 1u);
  EXPECT_EQ(out, "");
  EXPECT_NE(errors.find("y.der: certificate 1: byte "), std::string::npos) << errors;
}

TEST(ProcessFile, ReadsTheCertificateLabelsOpenSslReadsAndNotesTheOthers) {
  CertParts a, b, c;
  b.serial = T(0x02, B({2}));
  c.serial = T(0x02, B({3}));
  auto block = [](const std::string& label, const Bytes& der) {
    return "-----BEGIN " + label + "-----\n" + Base64(der) + "\n-----END " + label + "-----\n";
  };
  // TRUSTED CERTIFICATE: the certificate, then its trust settings (here an empty SEQUENCE).
  const std::string text = block("X509 CRL", B({0x30, 0x00})) +
                           block("X509 CERTIFICATE", a.Build()) +
                           block("TRUSTED CERTIFICATE", Cat({b.Build(), B({0x30, 0x00})})) +
                           block("PRIVATE KEY", B({1, 2, 3})) + block("CERTIFICATE", c.Build());
  const Bytes data = S(text);
  Options options;
  options.json = true;
  std::string out, errors;
  const FileResult r =
      ProcessFile("m.pem", data.data(), data.size(), options, Decoder(), &out, &errors);
  EXPECT_EQ(r.decoded, 3u);
  EXPECT_EQ(r.failed, 0u);
  EXPECT_EQ(r.notes, 2u);
  EXPECT_NE(out.find("\"serial\":\"1\""), std::string::npos);
  EXPECT_NE(out.find("\"serial\":\"2\""), std::string::npos);
  EXPECT_NE(out.find("\"serial\":\"3\""), std::string::npos);
  EXPECT_EQ(errors, "m.pem: byte 0 of the file: skipped a PEM block of type \"X509 CRL\"\n"
                    "m.pem: byte " + std::to_string(text.find("-----BEGIN PRIVATE")) +
                        " of the file: skipped a PEM block of type \"PRIVATE KEY\"\n");

  // Trust settings after the certificate are for TRUSTED CERTIFICATE blocks only.
  const Bytes extra = S(block("CERTIFICATE", Cat({a.Build(), B({0x30, 0x00})})));
  out.clear();
  errors.clear();
  EXPECT_EQ(ProcessFile("e.pem", extra.data(), extra.size(), options, Decoder(), &out, &errors)
                .failed,
            1u);
  EXPECT_NE(errors.find("bytes after the end of the certificate"), std::string::npos);

  // Only blocks of other labels: nothing read, which fails.
  const Bytes keyOnly = S(block("PRIVATE KEY", B({1, 2, 3})));
  out.clear();
  errors.clear();
  const FileResult k =
      ProcessFile("k.pem", keyOnly.data(), keyOnly.size(), options, Decoder(), &out, &errors);
  EXPECT_EQ(k.failed, 1u);
  EXPECT_EQ(errors,
            "k.pem: byte 0 of the file: skipped a PEM block of type \"PRIVATE KEY\"\n"
            "k.pem: certificate 1: byte 0 of the file: no certificate block in the PEM file\n");
}

TEST(ProcessFile, FileNamesAndTextsInMessagesAreEscaped) {
  const std::string name = "a\nb\x1b[2J\xe2\x80\xae.der\\";
  const Bytes data = B({0x31, 0x00});
  std::string out, errors;
  ProcessFile(name, data.data(), data.size(), Options(), Decoder(), &out, &errors);
  EXPECT_EQ(errors,
            "a\\x0ab\\x1b[2J\\u202e.der\\\\: certificate 1: byte 0 of the file: " +
                Codec("certificate", ASN1STAT_BAD_TAG) + "\n");
  // A label is text of the file too.
  const Bytes pem = S("-----BEGIN \x1b]0;x\x07-----\nAA==\n-----END \x1b]0;x\x07-----\n");
  errors.clear();
  ProcessFile("p", pem.data(), pem.size(), Options(), Decoder(), &out, &errors);
  EXPECT_EQ(errors.substr(0, errors.find('\n') + 1),
            "p: byte 0 of the file: skipped a PEM block of type \"\\x1b]0;x\\x07\"\n");
  // And a text view heading.
  CertificateInfo cert;
  DecodeError err;
  ASSERT_TRUE(Decode(CertParts().Build(), &cert, &err));
  std::string text;
  AppendText(name, 1, cert, &text);
  EXPECT_EQ(text.substr(0, text.find('\n')), "a\\x0ab\\x1b[2J\\u202e.der\\\\ #1");
}

TEST(Summary, CountsExpiriesAndAlgorithms) {
  auto make = [](int serial, const char* notAfter, const Bytes& alg, const Bytes& subject) {
    CertParts p;
    p.serial = T(0x02, B({serial}));
    p.validity = T(0x30, Cat({T(0x17, S("240101000000Z")), T(0x17, S(notAfter))}));
    p.outerAlg = T(0x30, T(0x06, alg));
    p.subject = subject;
    return p.Build();
  };
  const Bytes ecdsa = B({0x2a, 0x86, 0x48, 0xce, 0x3d, 0x04, 0x03, 0x02});
  const Bytes noCn = NameOf({Attribute(kOrgOid, T(0x0c, S("Org"))),
                             Attribute(B({0x55, 0x04, 0x06}), T(0x13, S("DE")))});
  const Bytes data =
      Cat({make(1, "300101000000Z", kSha256Rsa, CertParts().subject),
           make(2, "280101000000Z", ecdsa, noCn),
           make(3, "400101000000Z", kSha256Rsa, NameOf({Attribute(kCnOid, T(0x0c, S("L\x1b")))})),
           make(4, "280101000000Z", B({0x2a, 0x03}), CertParts().subject)});
  Summary summary;
  Options options;
  options.summary = &summary;
  std::string out, errors;
  const FileResult r =
      ProcessFile("s.der", data.data(), data.size(), options, Decoder(), &out, &errors);
  EXPECT_EQ(r.decoded, 4u);
  EXPECT_EQ(out, "");
  summary.Append({"s.der"}, 1, &out);
  std::string first;
  CertificateInfo cert;
  DecodeError err;
  const Bytes one = make(1, "300101000000Z", kSha256Rsa, CertParts().subject);
  ASSERT_TRUE(Decode(one, &cert, &err));
  AppendText("s.der", 1, cert, &first);
  first.pop_back();
  EXPECT_EQ(out,
            "4 certificates in s.der (1 not read)\n"
            "earliest expiry: 2028-01-01 00:00:00 UTC  280101000000Z (Org/DE)\n"
            "latest expiry:   2040-01-01 00:00:00 UTC  400101000000Z (L\\x1b)\n"
            "signature algorithms:\n"
            "     2  1.2.840.113549.1.1.11 sha256WithRSAEncryption\n"
            "     1  1.2.3\n"
            "     1  1.2.840.10045.4.3.2 ecdsa-with-SHA256\n"
            "the first certificate in full:\n" + first);
  out.clear();
  Summary().Append({"a", "b"}, 2, &out);
  EXPECT_EQ(out, "no certificate read from 2 files\n");
}

}  // namespace
}  // namespace certinfo
