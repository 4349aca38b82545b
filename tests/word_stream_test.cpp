#include "core/word_stream.h"

#include <gtest/gtest.h>

#include <random>

using namespace morvi;

namespace {

Payload payloadOf(std::vector<std::uint8_t> bytes, std::uint32_t tail, std::uint32_t bits,
                  std::uint64_t count) {
    Payload p;
    p.bytes = std::move(bytes);
    p.tailUnusedBits = tail;
    p.symbolBits = bits;
    p.symbolCount = count;
    return p;
}

// A list whose word k is "w<k>", so that a rendered text shows its values.
WordList numberedList(std::uint32_t size) {
    WordList list;
    for (std::uint32_t k = 0; k < size; ++k) {
        std::string s = "w" + std::to_string(k);
        list.add(std::u16string(s.begin(), s.end()));
    }
    return list;
}

struct StreamCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail, bits;
    std::uint64_t count;
    bool checksum;
    std::vector<std::uint32_t> words;
};

const StreamCase kStreamCases[] = {
    {"byte_41_off", {0x41}, 0, 8, 1, false, {130}},
    {"byte_41_on", {0x41}, 0, 8, 1, true, {96, 520}},
    {"binary_101_off", {0xA0}, 5, 1, 3, false, {232}},
    {"binary_101_on", {0xA0}, 5, 1, 3, true, {701, 416}},
    {"hex_1F_off", {0x1F}, 0, 4, 2, false, {31}},
    {"hex_1F_on", {0x1F}, 0, 4, 2, true, {880, 124}},
    {"text_Hi_off", {0x48, 0x69}, 0, 8, 2, false, {144, 840}},
    {"text_Hi_on", {0x48, 0x69}, 0, 8, 2, true, {80, 579, 288}},
    {"utf16_A_off", {0x41, 0x00}, 0, 16, 1, false, {260, 0}},
    {"utf16_A_on", {0x41, 0x00}, 0, 16, 1, true, {381, 16, 0}},
    {"empty_bits1_off", {}, 0, 1, 0, false, {384}},
    {"empty_bits1_on", {}, 0, 1, 0, true, {2, 0}},
    {"empty_utf16_off", {}, 0, 16, 0, false, {}},
    {"utf16_count_ignored", {0x41, 0x00}, 0, 16, 77, false, {260, 0}},
};

class WorkedExamples : public testing::TestWithParam<StreamCase> {};

TEST_P(WorkedExamples, EncodeGivesTheWordValues) {
    const StreamCase& c = GetParam();
    WordStream stream;
    ASSERT_TRUE(encodeWordStream(payloadOf(c.bytes, c.tail, c.bits, c.count), c.checksum, stream));
    EXPECT_EQ(stream.indices, c.words);
}

TEST_P(WorkedExamples, DecodeGivesThePayloadBack) {
    const StreamCase& c = GetParam();
    Payload out;
    ASSERT_EQ(decodeWordStream(WordStream{c.words}, c.bits, c.checksum, out), DecodeStatus::Ok);
    EXPECT_EQ(out.bytes, c.bytes);
    EXPECT_EQ(out.tailUnusedBits, c.tail);
    if (c.bits <= 10) {
        EXPECT_EQ(out.symbolCount, c.count);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedExamples, testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodableCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail, bits;
    std::uint64_t count;
    bool encodable;
};

const EncodableCase kEncodableCases[] = {
    {"matching_count", {0xA0}, 5, 1, 3, true},
    {"count_one_short", {0xA0}, 5, 1, 2, false},
    {"tail_of_eight", {0x00}, 8, 8, 0, false},
    {"tail_without_bytes", {}, 3, 1, 0, false},
    {"width_zero", {0x41}, 0, 0, 0, false},
    {"wide_symbols_ignore_count", {0x41, 0x00}, 0, 16, 12345, true},
    // A count whose product with the width wraps round to the bit count.
    {"count_wrapping_to_zero_bits", {}, 0, 2, 1ull << 63, false},
    {"count_wrapping_to_eight_bits", {0x41}, 0, 4, (1ull << 62) + 2, false},
};

class Encodable : public testing::TestWithParam<EncodableCase> {};

TEST_P(Encodable, AcceptsOnlyAConsistentPayload) {
    const EncodableCase& c = GetParam();
    const Payload p = payloadOf(c.bytes, c.tail, c.bits, c.count);
    EXPECT_EQ(isEncodablePayload(p), c.encodable);
    WordStream stream;
    EXPECT_EQ(encodeWordStream(p, false, stream), c.encodable);
    if (!c.encodable) {
        EXPECT_TRUE(stream.indices.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Encodable, testing::ValuesIn(kEncodableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crc8, KnownValues) {
    const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(digits), 0xA1);
    EXPECT_EQ(crc8({}), 0);
    const std::uint8_t a[] = {0x41};
    EXPECT_EQ(crc8(a), 0x18);
}

TEST(RoundTrip, EveryWidthWithAndWithoutChecksum) {
    const WordList list = numberedList(1024);
    std::mt19937 rng(20261215);
    for (std::uint32_t bits = 1; bits <= 16; ++bits) {
        for (const bool checksum : {false, true}) {
            for (int round = 0; round < 40; ++round) {
                Payload p;
                // Whole symbols only: for widths above 10 the stream keeps whole symbols.
                p.symbolCount = rng() % 300;
                const std::uint64_t total = p.symbolCount * bits;
                p.bytes.resize((total + 7) / 8);
                p.tailUnusedBits = total % 8 ? 8 - total % 8 : 0;
                for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
                if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);
                p.symbolBits = bits;

                WordStream stream;
                ASSERT_TRUE(encodeWordStream(p, checksum, stream));
                std::u16string text;
                ASSERT_TRUE(renderWords(stream, list, text));
                WordStream parsed;
                ASSERT_TRUE(parseWordTokens(text, list, parsed).ok);
                Payload back;
                ASSERT_EQ(decodeWordStream(parsed, bits, checksum, back), DecodeStatus::Ok)
                    << "bits " << bits << " checksum " << checksum;
                ASSERT_EQ(back.bytes, p.bytes) << "bits " << bits;
                ASSERT_EQ(back.tailUnusedBits, p.tailUnusedBits);
                ASSERT_EQ(back.symbolCount, p.symbolCount);
            }
        }
    }
}

}  // namespace
