// Error information, diagnostics switch and hex dump.
#include <brennic/asn1status.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// rtErrSetData returns whatever status it is given on every call, but the record keeps only the
// first one stored while its status is 0; rtErrReset returns 0 and clears the slot so the next
// status can be taken.
TEST(ErrorInfo, FirstRecordedStatusWins) {
  Asn1ErrorInfo info = {};
  EXPECT_EQ(rtErrSetData(&info, ASN1STAT_NO_MEMORY), ASN1STAT_NO_MEMORY);
  EXPECT_EQ(rtErrSetData(&info, ASN1STAT_BAD_PARAM), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(info.status, ASN1STAT_NO_MEMORY);
  EXPECT_EQ(rtErrReset(&info), 0);
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(rtErrSetData(&info, ASN1STAT_BAD_PARAM), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(info.status, ASN1STAT_BAD_PARAM);
}

// The first argument is the source and the second the destination. The copy is not guarded like
// rtErrSetData, so a 0 overwrites a stored failure; the return value is the status copied.
TEST(ErrorInfo, CopyCarriesZeroOverAFailure) {
  Asn1ErrorInfo ok = {}, failed = {};
  failed.status = ASN1STAT_BAD_VALUE;
  EXPECT_EQ(rtErrCopyData(&ok, &failed), 0);
  EXPECT_EQ(failed.status, 0);
  failed.status = ASN1STAT_BAD_VALUE;
  EXPECT_EQ(rtErrCopyData(&failed, &ok), ASN1STAT_BAD_VALUE);
  EXPECT_EQ(ok.status, ASN1STAT_BAD_VALUE);
}

// Only the number is printed, one line per call, and status 0 is printed too; -32 is how
// ASN1STAT_NOT_INIT prints.
TEST(ErrorInfo, PrintWritesTheStatusLine) {
  Asn1ErrorInfo info = {};
  info.status = ASN1STAT_NOT_INIT;
  // Capture must start before the prints; GetCapturedStdout ends it and returns everything written
  // since.
  testing::internal::CaptureStdout();
  rtErrPrint(&info);
  rtErrReset(&info);
  rtErrPrint(&info);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ASN.1 ERROR: Status -32\nASN.1 ERROR: Status 0\n");
}

// rtErrGetText gives an empty string both for a record and for a null pointer; the parameter
// adders report 1 and do not touch the stored status.
TEST(ErrorInfo, NoTextsAndParametersAreDiscarded) {
  Asn1ErrorInfo info = {};
  info.status = ASN1STAT_BAD_RANGE;
  EXPECT_STREQ(rtErrGetText(&info), "");
  EXPECT_STREQ(rtErrGetText(nullptr), "");
  EXPECT_EQ(rtErrAddIntParm(&info, 42), 1);
  EXPECT_EQ(rtErrAddStrParm(&info, "parm"), 1);
  EXPECT_EQ(info.status, ASN1STAT_BAD_RANGE);
}

// Pairs each status value with its macro name, so a failing check names the code.
struct StatusCode {
  int code;
  const char* name;
};
// Built from ASN1STAT_MAP, so the table follows the library's list of codes; each entry's text
// argument is dropped.
const StatusCode kStatusCodes[] = {
#define BRN_TEST_CODE(name, text) {ASN1STAT_##name, "ASN1STAT_" #name},
    ASN1STAT_MAP(BRN_TEST_CODE)
#undef BRN_TEST_CODE
};

// The value 1 is not in the list (the next test expects "unknown status" for it), so its text is
// the fallback that no listed code may share.
TEST(StatusText, EveryCodeHasATextOfItsOwn) {
  const std::string unknown = rtErrStatusText(1);
  std::map<std::string, std::string> owner;  // text -> the code that has it
  for (const StatusCode& c : kStatusCodes) {
    const char* text = rtErrStatusText(c.code);
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_GT(std::string(text).size(), 0u) << c.name;
    EXPECT_NE(text, unknown) << c.name;
    // emplace fails when the text is already a key; inserted.first then points at the earlier
    // owner, so the message names both codes.
    auto inserted = owner.emplace(text, c.name);
    EXPECT_TRUE(inserted.second) << c.name << " and " << inserted.first->second << ": " << text;
  }
  EXPECT_STREQ(rtErrStatusText(ASN1STAT_OK), "success");
  EXPECT_STREQ(rtErrStatusText(ASN1STAT_NO_MEMORY), "out of memory");
  EXPECT_STREQ(rtErrStatusText(ASN1STAT_BAD_UTF8), "malformed UTF-8");
}

TEST(StatusText, AnyOtherValueGetsTheUnknownText) {
  std::map<int, bool> known;
  for (const StatusCode& c : kStatusCodes) known[c.code] = true;
  // Values outside the list, including both ends of the int range.
  for (int value : {1, 2, 99, INT_MAX, INT_MIN, -100, -1000}) {
    const char* text = rtErrStatusText(value);
    ASSERT_NE(text, nullptr) << value;
    EXPECT_STREQ(text, "unknown status") << value;
  }
  // Between the listed codes, too: only the list's values have texts of their own.
  for (int value = -200; value <= 0; ++value) {
    // Listed codes are skipped; every other value from -200 to 0 must fall back, so a lookup that
    // matched a nearby or enclosing code would fail here.
    if (known.count(value) == 0) {
      EXPECT_STREQ(rtErrStatusText(value), "unknown status") << value;
    }
  }
}

// Runs the hex dump into a temporary file and returns what it wrote.
std::string Dump(const std::vector<uint8_t>& bytes, int elemSize, int* result = nullptr) {
  // tmpfile gives an unnamed file that is removed on fclose; if none is available, a marker string
  // makes the comparison fail instead of crashing.
  FILE* f = std::tmpfile();
  if (f == nullptr) return "<no tmpfile>";
  int r = rtHexDumpToFileEx(f, bytes.data(), static_cast<uint32_t>(bytes.size()), elemSize);
  if (result != nullptr) *result = r;
  std::string out;
  // The dump leaves the position at the end, so without rewind the first fgetc would return EOF.
  std::rewind(f);
  // c is an int, so a 0xFF byte stays apart from EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// 48 is the width of 16 one-byte entries of "xx " each. For example, "47 48 49 4a" has 11
// characters and gets 37 spaces. hex must not be longer than 48 characters.
std::string Pad48(const std::string& hex) { return hex + std::string(48 - hex.size(), ' '); }

// Elements print as little-endian groups, and the character column follows the same order ("BADC"
// for ABCD). Bytes past the last whole element appear in neither column: 9 bytes at size 4 show 8.
// A partial line loses trailing spaces in the character column, but a full line keeps them.
TEST(HexDump, Layouts) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int elemSize;
    std::string expected;
  } cases[] = {
      {"two lines, the second partial", Bytes("0123456789ABCDEFGHIJ"), 1,
       "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  0123456789ABCDEF\n" +
           Pad48("47 48 49 4a") + " GHIJ\n"},
      {"16-bit elements read little-endian",
       {0x41, 0x42, 0x43, 0x44},
       2,
       Pad48("4241 4443") + " BADC\n"},
      {"32-bit elements, a short tail not shown",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       4,
       Pad48("04030201 08070605") + " ........\n"},
      {"exactly one full line", Bytes("abcdefghijklmnop"), 1,
       "61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70  abcdefghijklmnop\n"},
      {"nothing for no bytes", {}, 1, ""},
      {"nothing for less than one element", {1, 2, 3}, 4, ""},
      {"control, DEL and high bytes as dots; a trailing space is trimmed",
       {0x09, 0x0d, 0x7f, 0x80, 0xff, 'a', ' '},
       1,
       Pad48("09 0d 7f 80 ff 61 20") + " .....a\n"},
      {"spaces only leave an empty character column", {' ', ' '}, 1, Pad48("20 20") + " \n"},
      {"a full line keeps trailing spaces", Bytes("               x"), 2,
       Pad48("2020 2020 2020 2020 2020 2020 2020 7820") + " " + std::string(14, ' ') + "x \n"},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(Dump(c.bytes, c.elemSize, &result), c.expected) << c.name;
    // Every layout must report 0, including the ones that write nothing.
    EXPECT_EQ(result, 0) << c.name;
  }
}

// Index 49 is the 50th column: 48 hex columns plus one separating space. The partial second line
// must start there too.
TEST(HexDump, CharacterColumnStartsAtColumn50) {
  std::string out = Dump(Bytes("0123456789ABCDEFGH"), 1);
  // Just past the first newline is the start of the second line.
  size_t second = out.find('\n') + 1;
  EXPECT_EQ(out.substr(49, 16), "0123456789ABCDEF");
  EXPECT_EQ(out.substr(second + 49), "GH\n");
}

// Element sizes 3 and 0, a null file, and null data with a nonzero count are all rejected with
// ASN1STAT_BAD_PARAM. Null data with a count of 0 returns 0, and ftell shows nothing was written.
TEST(HexDump, RejectsBadArgumentsWithoutWriting) {
  int result = 0;
  EXPECT_EQ(Dump(Bytes("abcd"), 3, &result), "");
  EXPECT_EQ(result, ASN1STAT_BAD_PARAM);
  EXPECT_EQ(Dump(Bytes("abcd"), 0, &result), "");
  EXPECT_EQ(result, ASN1STAT_BAD_PARAM);
  EXPECT_EQ(rtHexDumpToFile(nullptr, reinterpret_cast<const uint8_t*>("ab"), 2),
            ASN1STAT_BAD_PARAM);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(rtHexDumpToFile(f, nullptr, 4), ASN1STAT_BAD_PARAM);
  EXPECT_EQ(rtHexDumpToFile(f, nullptr, 0), 0);
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}

// rtdiag and rtDiagHexDump write to stdout only between rtSetDiag(5) and rtSetDiag(0). The hex
// dump uses the same layout as the file dump.
TEST(Diagnostics, WriteOnlyWhileSwitchedOn) {
  const uint8_t bytes[] = {'h', 'i'};
  testing::internal::CaptureStdout();
  rtdiag("off %d\n", 1);
  rtDiagHexDump(bytes, 2);
  rtSetDiag(5);
  rtdiag("on %d %s\n", 2, "x");
  rtDiagHexDump(bytes, 2);
  rtSetDiag(0);
  rtdiag("off again\n");
  rtDiagHexDump(bytes, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "on 2 x\n" + Pad48("68 69") + " hi\n");
}

}  // namespace
