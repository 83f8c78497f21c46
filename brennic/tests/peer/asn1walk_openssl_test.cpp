// The codec's element walk against OpenSSL's ASN1_get_object, walked the way `openssl asn1parse`
// walks (constructed elements entered, end-of-contents octets listed as elements), over the
// public corpora (Debian's cryptography test vectors and the CA bundle, DER files and PEM blocks)
// and over mutants of them. What the codec reads in BER mode, OpenSSL reads to the same elements
// (offsets, depths, header lengths, lengths, classes, forms, tags); what the codec refuses, it
// has listed only elements OpenSSL lists too, in the same order; what it reads in DER mode it
// reads the same in BER mode.
#include <brennic/brennic.h>
#include <gtest/gtest.h>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/codec_tree.h"

namespace {

using Bytes = std::vector<uint8_t>;
// offset, depth, header length, length (-1: indefinite), class, constructed, tag
using Row = std::tuple<long, int, long, long, int, int, long>;

constexpr int kMaxDepth = 128;  // asn1parse's own limit

// One level as asn1parse walks it. Returns 0 on a failure, 2 after end-of-contents octets, else 1.
int OpenSslLevel(const unsigned char** pp, long length, long offset, int depth,
                 std::vector<Row>* rows) {
  const unsigned char* p = *pp;
  const unsigned char* const tot = p + length;
  if (depth > kMaxDepth) return 0;
  while (p < tot) {
    const unsigned char* op = p;
    long len = 0;
    int tag = 0, xclass = 0;
    const int j = ASN1_get_object(&p, &len, &tag, &xclass, length);
    if (j & 0x80) return 0;
    const long hl = static_cast<long>(p - op);
    length -= hl;
    const bool indefinite = j == 0x21;
    rows->emplace_back(offset + static_cast<long>(op - *pp), depth, hl, indefinite ? -1 : len,
                       xclass >> 6, (j & V_ASN1_CONSTRUCTED) ? 1 : 0, tag);
    if (j & V_ASN1_CONSTRUCTED) {
      if (len > length) return 0;
      const unsigned char* sp = p;
      if (indefinite && len == 0) {
        for (;;) {
          const int r = OpenSslLevel(&p, static_cast<long>(tot - p),
                                     offset + static_cast<long>(p - *pp), depth + 1, rows);
          if (r == 0) return 0;
          if (r == 2 || p >= tot) {
            len = static_cast<long>(p - sp);
            break;
          }
        }
      } else {
        const unsigned char* ep = p + len;
        long left = len;
        while (p < ep) {
          sp = p;
          const int r =
              OpenSslLevel(&p, left, offset + static_cast<long>(p - *pp), depth + 1, rows);
          if (r == 0) return 0;
          left -= static_cast<long>(p - sp);
        }
      }
    } else {
      p += len;
      if (tag == V_ASN1_EOC && xclass == 0) {
        *pp = p;
        return 2;
      }
    }
    length -= len;
  }
  *pp = p;
  return 1;
}

struct OpenSslWalk {
  bool ok;
  std::vector<Row> rows;
};

OpenSslWalk WalkWithOpenSsl(const Bytes& in) {
  OpenSslWalk w;
  const unsigned char* p = in.data();
  // As ASN1_parse_dump: end-of-contents octets at the top level end the listing.
  w.ok = in.empty() || OpenSslLevel(&p, static_cast<long>(in.size()), 0, 0, &w.rows) != 0;
  return w;
}

std::vector<Row> Rows(const codec_tree::Walk& w) {
  std::vector<Row> rows;
  for (const codec_tree::Visited& v : w.elements) {
    const ASN1Element& e = v.element;
    rows.emplace_back(static_cast<long>(e.offset), static_cast<int>(v.depth),
                      static_cast<long>(e.headerLength),
                      e.indefinite ? -1 : static_cast<long>(e.length), e.tagClass,
                      e.constructed ? 1 : 0, static_cast<long>(e.tagNumber));
  }
  return rows;
}

std::string Show(const std::vector<Row>& rows, size_t at) {
  if (at >= rows.size()) return "(none)";
  const Row& r = rows[at];
  return "offset " + std::to_string(std::get<0>(r)) + " depth " + std::to_string(std::get<1>(r)) +
         " hl " + std::to_string(std::get<2>(r)) + " l " + std::to_string(std::get<3>(r)) +
         " class " + std::to_string(std::get<4>(r)) + " cons " + std::to_string(std::get<5>(r)) +
         " tag " + std::to_string(std::get<6>(r));
}

// Empty when the codec and OpenSSL agree on the input, else what differs; *read: whether the
// codec read it whole in BER mode.
std::string Disagreement(const Bytes& in, bool* read) {
  const codec_tree::Walk ber = codec_tree::WalkAll(in.data(), in.size(), ASN1_BER, kMaxDepth);
  *read = ber.status == 0;
  const codec_tree::Walk der = codec_tree::WalkAll(in.data(), in.size(), ASN1_DER, kMaxDepth);
  const OpenSslWalk theirs = WalkWithOpenSsl(in);
  const std::vector<Row> ours = Rows(ber);
  if (der.status == 0 && (ber.status != 0 || Rows(der) != ours))
    return "read in DER mode, not the same in BER mode";
  if (ber.status == 0 && !theirs.ok) return "read by the codec, refused by OpenSSL";
  if (ber.status == 0 ? ours != theirs.rows
                      : ours.size() > theirs.rows.size() ||
                            !std::equal(ours.begin(), ours.end(), theirs.rows.begin())) {
    size_t at = 0;
    while (at < ours.size() && at < theirs.rows.size() && ours[at] == theirs.rows[at]) ++at;
    return "element " + std::to_string(at) + ": codec " + Show(ours, at) + ", OpenSSL " +
           Show(theirs.rows, at);
  }
  return "";
}

// The corpora's inputs: binary files that start as a SEQUENCE, and the blocks of PEM files.
std::vector<std::pair<std::string, Bytes>> CorpusInputs() {
  std::vector<std::pair<std::string, Bytes>> inputs;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  const std::filesystem::path vectors = "/usr/lib/python3/dist-packages/cryptography_vectors";
  for (auto it = std::filesystem::recursive_directory_iterator(vectors, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() != ".py") files.push_back(it->path());
  }
  for (const auto& e : std::filesystem::directory_iterator("/etc/ssl/certs", ec))
    if (e.path().extension() == ".pem") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    Bytes data(static_cast<size_t>(std::max<std::streamoff>(0, f.tellg())));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    static const std::string kBegin = "-----BEGIN ";
    if (std::search(data.begin(), data.end(), kBegin.begin(), kBegin.end()) != data.end()) {
      BIO* bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
      char *name = nullptr, *header = nullptr;
      unsigned char* der = nullptr;
      long len = 0;
      int block = 0;
      while (PEM_read_bio(bio, &name, &header, &der, &len) == 1) {
        inputs.emplace_back(path.string() + " block " + std::to_string(block++),
                            Bytes(der, der + len));
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(der);
      }
      BIO_free(bio);
    } else if (!data.empty() && data[0] == 0x30) {
      inputs.emplace_back(path.string(), std::move(data));
    }
  }
  return inputs;
}

const std::vector<std::pair<std::string, Bytes>>& Corpus() {
  static const std::vector<std::pair<std::string, Bytes>> inputs = CorpusInputs();
  return inputs;
}

// The header forms one by one, read by both or refused by the codec where OpenSSL is lenient
// (end-of-contents in a definite length, a missing end-of-contents at the end of the input, a
// high tag number below 31 or with a leading 80 octet).
TEST(CodecWalkVersusOpenSsl, AgreesOnTheHeaderForms) {
  struct Case {
    const char* what;
    Bytes in;
    bool read;  // by the codec in BER mode
  } cases[] = {
      {"indefinite in indefinite",
       {0x30, 0x80, 0x30, 0x80, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00},
       true},
      {"constructed string in segments",
       {0x24, 0x80, 0x04, 0x01, 0x41, 0x04, 0x00, 0x00, 0x00},
       true},
      {"tag 31", {0x9f, 0x1f, 0x00}, true},
      {"tag 128", {0x5f, 0x81, 0x00, 0x00}, true},
      {"tag 2^28", {0xdf, 0x81, 0x80, 0x80, 0x80, 0x00, 0x00}, true},
      {"long-form length", {0x04, 0x81, 0x01, 0x41}, true},
      {"length with leading zeros", {0x04, 0x84, 0x00, 0x00, 0x00, 0x01, 0x41}, true},
      {"two top-level elements", {0x05, 0x00, 0x02, 0x01, 0x07}, true},
      {"end-of-contents in a definite length", {0x30, 0x04, 0x00, 0x00, 0x05, 0x00}, false},
      {"end-of-contents missing at the end", {0x30, 0x80, 0x05, 0x00}, false},
      {"end-of-contents at the top", {0x05, 0x00, 0x00, 0x00}, false},
      {"tag 5 in the high-tag form", {0x1f, 0x05, 0x00}, false},
      {"leading 80 in a tag", {0x1f, 0x80, 0x20, 0x00}, false},
      {"indefinite primitive", {0x04, 0x80, 0x00, 0x00}, false},
      {"length FF", {0x04, 0xff}, false},
      {"length past the input", {0x30, 0x03, 0x05, 0x00}, false},
      {"length past the parent", {0x30, 0x02, 0x04, 0x02, 0x41, 0x42}, false},
      {"cut inside a tag", {0x30, 0x02, 0x1f, 0x81}, false},
  };
  for (const Case& c : cases) {
    bool read = false;
    EXPECT_EQ(Disagreement(c.in, &read), "") << c.what;
    EXPECT_EQ(read, c.read) << c.what;
  }
}

TEST(CodecWalkVersusOpenSsl, AgreesOnEveryCorpusInput) {
  if (Corpus().size() < 1000) GTEST_SKIP() << "corpora not installed";
  size_t read = 0;
  for (const auto& [name, bytes] : Corpus()) {
    bool whole = false;
    EXPECT_EQ(Disagreement(bytes, &whole), "") << name;
    read += whole;
  }
  EXPECT_GT(read, Corpus().size() * 9 / 10);
}

// Mutants: octets changed to the values that matter to headers (0x00, 0x80, 0xff, 0x1f, ...),
// cut short, lengthened or given indefinite lengths, spliced from another input.
TEST(CodecWalkVersusOpenSsl, AgreesOnMutantsOfTheCorpora) {
  if (Corpus().size() < 1000) GTEST_SKIP() << "corpora not installed";
  std::mt19937 rng(21);
  static const uint8_t kValues[] = {0x00, 0x01, 0x1f, 0x20, 0x30, 0x7f, 0x80, 0x81,
                                    0x82, 0x84, 0x88, 0x9f, 0xa0, 0xbf, 0xff};
  size_t disagreements = 0, read = 0, refused = 0;
  for (size_t n = 0; n < 20000 && disagreements < 10; ++n) {
    Bytes in = Corpus()[rng() % Corpus().size()].second;
    if (in.size() > 4096) in.resize(4096 + rng() % 64);
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits && !in.empty(); ++e) {
      const size_t at =
          std::min(in.size() - 1,
                   static_cast<size_t>(rng() % 64 == 0 ? rng() % in.size()
                                                       : rng() % std::min<size_t>(in.size(), 64)));
      switch (rng() % 5) {
        case 0:
        case 1:
          in[at] = kValues[rng() % sizeof kValues];
          break;
        case 2:
          in.resize(at);
          break;
        case 3:
          in.insert(in.begin() + static_cast<long>(at), kValues[rng() % sizeof kValues]);
          break;
        default: {
          const Bytes& other = Corpus()[rng() % Corpus().size()].second;
          const size_t from = rng() % other.size();
          in.insert(in.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                    other.begin() + static_cast<long>(std::min(other.size(), from + 16)));
        }
      }
    }
    bool whole = false;
    const std::string what = Disagreement(in, &whole);
    (whole ? read : refused)++;
    if (!what.empty()) {
      ++disagreements;
      std::string hex;
      codec_tree::Hex(in.data(), std::min<size_t>(in.size(), 48), &hex);
      ADD_FAILURE() << what << " on " << hex << (in.size() > 48 ? "..." : "");
    }
  }
  // Both sides of the comparison are exercised.
  EXPECT_GT(read, 1000u);
  EXPECT_GT(refused, 1000u);
  printf("mutants: %zu read whole, %zu refused by the codec\n", read, refused);
}

}  // namespace
