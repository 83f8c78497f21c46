// Times read from a stream: each one parsed from the window, with no heap memory kept per value,
// so a stream of any number of times decodes in bounded memory.
#include <brennic/brennic.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds a vector to the codec's stream as its read callback; the decoder finds this object again
// through the stream's devHandle, and pos is how far the stream has consumed.
struct MemoryStream {
  const std::vector<uint8_t>* data;
  size_t pos;
  static int32_t Read(ASN1Stream* s, uint8_t* buf, uint32_t size) {
    auto* m = static_cast<MemoryStream*>(s->devHandle);
    // The read copies whatever is left, capped at the requested size. Once pos reaches the end of
    // the data it returns 0.
    size_t n = m->data->size() - m->pos;
    if (n > size) n = size;
    if (n > 1000) n = 1000;  // short reads, so values straddle the refills
    std::memcpy(buf, m->data->data() + m->pos, n);
    m->pos += n;
    return static_cast<int32_t>(n);
  }
};

// Counts the blocks linked from the context's value heap and returns 0 when there is no heap, so
// the test can see whether decoding a value grew that heap.
size_t HeapBlocks(const ASN1CTXT& ctxt) {
  size_t n = 0;
  for (const Asn1HeapBlock* b = ctxt.valueHeap ? ctxt.valueHeap->head : nullptr; b; b = b->next) {
    ++n;
  }
  return n;
}

// Writes one element with a one-octet length, which is only a short-form length while the text
// stays under 128 octets. The times here are 13 or 15 octets.
void Append(std::vector<uint8_t>* out, uint8_t tag, const std::string& text) {
  out->push_back(tag);
  out->push_back(static_cast<uint8_t>(text.size()));
  out->insert(out->end(), text.begin(), text.end());
}

// SEQUENCE { count times UTCTime "2601dd...Z" and GeneralizedTime alternately }, in long form.
std::vector<uint8_t> Times(size_t count) {
  std::vector<uint8_t> contents;
  for (size_t i = 0; i < count; ++i) {
    // Day 1..28 is valid in every month and second 0..59 is always valid. For example i = 3 gives
    // day 4 and second 3, an odd index, so the text is GeneralizedTime "20260104120003Z".
    const unsigned day = 1 + i % 28, second = i % 60;
    char text[32];
    if (i % 2 == 0) {
      std::snprintf(text, sizeof text, "2601%02u1200%02uZ", day, second);
      Append(&contents, 0x17, text);
    } else {
      std::snprintf(text, sizeof text, "202601%02u1200%02uZ", day, second);
      Append(&contents, 0x18, text);
    }
  }
  // The sequence header is 30 83 followed by a three-octet length. For 20000 times the contents
  // are 10000 × 15 + 10000 × 17 = 320000 octets (0x04E200), which fits in three octets.
  std::vector<uint8_t> out(5 + contents.size());
  out[0] = 0x30;
  out[1] = 0x83;
  out[2] = static_cast<uint8_t>(contents.size() >> 16);
  out[3] = static_cast<uint8_t>(contents.size() >> 8);
  out[4] = static_cast<uint8_t>(contents.size());
  std::copy(contents.begin(), contents.end(), out.begin() + 5);
  return out;
}

TEST(CodecStreamTimes, EveryTimeIsReadAndNoneKeepsHeapMemory) {
  const size_t kCount = 20000;
  const std::vector<uint8_t> input = Times(kCount);
  ASN1CTXT ctxt;
  ASSERT_EQ(rtInitContext(&ctxt, nullptr), 0);
  MemoryStream ms{&input, 0};
  ASSERT_EQ(rtStreamInit(&ctxt), 0);
  ctxt.stream->read = MemoryStream::Read;
  ctxt.stream->devHandle = &ms;
  ctxt.stream->flags = ASN1STREAM_READ;
  ASN1Decoder top, seq;
  ASSERT_EQ(rtDecInitStream(&top, &ctxt, ASN1_DER), 0);
  ASSERT_EQ(rtDecEnterExplicit(&top, ASN1_TAG_DEFAULT, &seq), 0);
  // Taken after i == 1, once one UTCTime and one GeneralizedTime have been decoded, so any one-off
  // allocation for either kind is already counted before the count must stay flat.
  size_t blocksAfterFirst = 0;
  for (size_t i = 0; i < kCount; ++i) {
    ASN1TimeFields t;
    // Even indexes are UTCTime and odd ones GeneralizedTime, matching the order Times wrote them
    // in.
    const int stat = i % 2 == 0 ? rtDecUTCTime(&seq, ASN1_TAG_DEFAULT, &t, nullptr)
                                : rtDecGeneralizedTime(&seq, ASN1_TAG_DEFAULT, &t, nullptr);
    ASSERT_EQ(stat, 0) << "time " << i;
    // Both forms carry year 26. UTCTime's two-digit "26" must therefore map to 2026, the same year
    // the GeneralizedTime texts carry.
    ASSERT_EQ(t.year, 2026);
    ASSERT_EQ(t.day, static_cast<int>(1 + i % 28)) << "time " << i;
    ASSERT_EQ(t.second, static_cast<int>(i % 60)) << "time " << i;
    if (i == 1) blocksAfterFirst = HeapBlocks(ctxt);
  }
  EXPECT_EQ(HeapBlocks(ctxt), blocksAfterFirst);
  // Every octet of the long-form sequence must have been consumed by the 20000 reads.
  EXPECT_TRUE(rtDecAtEnd(&seq));
  // Leave the child before ending the parent decoder, and free the context last because both
  // decoders use it.
  EXPECT_EQ(rtDecLeave(&top, &seq), 0);
  rtDecEnd(&top);
  rtFreeContext(&ctxt);
}

// 0x37 is UTCTime (0x17) with the constructed bit set, and 0x80 is an indefinite length. Its
// contents are two OCTET STRING segments closed by the two zero octets of end-of-contents.
TEST(CodecStreamTimes, ConstructedBerTimeIsStillJoined) {
  // UTCTime "260101120000Z" in two segments, indefinite length.
  std::vector<uint8_t> input = {0x37, 0x80};
  Append(&input, 0x04, "2601011200");
  Append(&input, 0x04, "00Z");
  input.push_back(0);
  input.push_back(0);
  ASN1CTXT ctxt;
  ASSERT_EQ(rtInitContext(&ctxt, nullptr), 0);
  MemoryStream ms{&input, 0};
  ASSERT_EQ(rtStreamInit(&ctxt), 0);
  ctxt.stream->read = MemoryStream::Read;
  ctxt.stream->devHandle = &ms;
  ctxt.stream->flags = ASN1STREAM_READ;
  ASN1Decoder top;
  ASSERT_EQ(rtDecInitStream(&top, &ctxt, ASN1_BER), 0);
  ASN1TimeFields t;
  const char* text = nullptr;
  ASSERT_EQ(rtDecUTCTime(&top, ASN1_TAG_DEFAULT, &t, &text), 0);
  // The text is the two segments "2601011200" and "00Z" joined into one.
  EXPECT_STREQ(text, "260101120000Z");
  EXPECT_EQ(t.hour, 12);
  rtDecEnd(&top);
  rtFreeContext(&ctxt);
}

}  // namespace
