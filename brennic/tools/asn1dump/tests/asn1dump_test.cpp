// The tool's layers apart (element text, PEM input) and whole files through the codec: listings,
// refusals, re-encodings. Inputs are built here byte by byte, so each case shows its one form.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "dump_run.h"
#include "element_text.h"
#include "pem_reader.h"

namespace asn1dump {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}
Bytes S(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

ASN1Element Element(int cls, uint32_t tag, bool cons, size_t offset, uint32_t hl, size_t len,
                    bool indefinite = false) {
  ASN1Element el{};
  el.offset = offset;
  el.headerLength = hl;
  el.tagClass = static_cast<uint8_t>(cls);
  el.tagNumber = tag;
  el.constructed = cons;
  el.indefinite = indefinite;
  el.length = len;
  return el;
}

std::string Line(const ASN1Element& el, uint32_t depth, const Bytes& contents,
                 bool indent = false) {
  std::string out;
  AppendElementLine(el, depth, contents.data(), indent, &out);
  return out;
}

TEST(ElementLine, ColumnsAsTheCommonDumpFormat) {
  EXPECT_EQ(Line(Element(0, 16, true, 0, 4, 451), 0, {}),
            "    0:d=0  hl=4 l= 451 cons: SEQUENCE          \n");
  EXPECT_EQ(Line(Element(0, 16, true, 4, 4, 304), 1, {}, true),
            "    4:d=1  hl=4 l= 304 cons:  SEQUENCE          \n");
  EXPECT_EQ(Line(Element(0, 16, true, 0, 2, 0, true), 0, {}),
            "    0:d=0  hl=2 l=inf  cons: SEQUENCE          \n");
  EXPECT_EQ(Line(Element(0, 0, false, 81, 2, 0), 2, {}),
            "   81:d=2  hl=2 l=   0 prim: EOC               \n");
  EXPECT_EQ(Line(Element(2, 0, true, 8, 2, 3), 2, {}),
            "    8:d=2  hl=2 l=   3 cons: cont [ 0 ]        \n");
  EXPECT_EQ(Line(Element(3, 33, false, 72, 3, 1), 1, B({0})),
            "   72:d=1  hl=3 l=   1 prim: priv [ 33 ]       \n");
  EXPECT_EQ(Line(Element(1, 32, false, 69, 3, 0), 1, {}),
            "   69:d=1  hl=3 l=   0 prim: appl [ 32 ]       \n");
  EXPECT_EQ(Line(Element(0, 123456, false, 123456, 4, 123456), 12, {}),
            "123456:d=12 hl=4 l=123456 prim: <ASN1 123456>     \n");
}

TEST(ElementLine, PrimitiveValues) {
  struct Case {
    uint32_t tag;
    Bytes contents;
    const char* value;  // what follows the padded tag name
  } cases[] = {
      {1, B({0x01}), ":1"},
      {1, B({0xff}), ":255"},
      {1, B({0x00, 0xff}), ":BAD BOOLEAN:0:[00FF]"},
      {1, B({}), ":BAD BOOLEAN:[]"},
      {2, B({0x00}), ":00"},
      {2, B({0x00, 0x80}), ":80"},
      {2, B({0x80}), ":-80"},
      {2, B({0xff}), ":-01"},
      {2, B({0xff, 0x00}), ":-0100"},
      {2, B({0x00, 0x01}), ":BAD INTEGER:[0001]"},
      {2, B({}), ":BAD INTEGER:[]"},
      {10, B({0x02}), ":02"},
      {10, B({0xff, 0x80}), ":BAD ENUMERATED:[FF80]"},
      {6, B({0x2a, 0x03, 0x04}), ":1.2.3.4"},
      {6, B({0x51}), ":2.1"},
      {6, B({0x80, 0x01}), ":BAD OBJECT:[8001]"},
      {6, B({0x2a, 0x83}), ":BAD OBJECT:[2A83]"},
      {6, B({0x2a, 0x81, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}),
       ":1.2.18446744073709551615"},
      {4, S("\tA"), ":\\tA"},
      {4, B({0x01, 0xff}), "[HEX DUMP]:01FF"},
      {4, B({}), ""},
      {19,
       S("a\x01"
         "b"),
       ":a\\x01b"},
      {12, S("caf\xc3\xa9 \\ \xc2\x85"), ":caf\xc3\xa9 \\\\ \\xC2\\x85"},
      {22, B({0xc3}), ":\\xC3"},
      {23, S("070818092853Z"), ":070818092853Z"},
      {5, B({}), ""},
      {3, B({0x00, 0xff}), ""},
      {30, B({0x04, 0x1f}), ""},
  };
  for (const Case& c : cases) {
    const std::string line = Line(Element(0, c.tag, false, 0, 2, c.contents.size()), 0, c.contents);
    const std::string name = TagName(0, c.tag);
    const std::string padded = name + std::string(name.size() < 18 ? 18 - name.size() : 0, ' ');
    EXPECT_EQ(line.substr(line.find(padded) + padded.size()), std::string(c.value) + "\n")
        << "tag " << c.tag << ": " << line;
  }
}

TEST(ElementText, LongObjectIdentifierArcs) {
  // 600 groups: beyond the decimal limit, the arc shows in hex (value - 80 for the first).
  Bytes oid(600, 0xff);
  oid.back() = 0x7f;
  std::string text;
  ASSERT_TRUE(DottedOid(oid.data(), oid.size(), &text));
  EXPECT_EQ(text.substr(0, 5), "2.0xF");
  EXPECT_EQ(text.size(), 4 + (600 * 7 + 3) / 4);
  EXPECT_EQ(text.substr(text.size() - 2), "AF");  // ...FFFF - 0x50
  Bytes big = B({0x2a, 0x8f});
  big.insert(big.end(), 20, 0xff);
  big.push_back(0x7f);
  text.clear();
  ASSERT_TRUE(DottedOid(big.data(), big.size(), &text));
  EXPECT_EQ(text, "1.2.2854495385411919762116571938898990272765493247");
}

TEST(ElementJson, ExactlyTheSevenKeys) {
  std::string out;
  AppendElementJson(Element(0, 16, true, 0, 4, 451), 0, &out);
  AppendElementJson(Element(2, 3, true, 271, 2, 0, true), 2, &out);
  AppendElementJson(Element(1, 200, false, 9, 3, 1), 1, &out);
  AppendElementJson(Element(3, 0, false, 9, 2, 1), 1, &out);
  EXPECT_EQ(out,
            "{\"offset\":0,\"depth\":0,\"header_length\":4,\"length\":451,\"class\":\"universal\","
            "\"constructed\":true,\"tag\":16}\n"
            "{\"offset\":271,\"depth\":2,\"header_length\":2,\"length\":null,\"class\":\"context\","
            "\"constructed\":true,\"tag\":3}\n"
            "{\"offset\":9,\"depth\":1,\"header_length\":3,\"length\":1,\"class\":\"application\","
            "\"constructed\":false,\"tag\":200}\n"
            "{\"offset\":9,\"depth\":1,\"header_length\":2,\"length\":1,\"class\":\"private\","
            "\"constructed\":false,\"tag\":0}\n");
}

TEST(PemReader, BlocksOfAnyTypeWithTheirOffsets) {
  const std::string file =
      "junk before\n"
      "-----BEGIN PRIVATE KEY-----\r\n"
      "MAMCAQA=\r\n"
      "-----END PRIVATE KEY-----\r\n"
      "between\n"
      "-----BEGIN RSA PRIVATE KEY-----\n"
      "Proc-Type: 4,ENCRYPTED\n"
      "DEK-Info: AES-128-CBC,00\n"
      "\n"
      "MAA=\n"
      "-----END RSA PRIVATE KEY-----\n";
  const Bytes data = S(file);
  ASSERT_TRUE(LooksLikePem(data.data(), data.size()));
  const std::vector<PemBlock> blocks = ReadPemBlocks(data.data(), data.size());
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].label, "PRIVATE KEY");
  EXPECT_EQ(blocks[0].fileOffset, 12u);
  EXPECT_TRUE(blocks[0].ok);
  EXPECT_EQ(blocks[0].der, B({0x30, 0x03, 0x02, 0x01, 0x00}));
  EXPECT_EQ(blocks[1].label, "RSA PRIVATE KEY");
  EXPECT_EQ(blocks[1].fileOffset, file.find("-----BEGIN RSA"));
  EXPECT_TRUE(blocks[1].ok) << blocks[1].error;
  EXPECT_EQ(blocks[1].der, B({0x30, 0x00}));
}

TEST(PemReader, BrokenBlocksFailAtTheOffendingByte) {
  struct Case {
    std::string file;
    size_t blocks;
    size_t failedBlock;
    std::string at;  // the text the error offset points at
    const char* error;
  } cases[] = {
      {"-----BEGIN X-----\nMA*A\n-----END X-----\n", 1, 0, "*A", "invalid base64 character"},
      {"-----BEGIN X-----\nMA=A\n-----END X-----\n", 1, 0, "A\n", "after its"},
      {"-----BEGIN X-----\nM=AA\n-----END X-----\n", 1, 0, "=AA", "misplaced"},
      {"-----BEGIN X-----\nMAA\n-----END X-----\n", 1, 0, "", ""},
      {"-----BEGIN X-----\nMAAAB\n-----END X-----\n", 1, 0, "B\n", "stops inside a byte"},
      {"-----BEGIN X-----\nMAA=\n", 1, 0, "-----BEGIN X", "no END line"},
      {"-----BEGIN X-----\nMAA=\n-----END Y-----\n", 1, 0, "-----END Y", "another label"},
      {"-----BEGIN X-----\nMAA=\n-----BEGIN Y-----\nMAA=\n-----END Y-----\n", 2, 0, "-----BEGIN Y",
       "BEGIN line inside"},
  };
  for (const Case& c : cases) {
    const Bytes data = S(c.file);
    const std::vector<PemBlock> blocks = ReadPemBlocks(data.data(), data.size());
    ASSERT_EQ(blocks.size(), c.blocks) << c.file;
    const PemBlock& b = blocks[c.failedBlock];
    if (c.at.empty()) {
      EXPECT_TRUE(b.ok) << c.file;  // "MAA" is two bytes without padding
      continue;
    }
    EXPECT_FALSE(b.ok) << c.file;
    EXPECT_EQ(c.file.compare(b.errorOffset, c.at.size(), c.at), 0) << c.file << b.errorOffset;
    EXPECT_NE(b.error.find(c.error), std::string::npos) << b.error;
  }
  const Bytes notPem = S("-----BEGIN X\n----- BEGIN Y-----\n");
  EXPECT_FALSE(LooksLikePem(notPem.data(), notPem.size()));
}

struct FileRun {
  FileResult result;
  std::string out, errors;
};

FileRun Process(const std::string& name, const Bytes& data, Options options,
                bool headings = false) {
  FileRun r;
  r.result = ProcessFile(name, data.data(), data.size(), options, headings, &r.out, &r.errors);
  return r;
}

Options Ber() {
  Options o;
  o.ber = true;
  return o;
}
Options Reencode(bool ber) {
  Options o;
  o.ber = ber;
  o.reencode = true;
  return o;
}

// SEQUENCE { INTEGER 5, [0] { NULL } }
const Bytes kDer = B({0x30, 0x07, 0x02, 0x01, 0x05, 0xa0, 0x02, 0x05, 0x00});
// The same with an indefinite outer length and a long-form inner one.
const Bytes kBer = B({0x30, 0x80, 0x02, 0x01, 0x05, 0xa0, 0x81, 0x02, 0x05, 0x00, 0x00, 0x00});

TEST(ProcessFile, ListsEveryElement) {
  const FileRun r = Process("f.der", kDer, Options());
  EXPECT_EQ(r.result.inputs, 1u);
  EXPECT_EQ(r.result.failed, 0u);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.out,
            "    0:d=0  hl=2 l=   7 cons: SEQUENCE          \n"
            "    2:d=1  hl=2 l=   1 prim: INTEGER           :05\n"
            "    5:d=1  hl=2 l=   2 cons: cont [ 0 ]        \n"
            "    7:d=2  hl=2 l=   0 prim: NULL              \n");
}

TEST(ProcessFile, BerOnlyWithBerAndEndOfContentsAsAnElement) {
  const FileRun refused = Process("f.ber", kBer, Options());
  EXPECT_EQ(refused.result.failed, 1u);
  EXPECT_EQ(refused.errors.rfind("f.ber: byte ", 0), 0u) << refused.errors;
  EXPECT_NE(refused.errors.find("read with --ber"), std::string::npos) << refused.errors;
  EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1);

  const FileRun read = Process("f.ber", kBer, Ber());
  EXPECT_EQ(read.result.failed, 0u) << read.errors;
  EXPECT_EQ(read.out,
            "    0:d=0  hl=2 l=inf  cons: SEQUENCE          \n"
            "    2:d=1  hl=2 l=   1 prim: INTEGER           :05\n"
            "    5:d=1  hl=3 l=   2 cons: cont [ 0 ]        \n"
            "    8:d=2  hl=2 l=   0 prim: NULL              \n"
            "   10:d=1  hl=2 l=   0 prim: EOC               \n");
}

TEST(ProcessFile, ReencodesAsDer) {
  const FileRun der = Process("f.der", kDer, Reencode(false));
  EXPECT_EQ(der.errors, "");
  EXPECT_EQ(der.out, Str(kDer));
  const FileRun ber = Process("f.ber", kBer, Reencode(true));
  EXPECT_EQ(ber.errors, "");
  EXPECT_EQ(ber.out, Str(kDer));
  const FileRun refused = Process("f.ber", kBer, Reencode(false));
  EXPECT_EQ(refused.result.failed, 1u);
  EXPECT_EQ(refused.out, "");
}

TEST(ProcessFile, RefusalsNameTheFileTheByteAndTheStatus) {
  struct Case {
    Bytes data;
    size_t offset;  // the element or octet where decoding stopped
  } cases[] = {
      {B({0x30, 0x05, 0x02, 0x01}), 0},              // contents past the input
      {B({0x30, 0x03, 0x02, 0x02, 0x00, 0x01}), 2},  // INTEGER past its SEQUENCE
      {B({0x30, 0x04, 0x02, 0x02, 0x00, 0x01}), 4},  // non-minimal INTEGER: its contents
      {B({0x30, 0x02, 0x1f, 0x05}), 3},              // tag 5 in the high-tag form
      {B({0x30, 0x02, 0x04, 0xff}), 3},              // reserved length octet
      {B({}), 0},                                    // nothing at all
  };
  for (const Case& c : cases) {
    for (bool ber : {false, true}) {
      const FileRun r = Process("bad\nname", c.data, ber ? Ber() : Options());
      EXPECT_EQ(r.result.failed, 1u);
      const std::string prefix = "bad\\nname: byte " + std::to_string(c.offset) + ": ";
      EXPECT_EQ(r.errors.rfind(prefix, 0), 0u) << r.errors;
      EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    }
  }
}

TEST(ProcessFile, PemBlocksAreInputsOfTheirOwn) {
  const std::string pem =
      "-----BEGIN A-----\nMAcCAQWgAgUA\n-----END A-----\n"  // kDer
      "-----BEGIN B-----\nMAQCAgAB\n-----END B-----\n"      // non-minimal INTEGER
      "-----BEGIN C-----\nBQA=\n-----END C-----\n";         // NULL
  const FileRun r = Process("f.pem", S(pem), Options());
  EXPECT_EQ(r.result.inputs, 3u);
  EXPECT_EQ(r.result.failed, 1u);
  EXPECT_NE(r.out.find("f.pem: A block at byte 0:\n    0:d=0  hl=2 l=   7 cons: SEQUENCE"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("f.pem: C block at byte 90:\n    0:d=0  hl=2 l=   0 prim: NULL"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.errors.rfind("f.pem: byte 4: ", 0), 0u) << r.errors;
  EXPECT_NE(r.errors.find("(in the DER of the PEM B block at byte 47)"), std::string::npos)
      << r.errors;

  // PEM text inside a DER OCTET STRING leaves the file DER.
  const std::string text = "-----BEGIN X-----\nMAA=\n-----END X-----\n";
  Bytes der = B({0x04, static_cast<int>(text.size())});
  der.insert(der.end(), text.begin(), text.end());
  const FileRun d = Process("f.der", der, Options());
  EXPECT_EQ(d.errors, "");
  EXPECT_EQ(d.out.rfind("    0:d=0  hl=2 l=  39 prim: OCTET STRING      :-----BEGIN X-----\\n", 0),
            0u)
      << d.out;

  Options json;
  json.json = true;
  const FileRun j = Process("f.pem", S(pem), json);
  EXPECT_EQ(j.out.find("block"), std::string::npos);
  EXPECT_EQ(std::count(j.out.begin(), j.out.end(), '\n'), 6);  // B's SEQUENCE came before its fault
}

}  // namespace
}  // namespace asn1dump
